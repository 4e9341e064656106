// Receipts on a book of 10,000 open sales bills and 1,000 returns of one client, made alike in
// a book of the embedded engine and in one of the PostgreSQL server that NORLO_BENCH_PG (or
// NORLO_TEST_PG) names:
//   QT_QPA_PLATFORM=offscreen NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432
//       build/bench/bench_salessettlement   (one command line)
// Targets: the client settlement picker's open documents (10,000 bills, the returns) under
// 300 ms; a 100-line receipt saved (header, lines, the returns' offset flags, one transaction)
// under 50 ms embedded and 150 ms on the server.
#include "benchbook.h"
#include "core/documents/documentstore.h"
#include "core/session.h"
#include "sales/saleskinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::numbers;

const char BenchBook[] = "Dbench_salessettlement";
constexpr int Bills = 10000;
constexpr int Returns = 1000;

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
};

// A day of 2024 (1 January to 28 December) from a whole number expression, as a date.
QString dayOf(const QString &expression)
{
    const QString day = QStringLiteral("((%1) % 336)").arg(expression);
    const auto padded = [](const QString &e) {
        return QStringLiteral("CASE WHEN %1 < 10 THEN '0' ELSE '' END || CAST(%1 AS TEXT)").arg(e);
    };
    return QStringLiteral("CAST('2024-' || %1 || '-' || %2 AS {date})")
        .arg(padded("(1 + " + day + " / 28)"), padded("(1 + " + day + " % 28)"));
}

void fill(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    sql::Transaction rows(db);
    sql::runScript(db, "INSERT INTO T001_Client (Client_ID, Client_NO, Client_Name, "
                       "Client_SelsID) VALUES (1, 'K001', '客户甲', 1), (2, 'K002', '客户乙', 2)");
    // Bills of K001 over 2024, ten a day, and as many of K002 the picker must pass over.
    sql::runScript(db, numbers(2 * Bills) +
                           "INSERT INTO T003_SalesBillA (SalesBillA_ID, SalesBillA_No, "
                           "Client_NO, SalesBillA_Date, Store_ID, SalesBillA_SumQty, "
                           "SalesBillA_Total) SELECT i, 'SB-H' || i, CASE WHEN i % 2 = 0 "
                           "THEN 'K001' ELSE 'K002' END, " +
                           dayOf("i / 2") + ", 1, 10, 100 FROM n");
    sql::runScript(db, numbers(Returns) +
                           "INSERT INTO T003_SalesReturnA (SalesReturnA_ID, SalesReturnA_No, "
                           "Client_NO, SalesReturnA_Date, Store_ID, SalesReturnA_Type, "
                           "SalesReturnA_SumQty, SalesReturnA_Total) SELECT i, 'SRT-H' || i, "
                           "'K001', " +
                           dayOf("i") + ", 1, '冲抵往来', 1, 10 FROM n");
    rows.commit();
    sql::runScript(db, sql::isServer(db) ? "VACUUM ANALYZE" : "ANALYZE");
    qInfo("filled in %lld ms", timer.elapsed());
}

// A receipt settling 90 bills and 10 returns in part, so that every round finds them open.
documents::DocumentDraft hundredLines(int round)
{
    documents::DocumentDraft d;
    d.header = {{"SalesReceiveA_No", QStringLiteral("SRE-B%1").arg(round)},
                {"SalesReceiveA_Date", QStringLiteral("2024-12-28")},
                {"Client_NO", QStringLiteral("K001")},
                {"PayType_ID", 1},
                {"Account_ID", 1}};
    for (int i = 0; i < 100; ++i) {
        const bool isReturn = i % 10 == 0;
        const int n = 1 + (round * 100 + i) % (isReturn ? Returns : Bills / 2);
        documents::DocumentLine l;
        l.gridRow = i + 1;
        l.sourceNo =
            isReturn ? QStringLiteral("SRT-H%1").arg(n) : QStringLiteral("SB-H%1").arg(2 * n);
        const double total = isReturn ? -10 : 100;
        l.values = {{"SalesReceiveB_Total", total},      {"SalesReceiveB_Receipt", 0},
                    {"SalesReceiveB_Unreceived", total}, {"SalesReceiveB_Gether", total / 100},
                    {"SalesReceiveB_Discount", 100},     {"SalesReceiveB_Actual", total / 100}};
        d.lines.append(l);
    }
    return d;
}

void registerFor(const Book &book)
{
    const auto add = [&](const char *name, auto body) {
        const std::string full = (QLatin1String(name) + u'/' + book.name).toStdString();
        return benchmark::RegisterBenchmark(full.c_str(), body);
    };
    add("ClientSettlementPicker_openDocuments", [book](benchmark::State &state) {
        for (auto _ : state) {
            QSqlQuery rows = sql::callProcedure(
                book.db, "P020_SR_List",
                {QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("K001")});
            int n = 0;
            while (rows.next()) {
                benchmark::DoNotOptimize(rows.value(4));
                ++n;
            }
            state.counters["rows"] = n;
        }
    })->Unit(benchmark::kMillisecond);
    add("SalesReceive_save100Lines", [book](benchmark::State &state) {
        documents::DocumentStore store(sales::salesReceive(), book.db);
        static int round = 0; // the bench runs again for its timing: numbers never repeat
        for (auto _ : state) {
            state.PauseTiming();
            const documents::DocumentDraft draft = hundredLines(round++);
            state.ResumeTiming();
            const documents::SaveResult saved = store.add(draft);
            if (!saved.saved()) {
                state.SkipWithError(saved.refusal->message.toStdString().c_str());
                return;
            }
        }
    })->Unit(benchmark::kMillisecond);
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
