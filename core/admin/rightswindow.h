// 帐户权限 (File_Right): the operators of the chosen book and their rights strings. The grid shows
// the entries of one menu group for one operator, a tick per granted right; a click on another
// group or OK saves it, a click on another operator drops what was not saved.
#pragma once

#include <QDialog>

#include <array>

class Grid;
class QAction;
class QCheckBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class RightsWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RightsCount = 9;
    static constexpr int FirstTickCol = 2;

    explicit RightsWindow(QWidget *parent = nullptr);

    // Reloads the operator tree and selects its root.
    void listOperators();

    // A rights-string character as a grid cell ("1" gives the tick) and back (a non-empty cell
    // gives "1").
    static QString cellForFlag(const QString &flag);
    static QString flagForCell(const QString &cell);

    // The operator whose rows the grid holds (0: none).
    int gridOperator() const { return m_gridUser; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ColumnAction { Select, Clear, Invert };

    // The id of the selected operator node, 0 for the root or no selection.
    int selectedOperator() const;
    QTreeWidgetItem *selectedOperatorNode() const;

    void operatorClicked(QTreeWidgetItem *item);
    void operatorDoubleClicked(QTreeWidgetItem *item);
    void menuClicked(QTreeWidgetItem *item);
    void gridDoubleClicked(int row, int col);
    void applyToColumns(ColumnAction action);
    // Writes the grid's rows for the operator they belong to; false after a database error,
    // which has been shown.
    bool saveGrid();
    void saveAndConfirm();
    void emptyGrid();
    void showAccountMenu(const QPoint &pos);
    void changePassword();
    void addOperator();
    void deleteOperator();
    void showProperties();
    void placeColumnBoxes();

    QTreeWidget *m_utv;
    QTreeWidget *m_mtv;
    Grid *m_fg;
    QWidget *m_boxRow;
    std::array<QCheckBox *, RightsCount> m_ckCol{};
    QMenu *m_accnum;
    QAction *m_changePW;
    QAction *m_line;
    QAction *m_add;
    QAction *m_del;
    QAction *m_attr;
    int m_gridUser = 0;
};
