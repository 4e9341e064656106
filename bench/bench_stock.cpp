// Stock on a book of 20,000 goods and 1,000,000 movement lines of every kind that moves stock
// (opening stock; receiving notes, purchase returns, cash purchases; sales bills, cash sales,
// sales returns; finished-goods entries, requisitions, returns of material, other entries and
// issues, transfers, each of whose lines moves two stores), made alike in a book of the
// embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG)
// names:
//   QT_QPA_PLATFORM=offscreen NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432
//       build/bench/bench_stock   (one command line)
// Targets: P005_StoreGoodsAll for every goods within 3x of the single-table grouped sum measured
// beside it (Floor_groupedSum), and for one goods under 5 ms; the stock movement detail of the
// goods G1 (some 100,000 lines over the year) to its first screen under 300 ms; the goods
// picker's first screen under 300 ms; UpdateMovingAverageCost under 2 ms. ViewDesign_allGoods
// is the same summary read from the union of the document lines instead of the stock ledger,
// the design not taken. The goals are printed at the end, each figure beside its goal.
#include "benchbook.h"
#include "core/goodspicker.h"
#include "core/reports/reportwindow.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "core/stock/goodsrules.h"
#include "core/stock/stockledger.h"
#include "pickers/pickers.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/report.h"
#include "reports/reports.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;
using benchbook::readAll;

const char BenchBook[] = "Dbench_stock";
constexpr int Goods = 20000;
constexpr int Documents = 8000;      // per kind
constexpr int LinesPerKind = 81667;  // 12 kinds + 20,000 opening rows: 1,000,004 lines
constexpr int OneGoodsLines = 7693;  // per kind of G1: with a transfer's two sides, 100,009
const QDate ReportStart(2024, 1, 2); // the opening stock before it, the year's movements in it
const QDate ReportEnd(2024, 12, 31);

// The kinds whose lines move stock: table stem (header A, lines B) and the header's stores.
struct Kind
{
    const char *stem;
    const char *stores;
};
const Kind Kinds[] = {
    {"T004_StoreOEntry", "Store_ID"},   {"T004_StoreEOut", "Store_ID"},
    {"T004_StoreEntry", "Store_ID"},    {"T004_StoreReceipt", "Store_ID"},
    {"T004_StoreCredit", "Store_ID"},   {"T004_StoreTransfer", "Store_ID_Out, Store_ID_Entry"},
    {"T002_ReceivingNote", "Store_ID"}, {"T002_PurchaseReturn", "Store_ID"},
    {"T002_CashOrder", "Store_ID"},     {"T003_SalesBill", "Store_ID"},
    {"T003_SalesCash", "Store_ID"},     {"T003_SalesReturn", "Store_ID"},
};

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
};

void run(const QSqlDatabase &db, const QString &statement)
{
    sql::runScript(db, statement);
}

