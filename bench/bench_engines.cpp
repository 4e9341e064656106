// The two engines side by side on the same data: 100,000 and 1,000,000 documents (1,000 a
// day) and 200 operators with rights under 120 menu keys, made alike in books of the embedded
// engine and of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_engines
// First the calls one by one (Google Benchmark), then the table of figures: each call's median
// beside its goal and the floor measured in turns with it, a trivial query's round trip
// (SELECT 1); the list procedures read all their rows. `--rows N` narrows it to one size. The
// server's books are dropped at the end; without a server only the embedded engine runs.
#include "benchbook.h"
#include "benchfigures.h"
#include "book/book.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/session.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

struct Book
{
    QString engine; // "embedded" or "server"
    int rows = 0;
    benchbook::Shape shape;
    QSqlDatabase db;
    QStringList keys;
    QString name() const { return engine + u'/' + QString::number(rows); }
};

// The calls the windows make, each with arguments drawn as they come.
struct Calls
{
    explicit Calls(const Book &b) : book(b) {}
    const Book &book;
    std::mt19937 random{1};

    void trivialQuery() { benchmark::DoNotOptimize(sql::scalar(book.db, "SELECT 1")); }
    void rightsCheck()
    {
        session().currentUserId = int(random() % book.shape.operators) + 1;
        benchmark::DoNotOptimize(::hasRight(book.db, QStringLiteral("F_EDIT"),
                                            book.keys.at(int(random() % book.shape.menuKeys))));
    }
    void areaFound()
    {
        QSqlQuery rows = sql::callProcedure(
            book.db, QStringLiteral("P001_AreaList"),
            {QStringLiteral("0"), QStringLiteral("地区%1").arg(random() % 9 + 11)});
        while (rows.next()) {
            benchmark::DoNotOptimize(rows.value(1));
        }
    }
    void areaList()
    {
        QSqlQuery rows = sql::callProcedure(book.db, QStringLiteral("P001_AreaList"),
                                            {QStringLiteral("-1"), QString()});
        while (rows.next()) {
            benchmark::DoNotOptimize(rows.value(1));
        }
    }
    void listProcedure()
    {
        QSqlQuery rows = sql::callProcedure(book.db, QStringLiteral("P001_UserRights"),
                                            {int(random() % book.shape.operators) + 1});
        while (rows.next()) {
            benchmark::DoNotOptimize(rows.value(4));
        }
    }
    void documentNo()
    {
        benchmark::DoNotOptimize(
            ::nextDocumentNo(book.db, QStringLiteral("T002_BenchA"), QStringLiteral("BenchA_No"),
                             book.shape.dayPrefix(int(random() % book.shape.days)), 4));
    }
    void documentNoInSave()
    {
        sql::Transaction save(book.db); // as a save takes it: locked on the server
        documentNo();
    }
};

using Call = void (Calls::*)();

void registerFor(const Book &book)
{
    const std::pair<const char *, Call> calls[] = {
        {"SELECT_1", &Calls::trivialQuery},
        {"HasRight", &Calls::rightsCheck},
        {"P001_AreaList_found", &Calls::areaFound},
        {"P001_AreaList", &Calls::areaList},
        {"P001_UserRights_list", &Calls::listProcedure},
        {"NextDocumentNo_proposal", &Calls::documentNo},
        {"NextDocumentNo_inSave", &Calls::documentNoInSave},
    };
    for (const auto &[name, call] : calls) {
        benchmark::RegisterBenchmark(
            (QLatin1String(name) + u'/' + book.name()).toStdString().c_str(),
            [&book, call = call](benchmark::State &state) {
                Calls c(book);
                for (auto _ : state) {
                    (c.*call)();
                }
            })
            ->Unit(benchmark::kMicrosecond);
    }
}

// Medians in microseconds of a call and of the floor (a trivial query), over `count` calls of
// each taken in turns: a round trip's time moves by half with the machine from one minute to
// the next, and a floor measured apart from the call it stands beside moved the ratio with it.
struct Medians
{
    double call = 0;
    double floor = 0;
};

Medians medians(const Book &book, Call call, int count = 2000)
{
    Calls c(book);
    std::vector<double> calls;
    std::vector<double> floors;
    calls.reserve(size_t(count));
    floors.reserve(size_t(count));
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        c.trivialQuery();
        floors.push_back(clock.nsecsElapsed() / 1000.0);
        clock.start();
        (c.*call)();
        calls.push_back(clock.nsecsElapsed() / 1000.0);
    }
    const auto median = [count](std::vector<double> &times) {
        std::nth_element(times.begin(), times.begin() + count / 2, times.end());
        return times[size_t(count / 2)];
    };
    return {median(calls), median(floors)};
}

