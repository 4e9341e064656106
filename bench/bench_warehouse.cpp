// The warehouse documents on a book of 1,000 goods and 100,000 documents of each of the seven
// kinds, made alike in a book of the embedded engine and in one of the PostgreSQL server that
// NORLO_BENCH_PG (or NORLO_TEST_PG) names:
//   QT_QPA_PLATFORM=offscreen NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432
//       build/bench/bench_warehouse   (one command line)
// Targets: a 100-line transfer saved (header, lines, a stock movement out of one store and one
// into the other per line, one transaction) under 50 ms embedded and 150 ms on the server; each
// kind's list over its 100,000 documents, its first screen, under 300 ms.
#include "benchbook.h"
#include "core/documents/documentstore.h"
#include "core/session.h"
#include "warehouse/warehousekinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;
using benchbook::twoDigits;

const char BenchBook[] = "Dbench_warehouse";
constexpr int Goods = 1000;
constexpr int Documents = 100000;
constexpr int FirstScreen = 50;

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
};

void fill(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    sql::Transaction rows(db);
    sql::runScript(db, "INSERT INTO T001_Store (Store_ID, Store_Name) VALUES (1, '总仓'), "
                       "(2, '门市')");
    sql::runScript(db, numbers(Goods) +
                           "INSERT INTO T001_Goods (Goods_ID, Goods_No, Goods_Name, Goods_Unit, "
                           "Goods_Cost, Goods_Price, Goods_CostType, Goods_PriceType) "
                           "SELECT i, 'G' || i, '货品' || i, '个', 5, 8, '移动加权平均法', "
                           "'指定销售价' FROM n");
    // 100 documents a day over 1,000 days, without lines: the lists read headers only.
    const QString date = "CAST(CAST(2022 + (i - 1) / 33600 AS TEXT) || '-' || " +
                         twoDigits("1 + ((i - 1) / 2800) % 12") + " || '-' || " +
                         twoDigits("1 + ((i - 1) / 100) % 28") + " AS {date})";
    for (const documents::DocumentKind *k : warehouse::warehouseKinds()) {
        const bool transfer = k->noun == QLatin1String("StoreTransfer");
        const QString a = k->noun + u'A';
        sql::runScript(
            db,
            numbers(Documents) +
                QStringLiteral("INSERT INTO %1 (%2_ID, %2_No, %2_Date, %3, %2_SumQty, "
                               "%2_Total, %2_CHECK) SELECT i, 'H' || i, %4, %5, "
                               "10, 80, i % 2 FROM n")
                    .arg(k->headerTable, a,
                         transfer ? QStringLiteral("Store_ID_Out, Store_ID_Entry")
                                  : QStringLiteral("Store_ID, Store_Name"),
                         date, transfer ? QStringLiteral("1, 2") : QStringLiteral("1, '总仓'")));
    }
    rows.commit();
    sql::runScript(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
    qInfo("filled in %lld ms", timer.elapsed());
}

documents::DocumentDraft hundredLineTransfer(int round)
{
    documents::DocumentDraft d;
    d.header = {{"StoreTransferA_No", QStringLiteral("T-B%1").arg(round)},
                {"StoreTransferA_Date", QStringLiteral("2024-06-15")},
                {"Store_ID_Out", 1},
                {"Store_ID_Entry", 2},
                {"StoreTransferA_Operator", QStringLiteral("王强")}};
    for (int i = 0; i < 100; ++i) {
        documents::DocumentLine l;
        l.goodsNo = QStringLiteral("G%1").arg(1 + (round * 100 + i) % Goods);
        l.qty = 10;
        l.price = 8;
        l.dprice = 8;
        l.discount = 100;
        l.amount = 80;
        d.lines.append(l);
    }
    return d;
}

void registerFor(const Book &book)
{
    const auto add = [&](const QString &name, auto body) {
        const std::string full = (name + u'/' + book.name).toStdString();
        return benchmark::RegisterBenchmark(full.c_str(), body);
    };
    const bool server = book.name == QLatin1String("server");
    add(QStringLiteral("StoreTransfer_save100Lines"), [book, server](benchmark::State &state) {
        state.SetLabel(server ? "goal < 150 ms" : "goal < 50 ms");
        documents::DocumentStore store(warehouse::storeTransfer(), book.db);
        static int round = 0; // the bench runs again for its timing: numbers never repeat
        for (auto _ : state) {
            state.PauseTiming();
            const documents::DocumentDraft draft = hundredLineTransfer(round++);
            state.ResumeTiming();
            const documents::SaveResult saved = store.add(draft);
            if (!saved.saved()) {
                state.SkipWithError(saved.refusal->message.toStdString().c_str());
                return;
            }
        }
    })->Unit(benchmark::kMillisecond);
    for (const documents::DocumentKind *k : warehouse::warehouseKinds()) {
        const QString procedure = k->listProcedure;
        add(k->noun + QStringLiteral("List_firstScreen"), [book,
                                                           procedure](benchmark::State &state) {
            state.SetLabel("goal < 300 ms");
            for (auto _ : state) {
                // Read as the list window reads: on the server from a cursor, a batch at a time.
                QSqlQuery rows = sql::callListProcedure(
                    book.db, procedure,
                    {QDate(2022, 1, 1), QDate(2030, 12, 31), QStringLiteral("0"), QString()});
                benchbook::readFirstScreen(state, std::move(rows), FirstScreen);
            }
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    session().currentUserName = QStringLiteral("bench");
    return benchbook::runOnBothEngines<Book>(
        argc, argv, QLatin1String(BenchBook),
        [](const QString &name, const QSqlDatabase &db) {
            fill(db);
            return Book{name, db};
        },
        registerFor);
}
