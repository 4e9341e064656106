/*
 * Shows a catalog's list in a grid that a ListFeed fills, with some rows read later. createBody()
 * builds grid and feed from the configured columns, refreshList() fetches and selects the first
 * record, and from then on moving the current cell updates the record id kept by the base class.
 * Row 0 holds the captions, so records start at row 1. Grid columns, feed fields and configured
 * columns share one index.
 */
#include "core/frames/gridlistwindow.h"

#include "core/displaytext.h"
#include "core/frames/listfeed.h"
#include "core/frames/recordstore.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QAction>
#include <QHeaderView>

namespace frames {
namespace {

constexpr int RowTwips = 368;

} // namespace

CatalogGridListWindow::CatalogGridListWindow(ListWindowConfig config, QWidget *parent)
    : CatalogListWindow(std::move(config), parent)
{
    // Read through this->config(), because the parameter of the same name has been moved into the
    // base. If two columns carry the id field, the last one wins.
    const QList<ListColumn> &columns = this->config().columns;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).field.compare(this->config().idColumn, Qt::CaseInsensitive) == 0) {
            m_idCol = c;
        }
    }
}

QWidget *CatalogGridListWindow::createBody()
{
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("FG"));
    m_grid->setEditable(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QList<ListColumn> &columns = config().columns;
    m_grid->setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        m_grid->setTextMatrix(0, c, columns.at(c).caption);
        // The configured width times 15 gives twips: 100 becomes 1500.
        m_grid->setColWidthTwips(c, columns.at(c).width * 15);
        m_grid->setColHidden(c, !columns.at(c).visible);
        m_grid->setColAlignment(c, Qt::AlignCenter);
    }
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QStringList fields;
    for (const ListColumn &column : columns) {
        fields.append(column.field);
    }
    m_feed = new ListFeed(
        m_grid, fields,
        [this](int c, const QVariant &value) {
            return cellText(value, config().columns.at(c).format);
        },
        this);
    connect(m_grid, &Grid::currentCellChanged, this, [this](int row, int) { onCurrentCell(row); });
    connect(m_grid, &Grid::cellDoubleClicked, this, [this](int row, int) { onDoubleClick(row); });
    return m_grid;
}

void CatalogGridListWindow::refreshList()
{
    if (!m_grid || !haveRights()) {
        return;
    }
    m_grid->setUpdatesEnabled(false);
    // With signals blocked, setCurrentCell() below does not reach onCurrentCell(), so
    // showFetched() is handed the first row's id directly.
    const QSignalBlocker quiet(m_grid);
    try {
        m_feed->show([this] { return fetchRows(searchIndex(), searchText()); });
    } catch (const sql::Error &e) {
        setFetchFailed(true);
        // Painting is turned on again before the message, so the grid can redraw while the message
        // is open.
        m_grid->setUpdatesEnabled(true);
        showFetched(false, 0);
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
        return;
    }
    // Widths from the first rows: the rest are read as the grid scrolls or in the background.
    m_grid->setStriped(true);
    m_grid->setRowHeightTwips(0, RowTwips);
    m_grid->setDefaultRowHeightTwips(RowTwips);
    m_grid->autoSizeCols();
    const bool hasRows = m_grid->rows() > 1;
    if (hasRows) {
        m_grid->setCurrentCell(1, 1);
    }
    m_grid->setUpdatesEnabled(true);
    setFetchFailed(false);
    showFetched(hasRows, hasRows ? idOfRow(1) : 0);
}

void CatalogGridListWindow::readAllRows()
{
    // The feed exists only once createBody() has run; before that there is nothing to read.
    if (m_feed) {
        m_feed->readAll();
    }
}

void CatalogGridListWindow::dropRows()
{
    if (m_feed) {
        m_feed->clear();
    }
}

// 0 stands for no record: there is no id column, or the cell's text is not a whole number.
int CatalogGridListWindow::idOfRow(int row) const
{
    return m_idCol < 0 ? 0 : m_grid->textMatrix(row, m_idCol).toInt();
}

void CatalogGridListWindow::onCurrentCell(int row)
{
    // The caption row, and -1 when no cell is current, leave the record id as it was.
    if (row >= 1 && row < m_grid->rows()) {
        setCurrentRecordId(idOfRow(row));
    }
}

void CatalogGridListWindow::onDoubleClick(int row)
{
    if (row < 1 || row >= m_grid->rows() || currentRecordId() == 0) {
        return;
    }
    setCurrentRecordId(idOfRow(row));
    openCurrentRow();
}

void CatalogGridListWindow::openCurrentRow()
{
    // A double click follows the state of the edit button, so whatever disables the button blocks
    // this way in too.
    if (button(QStringLiteral("M_EDIT"))->isEnabled()) {
        openEditWindow(QStringLiteral("EDIT"));
    }
}

void CatalogGridListWindow::searchFieldChosen(int index)
{
    CatalogListWindow::searchFieldChosen(index);
    const QString column = searchColumn();
    if (column.isEmpty()) {
        return;
    }
    try {
        // Table and column names cannot be bound as parameters, so they are quoted into the text;
        // one arg() call fills all three places of %1. Nulls are left out and each value comes
        // once, in order.
        QSqlQuery values =
            sql::exec(sql::mainConnection(),
                      QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT "
                                     "NULL ORDER BY %1")
                          .arg(sql::quoteName(column), sql::quoteName(config().table)));
        while (values.next()) {
            addSearchText(values.value(0).toString());
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

} // namespace frames