void fill(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    sql::Transaction rows(db);
    run(db, "INSERT INTO T001_GoodsType (GoodsType_ID, GoodsType_Name) VALUES ('C001', '类1'), "
            "('C002', '类2'), ('C003', '类3'), ('C004', '类4'), ('C005', '类5')");
    run(db, numbers(Goods) +
                "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, GoodsType_ID, Goods_Spec, "
                "Goods_Unit, Goods_BarCode, Goods_Cost, Goods_Price, Goods_CostType, "
                "Goods_PriceType, Goods_Remark) SELECT i, 'G' || i, '货品' || i, "
                "'C00' || (1 + i % 5), '规格' || (i % 50), '个', '69' || i, 5, 8, "
                "'移动加权平均法', '指定销售价', '' FROM n");
    run(db, numbers(Goods) +
                "INSERT INTO T001_InitialStorage (InitialStorage_ID, InitialStorage_Date, "
                "Store_ID, Goods_No, InitialStorage_Qty, InitialStorage_Cost, "
                "InitialStorage_Amount) SELECT i, '2024-01-01', 1 + i % 3, 'G' || i, 100, 5, 500 "
                "FROM n");
    // Documents spread over the year; the first lines of every kind are G1's.
    const QString day = sql::isServer(db)
                            ? QStringLiteral("CAST('2024-01-01' AS DATE) + (i % 365)")
                            : QStringLiteral("date('2024-01-01', '+' || (i % 365) || ' days')");
    for (const Kind &kind : Kinds) {
        const QString stem = QLatin1String(kind.stem);
        const QString noun = stem.mid(5);
        const QString stores = QLatin1String(kind.stores);
        const QString storeValues = stores.contains(u',')
                                        ? QStringLiteral("1 + i % 3, 1 + (i + 1) % 3")
                                        : QStringLiteral("1 + i % 3");
        run(db,
            numbers(Documents) + QStringLiteral("INSERT INTO %1A (%2A_ID, %2A_Date, %2A_No, %3) "
                                                "SELECT i, %4, '%2-' || i, %5 FROM n")
                                     .arg(stem, noun, stores, day, storeValues));
        run(db, numbers(LinesPerKind) +
                    QStringLiteral("INSERT INTO %1B (%2B_ID, %2B_No, Goods_No, %2B_Qty, "
                                   "%2B_DPrice, %2B_%6, %2B_Amount) SELECT i, '%2-' || "
                                   "(1 + i % %3), CASE WHEN i <= %4 THEN 'G1' ELSE 'G' || "
                                   "(1 + ((i % %5) * 7919) % %5) END, 3, 5, 5, 15 FROM n")
                        .arg(stem, noun)
                        .arg(Documents)
                        .arg(OneGoodsLines)
                        .arg(Goods)
                        .arg(stem.startsWith(u"T002") ? "OPrice" : "Price"));
    }
    stock::rebuildLedger(db);
    benchbook::makeFloor(db);
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
    qInfo("filled in %lld ms", timer.elapsed());
}

// The best time of a case per book, in ms, for the goals printed at the end.
QHash<QString, double> &bestTimes()
{
    static QHash<QString, double> times;
    return times;
}

void keepBest(const QString &key, double ms)
{
    QHash<QString, double> &times = bestTimes();
    if (!times.contains(key) || ms < times.value(key)) {
        times.insert(key, ms);
    }
}

// The picker reads the main connection: the book's, for the time of its bench (the server's
// book is dropped at the end, which no open connection may hold).
class MainConnectionTo
{
public:
    explicit MainConnectionTo(const Book &book)
    {
        QSqlDatabase::cloneDatabase(book.db, QLatin1String(sql::MainConnection)).open();
    }
    ~MainConnectionTo()
    {
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
    }
};

