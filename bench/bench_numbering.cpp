// The next document number inside a save, on a day with 0, 10,000 and 100,000 documents of one
// prefix, on the embedded engine and on the PostgreSQL server that NORLO_BENCH_PG (or
// NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_numbering
// The time per call is to stay the same however many documents the day holds. The server's
// book is dropped again at the end; without a server only the embedded engine runs.
#include "benchbook.h"
#include "core/numbering.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

const char BenchBook[] = "Dbench_numbering";
const int DayDocuments[] = {0, 10000, 100000};

// A day of its own for each size.
QString dayPrefix(int documents)
{
    const int day = documents == 0 ? 1 : documents == 10000 ? 2 : 3;
    return QStringLiteral("RN-2024010%1").arg(day);
}

struct Book
{
    QString name; // "embedded" or "server"
    QSqlDatabase db;
};

// The document table with the days' numbers, and one save of every day before the measure, as
// the day's earlier saves would have made.
Book makeBook(const QString &name, const QSqlDatabase &db)
{
    Book b{name, db};
    sql::runScript(b.db, QStringLiteral("CREATE TABLE T002_BenchA ("
                                        "BenchA_ID INTEGER NOT NULL PRIMARY KEY, "
                                        "BenchA_No {ci_text} NOT NULL UNIQUE)"));
    int id = 0;
    for (const int documents : DayDocuments) {
        benchbook::insertMany(b.db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?)"),
                              documents, [&](QSqlQuery &q, int i) {
                                  q.bindValue(0, ++id);
                                  q.bindValue(1,
                                              dayPrefix(documents) +
                                                  QString::number(i + 1).rightJustified(4, u'0'));
                              });
    }
    if (sql::isServer(b.db)) {
        sql::exec(b.db, QStringLiteral("ANALYZE"));
    }
    for (const int documents : DayDocuments) {
        sql::Transaction save(b.db);
        const QString no = nextDocumentNo(b.db, QStringLiteral("T002_BenchA"),
                                          QStringLiteral("BenchA_No"), dayPrefix(documents), 4);
        sql::exec(b.db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?)"), {++id, no});
        save.commit();
    }
    return b;
}

void registerFor(const Book &book)
{
    for (const int documents : DayDocuments) {
        benchmark::RegisterBenchmark(
            QStringLiteral("NextDocumentNo_inSave/%1/%2")
                .arg(book.name)
                .arg(documents)
                .toStdString()
                .c_str(),
            [book, documents](benchmark::State &state) {
                for (auto _ : state) {
                    sql::Transaction save(book.db); // as a save takes it: locked on the server
                    const QString no =
                        nextDocumentNo(book.db, QStringLiteral("T002_BenchA"),
                                       QStringLiteral("BenchA_No"), dayPrefix(documents), 4);
                    benchmark::DoNotOptimize(no);
                }
            })
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchbook::runOnBothEngines<Book>(argc, argv, QLatin1String(BenchBook), makeBook,
                                             registerFor);
}
