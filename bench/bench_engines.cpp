// The two engines side by side on the same data: 100,000 documents over 100 days and 200
// operators with rights under 120 menu keys, made alike in a book of the embedded engine and
// in a book of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_engines
// The server's book is dropped again at the end. Without a server only the embedded engine runs.
#include "benchbook.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const benchbook::Shape Data{100, 1000, 200, 120, QDate(2024, 1, 1)};
const char BenchBook[] = "Dbench_engines";

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
    QStringList keys;
};

void registerFor(const Book &book)
{
    benchmark::RegisterBenchmark(
        ("NextDocumentNo_inSave/" + book.name).toStdString().c_str(),
        [book](benchmark::State &state) {
            std::mt19937 random(1);
            for (auto _ : state) {
                sql::Transaction save(book.db); // as a save takes it: locked on the server
                const QString no = nextDocumentNo(book.db, QStringLiteral("T002_BenchA"),
                                                  QStringLiteral("BenchA_No"),
                                                  Data.dayPrefix(int(random() % Data.days)), 4);
                benchmark::DoNotOptimize(no);
            }
        })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("NextDocumentNo_proposal/" + book.name).toStdString().c_str(),
                                 [book](benchmark::State &state) {
                                     std::mt19937 random(1);
                                     for (auto _ : state) {
                                         const QString no = nextDocumentNo(
                                             book.db, QStringLiteral("T002_BenchA"),
                                             QStringLiteral("BenchA_No"),
                                             Data.dayPrefix(int(random() % Data.days)), 4);
                                         benchmark::DoNotOptimize(no);
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("HasRight/" + book.name).toStdString().c_str(),
                                 [book](benchmark::State &state) {
                                     std::mt19937 random(2);
                                     for (auto _ : state) {
                                         session().currentUserId =
                                             int(random() % Data.operators) + 1;
                                         const bool granted =
                                             hasRight(book.db, QStringLiteral("F_EDIT"),
                                                      book.keys.at(int(random() % Data.menuKeys)));
                                         benchmark::DoNotOptimize(granted);
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("P001_UserRights_list/" + book.name).toStdString().c_str(),
                                 [book](benchmark::State &state) {
                                     std::mt19937 random(3);
                                     for (auto _ : state) {
                                         QSqlQuery rows = sql::callProcedure(
                                             book.db, QStringLiteral("P001_UserRights"),
                                             {int(random() % Data.operators) + 1});
                                         int n = 0;
                                         while (rows.next()) {
                                             benchmark::DoNotOptimize(rows.value(4));
                                             ++n;
                                         }
                                         state.counters["rows"] = n;
                                     }
                                 })
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    session().currentUserNo = QStringLiteral("bench"); // an operator, not the super user
    return benchbook::runOnBothEngines<Book>(
        argc, argv, QLatin1String(BenchBook),
        [](const QString &name, const QSqlDatabase &db) {
            return Book{name, db, benchbook::fill(db, Data)};
        },
        registerFor);
}
