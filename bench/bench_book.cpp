// Numbering and rights on a large book: 1,000,000 document rows over 1,000 days, and 200
// operators with rights under 120 menu keys. Each call is to stay well under a millisecond.
#include "benchbook.h"
#include "book/book.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/session.h"
#include "platform/sql/embedded_engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Shapes both the filling and the random draws below, so the arguments drawn stay within the days,
// operators and keys the book was filled for.
const benchbook::Shape Data; // 1,000 days of 1,000 documents, 200 operators, 120 keys

QString dayPrefix(int day)
{
    return Data.dayPrefix(day);
}

// Empty until makeLargeBook() assigns it; the rights cases index into it, so they can only run
// afterwards.
QStringList &menuKeys()
{
    static QStringList keys;
    return keys;
}

// The engine builds the templates and restores one as Dbench before it is handed over, since the
// local pointer is null after the move. openBook() gets only the book's name, so the engine must
// be set by then.
void makeLargeBook(const QString &folder)
{
    auto engine = std::make_unique<sql::EmbeddedEngine>(folder + QStringLiteral("/data"));
    book::buildTemplates(*engine, folder);
    engine->restore(folder + u'/' + QLatin1String(book::EmptyBookTemplate),
                    QStringLiteral("Dbench"), {}, false);
    sql::setEngine(std::move(engine));
    menuKeys() = benchbook::fill(book::openBook(QStringLiteral("Dbench")), Data);
}

void NextDocumentNo_busyDay(benchmark::State &state)
{
    // A fixed seed draws the same sequence of days in each run, which keeps runs comparable.
    std::mt19937 random(1);
    for (auto _ : state) {
        const QString no =
            nextDocumentNo(QStringLiteral("T002_BenchA"), QStringLiteral("BenchA_No"),
                           dayPrefix(int(random() % Data.days)), 4);
        benchmark::DoNotOptimize(no);
    }
}
BENCHMARK(NextDocumentNo_busyDay)->Unit(benchmark::kMicrosecond);

void NextDocumentNo_newDay(benchmark::State &state)
{
    for (auto _ : state) {
        // Filled days are drawn from 0 to 999, so day 1001 lies past them. The loop saves no
        // document under the number it gets.
        const QString no = nextDocumentNo(QStringLiteral("T002_BenchA"),
                                          QStringLiteral("BenchA_No"), dayPrefix(Data.days + 1), 4);
        benchmark::DoNotOptimize(no);
    }
}
BENCHMARK(NextDocumentNo_newDay)->Unit(benchmark::kMicrosecond);

void NextId_million(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            nextId(QStringLiteral("T002_BenchA"), QStringLiteral("BenchA_ID")));
    }
}
BENCHMARK(NextId_million)->Unit(benchmark::kMicrosecond);

void HasRight_operators(benchmark::State &state)
{
    std::mt19937 random(2);
    for (auto _ : state) {
        // The call below takes no operator, so the session names one first. Adding 1 turns the
        // draw of 0 to 199 into ids 1 to 200.
        session().currentUserId = int(random() % Data.operators) + 1;
        const bool granted =
            hasRight(QStringLiteral("F_EDIT"), menuKeys().at(int(random() % Data.menuKeys)));
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(HasRight_operators)->Unit(benchmark::kMicrosecond);

void CanBrowse_operators(benchmark::State &state)
{
    std::mt19937 random(3);
    for (auto _ : state) {
        // Here the operator is passed as an argument, so the session is left alone.
        const bool granted = canBrowse(int(random() % Data.operators) + 1,
                                       menuKeys().at(int(random() % Data.menuKeys)));
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(CanBrowse_operators)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchbook::raiseServerBound();
    // Holds the engine's data files, so it is declared before the book is made and is removed only
    // when main() returns, after the connection and engine are gone.
    QTemporaryDir folder;
    makeLargeBook(folder.path());
    goals::runCases(argc, argv);
    // false fetches the connection without opening it again. The temporary handle ends with this
    // statement, so no copy made here is left when removeDatabase() runs. The engine is released
    // last.
    QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
    sql::setEngine(nullptr);
    return goals::exitCode();
}