void registerFor(const Book &book)
{
    const auto add = [&](const char *name, auto body) {
        const std::string full = (QLatin1String(name) + u'/' + book.name).toStdString();
        return benchmark::RegisterBenchmark(full.c_str(), body);
    };
    add("Floor_groupedSum", [book](benchmark::State &state) {
        QElapsedTimer clock;
        for (auto _ : state) {
            clock.start();
            readAll(state, sql::exec(book.db, benchbook::FloorStatement));
            keepBest("floor/" + book.name, clock.nsecsElapsed() / 1e6);
        }
    })->Unit(benchmark::kMillisecond);
    add("StoreGoodsAll_allGoods", [book](benchmark::State &state) {
        QElapsedTimer clock;
        for (auto _ : state) {
            clock.start();
            readAll(state, sql::callProcedure(book.db, "P005_StoreGoodsAll", {"-1", ""}));
            keepBest("allGoods/" + book.name, clock.nsecsElapsed() / 1e6);
        }
    })->Unit(benchmark::kMillisecond);
    add("ViewDesign_allGoods", [book](benchmark::State &state) {
        for (auto _ : state) {
            readAll(state, sql::exec(book.db,
                                     "SELECT g.Goods_No, g.Goods_Name, s.T_Qty_sum FROM (SELECT "
                                     "Goods_No, SUM(Move_Qty) AS T_Qty_sum FROM V005_StockMovement "
                                     "GROUP BY Goods_No) s JOIN T001_Goods g ON g.Goods_No = "
                                     "s.Goods_No ORDER BY LENGTH(g.Goods_No), g.Goods_No"));
        }
    })->Unit(benchmark::kMillisecond);
    add("StoreGoodsAll_oneGoods", [book](benchmark::State &state) {
        int i = 0;
        for (auto _ : state) {
            const QString goods = QStringLiteral("G%1").arg(1 + (i++ * 37) % Goods);
            readAll(state, sql::callProcedure(book.db, "P005_StoreGoodsAll", {"0", goods}));
        }
    })->Unit(benchmark::kMillisecond);
    add("GoodsSum_oneGoods", [book](benchmark::State &state) {
        int i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(
                stock::goodsSum(book.db, QStringLiteral("G%1").arg(1 + (i++ * 37) % Goods)));
        }
    })->Unit(benchmark::kMicrosecond);
    add("UpdateMovingAverageCost_inSave", [book](benchmark::State &state) {
        int i = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto save = std::make_unique<sql::Transaction>(book.db);
            state.ResumeTiming();
            stock::updateMovingAverageCost(book.db, QStringLiteral("G%1").arg(1 + i++ % Goods), 10,
                                           6.5);
            state.PauseTiming();
            save.reset(); // rolled back: every round starts from the same cost
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMicrosecond);
    add("GoodsPicker_firstScreen", [book](benchmark::State &state) {
        const MainConnectionTo main(book);
        for (auto _ : state) {
            msg::seam::onNextDialog(
                [](QDialog *picker) { benchmark::DoNotOptimize(picker->grab()); });
            windows::pickGoods({QStringLiteral("F003_SalesBill_Auto")});
        }
    })->Unit(benchmark::kMillisecond);
    // The stock movement detail of G1 over the year, narrowed by the query-condition builder as
    // a user narrows it, fetched and painted to its first screen.
    add("StoreGoodsList_oneGoods_firstScreen", [book](benchmark::State &state) {
        const MainConnectionTo main(book);
        std::unique_ptr<QWidget> window(
            windows::findByMenuKey(QStringLiteral("M005_StoreGoodsList"))->create(nullptr));
        auto *report = qobject_cast<reports::ReportWindow *>(window.get());
        report->resize(1200, 800);
        report->show();
        report->startDate()->setDate(ReportStart);
        report->endDate()->setDate(ReportEnd);
        report->setQueryCondition({QStringLiteral("And (T_Goods_No = ?)"), {QStringLiteral("G1")}});
        QElapsedTimer clock;
        for (auto _ : state) {
            clock.start();
            report->refreshQuery();
            QApplication::processEvents();
            benchmark::DoNotOptimize(report->grab());
            keepBest("oneGoodsList/" + book.name, clock.nsecsElapsed() / 1e6);
        }
        // The records read for the first screen, and the goods' movements of the range.
        state.counters["first_rows"] = report->report()->recordCount();
        QSqlQuery all = sql::exec(book.db,
                                  QStringLiteral("SELECT COUNT(*) FROM V005_StoreGoodsList WHERE "
                                                 "T_Goods_No = 'G1' AND T_Date >= ?"),
                                  {ReportStart});
        state.counters["goods_rows"] = all.next() ? all.value(0).toDouble() : 0;
    })->Unit(benchmark::kMillisecond);
}

// Each goal's figure beside it, per engine.
void printGoals()
{
    const QHash<QString, double> &t = bestTimes();
    std::printf("\n%-44s %-9s %12s %22s %10s\n", "goal", "engine", "figure", "beside", "met");
    for (const char *engine : {"embedded", "server"}) {
        const QString e = QLatin1String(engine);
        if (t.contains("allGoods/" + e) && t.contains("floor/" + e)) {
            const double all = t.value("allGoods/" + e);
            const double floor = t.value("floor/" + e);
            std::printf("%-44s %-9s %9.1f ms %11.1f ms = %4.2fx %10s\n",
                        "stock of all goods: within 3x of the floor", engine, all, floor,
                        all / floor, all <= 3 * floor ? "yes" : "NO");
        }
        if (t.contains("oneGoodsList/" + e)) {
            const double list = t.value("oneGoodsList/" + e);
            std::printf("%-44s %-9s %9.1f ms %22s %10s\n",
                        "movement detail of G1: first screen < 300 ms", engine, list, "",
                        list < 300 ? "yes" : "NO");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    msg::seam::enable();
    pickers::registerWindows();
    reports::registerWindows();
    paths::setProgramFolder(QStringLiteral(NORLO_PROGRAM_DIR));
    session().currentUserName = QStringLiteral("bench");
    const int result = benchbook::runOnBothEngines<Book>(
        argc, argv, QLatin1String(BenchBook),
        [](const QString &name, const QSqlDatabase &db) {
            fill(db);
            return Book{name, db};
        },
        registerFor);
    printGoals();
    return result;
}
