// Filling and striping a list of 100,000 rows x 12 columns in the Grid, against a QTableWidget
// filled and striped cell by cell as the old grid was. Memory cases report the resident size
// they add; run each in a process of its own for clean figures:
//   bench_grid --benchmark_filter=Memory/Grid
#include "goals.h"
#include "platform/colors.h"
#include "platform/grid/grid.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {
constexpr int Cols = 12;
constexpr int ListRows = 100000;

// Rows as a list procedure returns them: every cell its own string.
QList<QStringList> sampleRows(int count)
{
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        const double qty = 1 + r % 97;
        const double price = 3.5 + r % 1000;
        rows.append({QString::number(r + 1),
                     QStringLiteral("69%1").arg(r, 11, 10, QLatin1Char('0')),
                     QStringLiteral("HP%1").arg(r % 50000, 5, 10, QLatin1Char('0')),
                     QStringLiteral("货品名称%1").arg(r % 5000),
                     QStringLiteral("%1*%2").arg(r % 30).arg(r % 40), QString(QChar(u'个')),
                     QString::number(qty), QString::number(100), QString::number(price, 'f', 2),
                     QString::number(price, 'f', 2), QString::number(qty * price, 'f', 2),
                     QStringLiteral("备注%1").arg(r % 7)});
    }
    return rows;
}

const QList<QStringList> &listRows()
{
    static const QList<QStringList> rows = sampleRows(ListRows);
    return rows;
}

double statusMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

std::unique_ptr<Grid> shownGrid()
{
    auto grid = std::make_unique<Grid>();
    grid->setCols(Cols);
    grid->resize(1000, 700);
    grid->show();
    QCoreApplication::processEvents();
    return grid;
}

std::unique_ptr<QTableWidget> shownTable()
{
    auto table = std::make_unique<QTableWidget>();
    table->setColumnCount(Cols);
    table->resize(1000, 700);
    table->show();
    QCoreApplication::processEvents();
    return table;
}

// The old way: every cell an item, every cell painted, every row sized.
void fillAndStripeCellByCell(QTableWidget *table, const QList<QStringList> &rows)
{
    const int count = int(rows.size());
    table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < Cols; ++c) {
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        }
    }
    const QColor tint = windowsColor(0xFDF4EE);
    table->horizontalHeader()->setFixedHeight(twipsToPixels(368));
    for (int r = 0; r < count; ++r) {
        const QColor &color = (r + 1) % 2 == 0 ? tint : QColor(Qt::white);
        for (int c = 0; c < Cols; ++c) {
            table->item(r, c)->setBackground(color);
        }
        table->setRowHeight(r, twipsToPixels(300));
    }
    table->setCurrentCell(count - 1, Cols - 1);
}

void Grid_FillAndStripe(benchmark::State &state)
{
    const QList<QStringList> rows = listRows().mid(0, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid();
        state.ResumeTiming();
        grid->setData(rows);
        stripeGridRows(grid.get());
        grid->repaint();
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}

// The cell-by-cell path line grids use (setTextMatrix), on the same list.
void Grid_TextMatrixAndStripe(benchmark::State &state)
{
    const QList<QStringList> &rows = listRows();
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = shownGrid();
        state.ResumeTiming();
        grid->setRows(count + 1);
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < Cols; ++c) {
                grid->setTextMatrix(r + 1, c, rows[r][c]);
            }
        }
        stripeGridRows(grid.get());
        grid->repaint();
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// A line grid's after-edit autosize: 999 rows, or a whole list.
void Grid_AutoSize(benchmark::State &state)
{
    auto grid = shownGrid();
    grid->setData(listRows().mid(0, state.range(0)));
    for (auto _ : state) {
        grid->autoSizeCols();
    }
}

void TableWidget_CellByCell(benchmark::State &state)
{
    const QList<QStringList> rows = listRows().mid(0, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto table = shownTable();
        state.ResumeTiming();
        fillAndStripeCellByCell(table.get(), rows);
        table->repaint();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}

// Resident memory a filled, striped, shown list of 100,000 rows adds to the process, its cell
// texts included (they live in the grid alone, as when a query fills it).
template <typename Fill> void reportMemory(benchmark::State &state, Fill fill)
{
    for (auto _ : state) {
        const double before = statusMB("VmRSS:");
        auto keep = fill();
        QCoreApplication::processEvents();
        state.counters["added_MB"] = statusMB("VmRSS:") - before;
        state.counters["peak_added_MB"] = statusMB("VmHWM:") - before;
        state.counters["RSS_MB"] = statusMB("VmRSS:");
        state.counters["HWM_MB"] = statusMB("VmHWM:");
        // What stays once the allocator hands back the fill's freed temporaries.
        malloc_trim(0);
        state.counters["held_MB"] = statusMB("VmRSS:") - before;
    }
}

void Memory_Grid(benchmark::State &state)
{
    reportMemory(state, [] {
        auto grid = shownGrid();
        grid->setData(sampleRows(ListRows));
        stripeGridRows(grid.get());
        grid->repaint();
        return grid;
    });
}

void Memory_TableWidget(benchmark::State &state)
{
    reportMemory(state, [] {
        auto table = shownTable();
        fillAndStripeCellByCell(table.get(), sampleRows(ListRows));
        table->repaint();
        return table;
    });
}
} // namespace

BENCHMARK(Grid_FillAndStripe)->Arg(ListRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Grid_TextMatrixAndStripe)->Arg(ListRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Grid_AutoSize)->Arg(999)->Arg(ListRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TableWidget_CellByCell)
    ->Arg(10000)
    ->Arg(ListRows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Memory_Grid)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory_TableWidget)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    goals::runCases(argc, argv);
    return goals::exitCode();
}
