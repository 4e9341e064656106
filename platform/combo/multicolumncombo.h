// A drop-down whose list shows several columns of a row set, with captions over them when given
// and some columns hidden (an id, say). The box shows the display column of the chosen row; the
// combo's value is the text of its bound column.
#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>

class QSqlQuery;
class QStandardItemModel;
class QTableView;

class MultiColumnCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit MultiColumnCombo(QWidget *parent = nullptr);

    // Fills the list; nothing is chosen afterwards.
    void setRowSet(const QList<QStringList> &rows, const QStringList &captions = {});
    // The rows of a query, captioned with its column names.
    void setRowSet(QSqlQuery &query);
    // Shows a model as it is (a QSqlQueryModel fetches as the list scrolls). The combo owns it
    // when it is the model's parent.
    void setRowSetModel(QAbstractItemModel *model);
    // Empties the list back to one column of plain items (addItem adds to it).
    void clearRowSet();

    void setColumnHidden(int col, bool hidden = true);
    void setDisplayColumn(int col);
    int displayColumn() const;
    void setBoundColumn(int col);
    int boundColumn() const;
    // The bound column's text of the chosen row; empty when nothing is chosen.
    QString boundText() const;
    // Chooses the first row whose bound column holds `value`; false (nothing chosen) when none.
    bool setBoundText(const QString &value);
    // A column's text in the chosen row.
    QString columnText(int col) const;

    void setListRowHeightTwips(int twips);
    int listRowHeightTwips() const;
    QTableView *listView() const { return m_list; }

    void showPopup() override;

private:
    void applyHiddenColumns();

    QTableView *m_list;
    QStandardItemModel *m_rows;
    QList<int> m_hidden;
    int m_boundColumn = 0;
    int m_rowHeightTwips = 0;
};
