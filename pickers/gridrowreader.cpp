#include "pickers/gridrowreader.h"

#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QTimer>

GridRowReader::GridRowReader(Grid *grid, Cells cells, QObject *parent)
    : QObject(parent), m_grid(grid), m_cells(std::move(cells))
{
}

GridRowReader::~GridRowReader() = default;

void GridRowReader::start(QSqlQuery rows)
{
    ++m_generation; // batches of an earlier read stop
    m_pending.reset();
    m_rows = std::move(rows);
    m_grid->setData({}); // colours and ticks of the last read go too
    if (!m_rows.isActive()) {
        m_rows = QSqlQuery(); // no rows: the read failed and has said so
        stripeGridRows(m_grid);
        return;
    }
    m_hasRow = m_rows.next();
    if (m_hasRow) {
        // Another statement on the connection lets this read finish first.
        m_pending = std::make_unique<sql::PendingRead>(m_rows, [this] { finish(); });
    }
    read(FirstRows);
    stripeGridRows(m_grid);
    m_shownCurrent = m_grid->row();
    schedule();
}

void GridRowReader::finish()
{
    while (isReading()) {
        read(BatchRows);
    }
}

void GridRowReader::read(int count)
{
    QList<QStringList> cells;
    while (m_hasRow && cells.size() < count) {
        cells.append(m_cells(m_rows));
        m_hasRow = m_rows.next();
    }
    m_grid->appendRows(cells);
    if (m_hasRow) {
        return;
    }
    m_pending.reset();
    if (m_grid->row() == m_shownCurrent && m_shownCurrent > 0) {
        // Still where the first screen put it: on the last row, as a grid filled at once.
        m_grid->setCurrentCell(m_grid->rows() - 1, m_grid->cols() - 1);
    }
    if (m_rows.lastError().isValid() || !m_rows.isActive()) {
        const QSqlError error = m_rows.lastError();
        m_rows = QSqlQuery();
        msg::showDatabaseFailure(
            sql::Error(QStringLiteral("提示：列表没能读完，只显示了已读出的行，请刷新后再试。\n") +
                       sql::errorMessage(error)),
            msg::Doing::Reading, m_grid->window());
        return;
    }
    m_rows = QSqlQuery();
}

void GridRowReader::schedule()
{
    if (!isReading()) {
        return;
    }
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && isReading()) {
            read(BatchRows);
            schedule();
        }
    });
}
