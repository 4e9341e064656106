// Stock on a book of 20,000 goods and 1,000,000 movement lines of every kind that moves stock
// (opening stock; receiving notes, purchase returns, cash purchases; sales bills, cash sales,
// sales returns; finished-goods entries, requisitions, returns of material, other entries and
// issues, transfers, each of whose lines moves two stores), made alike in a book of the
// embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG)
// names:
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_stock
// Goals, each a goal line of medians beside the floor of the same run (goals::measure; a
// failed or missed case fails the bench): P005_StoreGoodsAll for every goods within 3x of the
// single-table grouped sum, and for one goods under 5 ms; the stock movement detail window of
// the goods G1 (some 100,000 lines over the year) to its first screen under 300 ms at every one
// of 20 refreshes, beside G1's first ledger rows read from the ledger alone; the goods picker
// opened to its first screen under 300 ms; UpdateMovingAverageCost under 2 ms; every report
// window (ReportWindow_<name>_firstScreen, each a window of the report frame the program
// registers) over the year to its first screen under 1 s, beside the grouped sum. Each window
// case fails when it shows fewer rows than the book holds for it or says a failure.
// ViewDesign_allGoods is the same summary read from the union of the document lines instead of
// the stock ledger, the design not taken.
#include "benchbook.h"
#include "book/stock/ledgerpost.h"
#include "book/stock/ruledgoods.h"
#include "book/stock/wholeledger.h"
#include "core/goodspicker.h"
#include "core/reports/reportwindow.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "core/stock/goodsrules.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"
#include "platform/messages.h"
#include "platform/report/report.h"
#include "reportcase.h"
#include "reports/reports.h"
#include "stockkinds.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;
using benchbook::readRows;

const char BenchBook[] = "Dbench_stock";
const int Goods = benchbook::scaled(20000);
const int Documents = benchbook::scaled(8000); // per kind
// 12 kinds + 20,000 opening rows: 1,000,004 lines
const int LinesPerKind = benchbook::scaled(81667);
// per kind of G1: with a transfer's two sides, 100,009
const int OneGoodsLines = benchbook::scaled(7693);
const QDate ReportStart(2024, 1, 2); // the opening stock before it, the year's movements in it
const QDate ReportEnd(2024, 12, 31);

constexpr int Partners = 20; // of each side, S1 .. S20 and K1 .. K20

using benchbook::Book;

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fill(const QSqlDatabase &db)
{
    sql::Transaction rows(db);
    stockkinds::fillGoods(db, Goods);
    for (const char *partner : {"Supplier", "Client"}) {
        run(db, numbers(Partners) +
                    QStringLiteral("INSERT INTO T001_%1 (%1_ID, %1_NO, %1_Name) SELECT i, '%2' || "
                                   "i, '%3' || i FROM n")
                        .arg(QLatin1String(partner), partner[0] == 'S' ? "S" : "K",
                             partner[0] == 'S' ? "供应商" : "客户"));
    }
    // Documents spread over the year; the first lines of every kind are G1's. The purchasing
    // and sales documents name a supplier or a client, so that the trade reports have rows.
    stockkinds::fill(
        db, Documents, LinesPerKind, OneGoodsLines, Goods,
        [](const QString &stem) -> std::pair<QString, QString> {
            const bool purchase = stem.startsWith(u"T002");
            if (!purchase && !stem.startsWith(u"T003")) {
                return {};
            }
            return {purchase ? QStringLiteral("Supplier_NO") : QStringLiteral("Client_NO"),
                    QStringLiteral("'%1' || (1 + i % %2)").arg(purchase ? "S" : "K").arg(Partners)};
        });
    stock::rebuildLedger(db);
    benchbook::makeFloor(db);
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
}

void allGoods(benchmark::State &state, const Book &book)
{
    goals::measure(
        state, {.timesFloor = 3.0}, 10,
        {.floor = [&book](int) { readRows(sql::exec(book.db, benchbook::FloorStatement)); },
         .work =
             [&book](int) {
                 readRows(sql::callProcedure(book.db, "P005_StoreGoodsAll", {"-1", ""}));
             }});
}

void viewDesign(benchmark::State &state, const Book &book)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            readRows(sql::exec(book.db, "SELECT g.Goods_No, g.Goods_Name, s.T_Qty_sum FROM (SELECT "
                                        "Goods_No, SUM(Move_Qty) AS T_Qty_sum FROM "
                                        "V005_StockMovement GROUP BY Goods_No) s JOIN T001_Goods g "
                                        "ON g.Goods_No = s.Goods_No ORDER BY LENGTH(g.Goods_No), "
                                        "g.Goods_No")));
    }
}

QString someGoods(int round)
{
    return QStringLiteral("G%1").arg(1 + (round * 37) % Goods);
}

