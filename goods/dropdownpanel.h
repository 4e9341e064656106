// A drop-down picker of an edit window's box (the goods window's origin area P_Area and default
// store P_Store): a panel under the box with a grid of the catalog's rows (a hidden id and the
// name), 置空 and 新增 (a quick add of the catalog's edit window). A pick writes the name into
// the box and keeps the id; the typed text itself is never taken.
#pragma once

#include <QFrame>
#include <QString>

class Grid;
class QLineEdit;
class QPushButton;
class QToolButton;

class DropDownPanel : public QFrame
{
    Q_OBJECT

public:
    struct Catalog
    {
        QString noun;       // Area: P_Area, FG_Area, CMD_Area, CMD_Area_Clear, CMD_Area_ADD
        QString caption;    // the name column's caption
        QString table;      // T001_Area, read as its id and name columns by id
        QString editWindow; // F001_Area_Auto, for 新增
    };

    // box is the window's box of the name; the panel adds the drop-down button beside it.
    DropDownPanel(Catalog catalog, QLineEdit *box, QWidget *window);

    QToolButton *button() const { return m_button; }
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }

    // CMD_Area: shows the rows under the box (the whole table) with the focus in the grid, or
    // hides the panel when it is shown.
    void toggle();
    void showRows();

signals:
    // A row was picked by a double-click (Enter puts the focus back in the box instead).
    void pickedByDoubleClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(int row, bool byEnter);
    void clearChoice();
    void quickAdd();
    void placeUnderBox();

    Catalog m_catalog;
    QLineEdit *m_box;
    QToolButton *m_button;
    Grid *m_grid;
    int m_id = 0;
};
