// The next document number inside a save, on a day with 10,000 and 100,000 documents of one
// prefix beside a day of 100, on the embedded engine and on the PostgreSQL server that
// NORLO_BENCH_PG (or NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_numbering
// Goal: flat, the time per call on a full day within twice that on the day of 100 measured in
// turns with it (goals::measure; a missed goal fails the bench).
#include "benchbook.h"
#include "core/numbering.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

using benchbook::Book;

const char BenchBook[] = "Dbench_numbering";
// The days' documents: the first day is the floor's.
const int DayDocuments[] = {100, benchbook::scaled(10000), benchbook::scaled(100000)};

QString dayPrefix(int day)
{
    return QStringLiteral("RN-2024010%1").arg(day + 1);
}

// The document table with the days' numbers, and one save of every day before the measure, as
// the day's earlier saves would have made.
void fill(const QSqlDatabase &db)
{
    sql::runScript(db, QStringLiteral("CREATE TABLE T002_BenchA ("
                                      "BenchA_ID INTEGER NOT NULL PRIMARY KEY, "
                                      "BenchA_No {ci_text} NOT NULL UNIQUE)"));
    int id = 0;
    for (int day = 0; day < 3; ++day) {
        benchbook::insertMany(
            db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?)"), DayDocuments[day],
            [&](QSqlQuery &q, int i) {
                q.bindValue(0, ++id);
                q.bindValue(1, dayPrefix(day) + QString::number(i + 1).rightJustified(4, u'0'));
            });
    }
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE"));
    }
    for (int day = 0; day < 3; ++day) {
        sql::Transaction save(db);
        const QString no = nextDocumentNo(db, QStringLiteral("T002_BenchA"),
                                          QStringLiteral("BenchA_No"), dayPrefix(day), 4);
        sql::exec(db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?)"), {++id, no});
        save.commit();
    }
}

// The next number of the day, in a transaction as a save takes it (locked on the server).
std::function<void(int)> nextNumberOn(const Book &book, int day)
{
    return [db = book.db, day](int) {
        sql::Transaction save(db);
        benchmark::DoNotOptimize(nextDocumentNo(db, QStringLiteral("T002_BenchA"),
                                                QStringLiteral("BenchA_No"), dayPrefix(day), 4));
    };
}

void registerFor(const Book &book)
{
    for (const int day : {1, 2}) {
        benchbook::addGoal(book,
                           QStringLiteral("NextDocumentNo_inSave_%1Documents")
                               .arg(DayDocuments[day])
                               .toStdString(),
                           [day](benchmark::State &state, const Book &b) {
                               goals::measure(
                                   state, {.timesFloor = 2.0}, 200,
                                   {.floor = nextNumberOn(b, 0), .work = nextNumberOn(b, day)}, 20);
                           });
    }
}

} // namespace

int main(int argc, char **argv)
{
    return benchbook::run(argc, argv, {QLatin1String(BenchBook), fill, registerFor});
}