void oneGoods(benchmark::State &state, const Book &book)
{
    goals::measure(
        state, {.belowMs = 5}, 100,
        {.floor = goals::roundTrip(book.db), .work = [&book](int round) {
             readRows(sql::callProcedure(book.db, "P005_StoreGoodsAll", {"0", someGoods(round)}));
         }});
}

void goodsSum(benchmark::State &state, const Book &book)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stock::goodsSum(book.db, someGoods(i++)));
    }
}

// In a save's transaction, rolled back after each round so that every round starts from the
// same cost.
void movingAverageCost(benchmark::State &state, const Book &book)
{
    std::unique_ptr<sql::Transaction> save;
    goals::measure(state, {.belowMs = 2}, 100,
                   {.prepare = [&](int) { save = std::make_unique<sql::Transaction>(book.db); },
                    .floor = goals::roundTrip(book.db),
                    .work =
                        [&book](int round) {
                            stock::updateMovingAverageCost(book.db, someGoods(round), 10, 6.5);
                        },
                    .check = [&](int) { save.reset(); }});
}

// The goods picker's first screen: its first 200 goods, every goods listed.
constexpr int PickerFirstRows = 200;

void goodsPicker(benchmark::State &state, const Book &book)
{
    const benchbook::MainConnectionTo main(book);
    int shown = 0;
    goals::measure(state, {.belowMs = 300}, 10,
                   {.floor = goals::roundTrip(book.db),
                    .work =
                        [&shown](int) {
                            msg::seam::onNextDialog([&shown](QDialog *picker) {
                                benchmark::DoNotOptimize(picker->grab());
                                const auto *grid = picker->findChild<Grid *>();
                                shown = grid ? grid->rows() - 1 : 0;
                            });
                            windows::pickGoods({QStringLiteral("F003_SalesBill_Auto")});
                        },
                    .check =
                        [&shown](int) {
                            benchbook::expectNoMessage();
                            goals::expectRows(shown, std::min(Goods, PickerFirstRows), "goods");
                        }});
}

// The stock movement detail of G1 over the year, narrowed by the query-condition builder as a
// user narrows it, fetched and painted to its first screen; beside G1's first ledger rows read
// from the ledger alone.
void oneGoodsMovements(benchmark::State &state, const Book &book)
{
    const benchbook::MainConnectionTo main(book);
    const std::unique_ptr<QWidget> window = reportcase::make(QStringLiteral("M005_StoreGoodsList"));
    reportcase::firstScreen(
        state, book, window.get(), ReportStart, ReportEnd, {.belowMs = 300, .everyRound = true}, 20,
        [&book](int) {
            readRows(sql::exec(book.db,
                               QStringLiteral("SELECT * FROM T005_StockLedger WHERE Goods_No = "
                                              "'G1' AND Ledger_Date >= ? ORDER BY Ledger_Date "
                                              "LIMIT 100"),
                               {ReportStart}));
        },
        [](reports::ReportWindow *report) {
            report->setQueryCondition(
                {QStringLiteral("And (T_Goods_No = ?)"), {QStringLiteral("G1")}});
        });
}

// Every report window over the year's million movements, to its first screen, beside the
// ledger's goods and quantities summed from one table.
void reportWindow(benchmark::State &state, const Book &book, const QString &menuKey)
{
    const benchbook::MainConnectionTo main(book);
    const std::unique_ptr<QWidget> window = reportcase::make(menuKey);
    reportcase::firstScreen(
        state, book, window.get(), ReportStart, ReportEnd, {.belowMs = 1000}, 5,
        [&book](int) { readRows(sql::exec(book.db, benchbook::FloorStatement)); });
}

void registerFor(const Book &book)
{
    benchbook::addGoal(book, "StoreGoodsAll_allGoods", allGoods);
    benchbook::add(book, "ViewDesign_allGoods", viewDesign);
    benchbook::addGoal(book, "StoreGoodsAll_oneGoods", oneGoods);
    benchbook::add(book, "GoodsSum_oneGoods", goodsSum)->Unit(benchmark::kMicrosecond);
    benchbook::addGoal(book, "UpdateMovingAverageCost_inSave", movingAverageCost);
    benchbook::addGoal(book, "GoodsPicker_firstScreen", goodsPicker);
    benchbook::addGoal(book, "StoreGoodsList_oneGoods_firstScreen", oneGoodsMovements);
    for (const QString &key : reportcase::reportMenuKeys(book)) {
        benchbook::addGoal(
            book,
            QStringLiteral("ReportWindow_%1_firstScreen")
                .arg(windows::findByMenuKey(key)->name)
                .toStdString(),
            [key](benchmark::State &state, const Book &b) { reportWindow(state, b, key); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv,
                          {.database = QLatin1String(BenchBook),
                           .fill = fill,
                           .registerFor = registerFor,
                           .setUp = [] {
                               reportcase::setUp();
                               pickers::registerWindows();
                           }});
}
