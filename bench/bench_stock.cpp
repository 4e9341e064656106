// Stock on a book of 20,000 goods and 1,000,000 movement lines (opening stock, other entries,
// other issues), made alike in a book of the embedded engine and in one of the PostgreSQL
// server that NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   QT_QPA_PLATFORM=offscreen NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432
//       build/bench/bench_stock   (one command line)
// Targets: P005_StoreGoodsAll for every goods within 3x of the single-table grouped sum measured
// beside it (Floor_groupedSum), and for one goods under 5 ms; the goods picker's first screen
// under 300 ms; UpdateMovingAverageCost under 2 ms. ViewDesign_allGoods is the same summary
// read from the union of the document lines instead of the stock ledger, the design not taken.
#include "benchbook.h"
#include "core/goodspicker.h"
#include "core/session.h"
#include "core/stock/goodsrules.h"
#include "core/stock/stockledger.h"
#include "pickers/pickers.h"
#include "platform/messages.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;
using benchbook::readAll;

const char BenchBook[] = "Dbench_stock";
constexpr int Goods = 20000;
constexpr int Documents = 49000;     // per kind
constexpr int LinesPerKind = 490000; // + 20,000 opening rows: 1,000,000 lines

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
    for (const char *kind : {"StoreOEntry", "StoreEOut"}) {
        const QString k = QLatin1String(kind);
        const QString prefix = k == QLatin1String("StoreOEntry") ? "SOE-" : "SEO-";
        run(db, numbers(Documents) +
                    QStringLiteral("INSERT INTO T004_%1A (%1A_ID, %1A_Date, %1A_No, Store_ID) "
                                   "SELECT i, '2024-02-01', '%2' || i, 1 + i % 3 FROM n")
                        .arg(k, prefix));
        run(db, numbers(LinesPerKind) +
                    QStringLiteral("INSERT INTO T004_%1B (%1B_ID, %1B_No, Goods_No, %1B_Qty, "
                                   "%1B_Price, %1B_Amount) SELECT i, '%2' || (1 + i % %3), "
                                   "'G' || (1 + ((i % %4) * 7919) % %4), 3, 5, 15 FROM n")
                        .arg(k, prefix)
                        .arg(Documents)
                        .arg(Goods));
    }
    stock::rebuildLedger(db);
    benchbook::makeFloor(db);
    rows.commit();
    run(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
    qInfo("filled in %lld ms", timer.elapsed());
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
        for (auto _ : state) {
            readAll(state, sql::exec(book.db, benchbook::FloorStatement));
        }
    })->Unit(benchmark::kMillisecond);
    add("StoreGoodsAll_allGoods", [book](benchmark::State &state) {
        for (auto _ : state) {
            readAll(state, sql::callProcedure(book.db, "P005_StoreGoodsAll", {"-1", ""}));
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
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    msg::seam::enable();
    pickers::registerWindows();
    session().currentUserName = QStringLiteral("bench");
    return benchbook::runOnBothEngines<Book>(
        argc, argv, QLatin1String(BenchBook),
        [](const QString &name, const QSqlDatabase &db) {
            fill(db);
            return Book{name, db};
        },
        registerFor);
}
