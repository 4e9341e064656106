/*
 * Puts a table view into a combo box so that the drop-down can show several columns. The list
 * shows either m_rows, filled by setRowSet or addItem, or a caller's model set by setRowSetModel;
 * clearRowSet returns to m_rows. Value lookups go through model(), so they work on whichever is
 * shown. Hidden columns are remembered apart from the view and applied again after each new row
 * set.
 */
#include "platform/combo/multicolumncombo.h"

#include "platform/twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

MultiColumnCombo::MultiColumnCombo(QWidget *parent)
    : QComboBox(parent), m_list(new QTableView(this))
{
    // The rows are not the combo's child, so that QComboBox never deletes them when another
    // model is shown; they go with the combo all the same.
    m_rows = new QStandardItemModel(0, 1, new QObject(this));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Lets rows be set as low as asked, where the style's own minimum could hold them higher.
    m_list->verticalHeader()->setMinimumSectionSize(1);
    m_list->horizontalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    setModel(m_rows);
    setView(m_list);
}

void MultiColumnCombo::setRowSet(const QList<QStringList> &rows, const QStringList &captions)
{
    clearRowSet();
    // The widest row or the captions decide, with at least one column: two captions over a row of
    // three texts give three columns. Shorter rows leave their last cells empty.
    qsizetype columns = captions.size();
    for (const QStringList &row : rows) {
        columns = qMax(columns, row.size());
    }
    m_rows->setColumnCount(int(qMax(columns, qsizetype(1))));
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        items.reserve(row.size());
        for (const QString &text : row) {
            items.append(new QStandardItem(text));
        }
        m_rows->appendRow(items);
    }
    if (!captions.isEmpty()) {
        m_rows->setHorizontalHeaderLabels(captions);
    }
    m_list->horizontalHeader()->setVisible(!captions.isEmpty());
    // The view's hidden flags went with the old columns when the model was cleared.
    applyHiddenColumns();
    // QComboBox chooses the first row inserted into an empty list; this undoes it.
    setCurrentIndex(-1);
}

void MultiColumnCombo::setRowSet(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList captions;
    for (int c = 0; c < record.count(); ++c) {
        captions.append(record.fieldName(c));
    }
    QList<QStringList> rows;
    // Reads on from the query's current position, so the query must be executed and not yet
    // stepped. All its rows are held in memory, unlike with setRowSetModel.
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < record.count(); ++c) {
            row.append(query.value(c).toString());
        }
        rows.append(row);
    }
    setRowSet(rows, captions);
}

void MultiColumnCombo::setRowSetModel(QAbstractItemModel *model)
{
    setModel(model);
    m_list->horizontalHeader()->show();
    applyHiddenColumns();
    setCurrentIndex(-1);
}

void MultiColumnCombo::clearRowSet()
{
    // Must come first, so that the clearing below reaches the list on show. QComboBox deletes the
    // model it leaves if the combo is that model's parent.
    if (model() != m_rows) {
        setModel(m_rows);
    }
    m_rows->clear();
    // clear() removes the columns too, and plain items need one. m_hidden is kept for the next row
    // set.
    m_rows->setColumnCount(1);
    m_list->horizontalHeader()->hide();
}

void MultiColumnCombo::setColumnHidden(int col, bool hidden)
{
    // Removed before it is added, so a column is listed once however often it is hidden. It may be
    // named before the list has that column.
    m_hidden.removeAll(col);
    if (hidden) {
        m_hidden.append(col);
    }
    m_list->setColumnHidden(col, hidden);
}

void MultiColumnCombo::applyHiddenColumns()
{
    for (int col : std::as_const(m_hidden)) {
        m_list->setColumnHidden(col, true);
    }
}

void MultiColumnCombo::setDisplayColumn(int col)
{
    setModelColumn(col);
}

int MultiColumnCombo::displayColumn() const
{
    return modelColumn();
}

void MultiColumnCombo::setBoundColumn(int col)
{
    // Independent of the display column: with bound column 0 and display column 1 the box shows a
    // name, say, while boundText gives its id.
    m_boundColumn = col;
}

int MultiColumnCombo::boundColumn() const
{
    return m_boundColumn;
}

QString MultiColumnCombo::columnText(int col) const
{
    const int row = currentIndex();
    return row < 0 ? QString() : model()->index(row, col, rootModelIndex()).data().toString();
}

QString MultiColumnCombo::boundText() const
{
    return columnText(m_boundColumn);
}

bool MultiColumnCombo::setBoundText(const QString &value)
{
    // Searches from the first row and stops at one match. A model that fetches as it scrolls is
    // searched only in the rows fetched so far. A miss also drops the earlier choice.
    const QModelIndexList found = model()->match(model()->index(0, m_boundColumn, rootModelIndex()),
                                                 Qt::DisplayRole, value, 1, Qt::MatchExactly);
    setCurrentIndex(found.isEmpty() ? -1 : found.first().row());
    return !found.isEmpty();
}

void MultiColumnCombo::setListRowHeightTwips(int twips)
{
    m_rowHeightTwips = twips;
    QHeaderView *rows = m_list->verticalHeader();
    // Fixed mode gives every row the default height, whatever its contents.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(twipsToPixels(twips));
}

int MultiColumnCombo::listRowHeightTwips() const
{
    return m_rowHeightTwips;
}

void MultiColumnCombo::showPopup()
{
    // The list is as wide as its visible columns, however narrow the box.
    m_list->resizeColumnsToContents();
    // Room for the scroll bar is kept even when none shows. A frame of 1, a bar of 17 and visible
    // columns of 60 and 120 make 199. The width must be set before QComboBox::showPopup lays out
    // the list.
    int width = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model()->columnCount(rootModelIndex()); ++c) {
        if (!m_list->isColumnHidden(c)) {
            width += m_list->columnWidth(c);
        }
    }
    m_list->setMinimumWidth(width);
    QComboBox::showPopup();
}
