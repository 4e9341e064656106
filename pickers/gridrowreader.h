// The rows of a picker's tick grid read on demand: the first ones at once, the rest a batch at
// a time from the event loop while the picker is open, and all that are left at once when
// something needs every row (a tick on an order, 全选, 确定) or another statement needs the
// connection. The rows are the grid's own, so that their ticks can be edited.
#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <memory>

class Grid;

namespace sql {
class PendingRead;
}

class GridRowReader : public QObject
{
public:
    // The cells of one data row, from the rows positioned on it.
    using Cells = std::function<QStringList(const QSqlQuery &row)>;
    static constexpr int FirstRows = 200;
    static constexpr int BatchRows = 2000;

    GridRowReader(Grid *grid, Cells cells, QObject *parent);
    ~GridRowReader() override;

    // The grid's data rows replaced by the rows' (the first ones now, striped); what is left
    // of an earlier read is dropped.
    void start(QSqlQuery rows);
    // Reads every row left.
    void finish();
    bool isReading() const { return m_pending != nullptr; }

private:
    void read(int count);
    void schedule();

    Grid *m_grid;
    Cells m_cells;
    QSqlQuery m_rows;
    std::unique_ptr<sql::PendingRead> m_pending;
    bool m_hasRow = false;
    int m_shownCurrent = 0; // the current row the first screen was shown with
    int m_generation = 0;
};