QString bookName(int rows)
{
    return QStringLiteral("Dbench_engines_%1").arg(rows);
}

Book makeBook(sql::Engine &engine, const QString &templates, const QString &engineName, int rows)
{
    const QString name = bookName(rows);
    if (engine.exists(name)) {
        engine.drop(name);
    }
    book::restoreBackup(engine, templates + u'/' + QLatin1String(book::EmptyBookTemplate), name, {},
                        false);
    Book b;
    b.engine = engineName;
    b.rows = rows;
    b.shape = benchbook::Shape{rows / 1000, 1000, 200, 120, QDate(2024, 1, 1)};
    b.db = engine.open(name, QStringLiteral("bench_") + engineName + QString::number(rows));
    book::migrate(b.db, book::Schema::Book);
    b.keys = benchbook::fill(b.db, b.shape);
    for (int i = 1; i <= 20; ++i) {
        sql::exec(b.db, QStringLiteral("INSERT INTO T001_Area (Area_ID, Area_Name) VALUES (?, ?)"),
                  {i, QStringLiteral("地区%1").arg(i)});
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchbook::raiseServerBound();
    QList<int> sizes{100000, 1000000};
    const QStringList args = app.arguments();
    const qsizetype rowsAt = args.indexOf(QStringLiteral("--rows"));
    if (rowsAt >= 0 && rowsAt + 1 < args.size()) {
        sizes = {args.at(rowsAt + 1).toInt()};
    }
    QTemporaryDir folder;
    sql::EmbeddedEngine embedded(folder.filePath(QStringLiteral("data")));
    book::buildTemplates(embedded, folder.path());
    session().currentUserNo = QStringLiteral("bench"); // an operator, not the super user

    const QString server = benchbook::serverSetting();
    std::unique_ptr<sql::Engine> pg;
    if (!server.isEmpty()) {
        pg = benchbook::serverEngine(server);
    }
    std::vector<std::unique_ptr<Book>> books;
    for (const int rows : sizes) {
        books.push_back(std::make_unique<Book>(
            makeBook(embedded, folder.path(), QStringLiteral("embedded"), rows)));
        if (pg) {
            books.push_back(std::make_unique<Book>(
                makeBook(*pg, folder.path(), QStringLiteral("server"), rows)));
        }
    }
    for (const auto &b : books) {
        registerFor(*b);
    }
    goals::runCases(argc, argv);
    benchmark::ClearRegisteredBenchmarks(); // they hold the connections

    QList<benchfigures::Row> table;
    for (const auto &b : books) {
        const QString rows = QLocale::c().toString(b->rows);
        const bool server = b->engine == QLatin1String("server");
        // Round trips are the server's: the goal is its own.
        const auto add = [&](const char *what, Call call, bool held) {
            const Medians m = medians(*b, call);
            const bool hasGoal = server && held;
            table.append({QLatin1String(what), rows, b->engine, benchfigures::number(m.call, "us"),
                          hasGoal ? QStringLiteral("< 2 x floor = ") +
                                        benchfigures::number(2 * m.floor, "us")
                                  : QStringLiteral("-"),
                          benchfigures::number(m.floor, "us"),
                          hasGoal ? QList<benchfigures::Limit>{{m.call, 2 * m.floor}}
                                  : QList<benchfigures::Limit>{}});
        };
        add("HasRight, a right checked", &Calls::rightsCheck, true);
        add("P001_AreaList procedure, 1 row found", &Calls::areaFound, true);
        add("P001_AreaList procedure, all 20 rows read", &Calls::areaList, false);
        add("P001_UserRights procedure, 120 rows read", &Calls::listProcedure, false);
        add("NextDocumentNo, a number proposed", &Calls::documentNo, false);
        add("NextDocumentNo, in a save's transaction", &Calls::documentNoInSave, false);
    }
    const int tableCode = benchfigures::printTable(table);

    for (auto &b : books) {
        const QString name = b->db.connectionName();
        b->db.close();
        b->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (b->engine == QLatin1String("server")) {
            pg->drop(bookName(b->rows));
        }
    }
    return std::max(tableCode, goals::exitCode());
}
