// What the benches over filled books share: their one main (run), the settings they run with,
// the books on both engines and their cases, each measured to a goal line (goals.h). Also the rows
// of the book benchmarks: a document table of days x documentsPerDay numbered "RN-" + date +
// serial, operators, and their rights under menuKeys keys (the book's menu entries, then made-up
// ones). The same rows on either engine.
#pragma once

#include "book/book.h"
#include "core/session.h"
#include "goals.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchbook {

struct Shape
{
    int days = 1000;
    int documentsPerDay = 1000;
    int operators = 200;
    int menuKeys = 120;
    QDate firstDay = QDate(2022, 1, 1);

    QString dayPrefix(int day) const
    {
        return QStringLiteral("RN-") + firstDay.addDays(day).toString(QStringLiteral("yyyyMMdd"));
    }
};

// The PostgreSQL server the benches use besides the embedded engine; empty for none.
inline QString serverSetting()
{
    const QString server = qEnvironmentVariable("NORLO_BENCH_PG");
    return server.isEmpty() ? qEnvironmentVariable("NORLO_TEST_PG") : server;
}

// The engine of that server, signing in as a login of the benches (made on first use) as the
// program signs in as its own.
// A login of that name left by an earlier run, or made by another hand, may lack the right to
// create databases or have another password: the bench's own set-up gives it both again.
inline std::unique_ptr<sql::Engine> serverEngine(const QString &server)
{
    auto engine = sql::makeEngine(server);
    const QString login = QStringLiteral("norlo_bench");
    if (!engine->loginExists(login)) {
        engine->createLogin(login, login);
    } else if (auto *pg = dynamic_cast<sql::PostgresEngine *>(engine.get())) {
        const QString connection = QStringLiteral("bench_admin");
        {
            const QSqlDatabase admin = pg->openAsAdmin(QStringLiteral("postgres"), connection);
            sql::exec(admin, QStringLiteral("ALTER ROLE norlo_bench LOGIN CREATEDB NOSUPERUSER "
                                            "PASSWORD 'norlo_bench'"));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    engine->setLogin(login, login);
    return engine;
}

// A WITH clause in which n.i runs from 1 to count, for rows made by one INSERT ... SELECT.
inline QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < %1) ")
        .arg(count);
}

// Runs one prepared statement for many rows inside one transaction.
template <typename Bind>
void insertMany(const QSqlDatabase &db, const QString &statement, int count, Bind bind)
{
    sql::Transaction transaction(db);
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        throw sql::Error(QStringLiteral("prepare failed"));
    }
    for (int i = 0; i < count; ++i) {
        bind(query, i);
        if (!query.exec()) {
            throw sql::Error(QStringLiteral("insert failed"));
        }
    }
    transaction.commit();
}

inline QStringList menuKeys(const QSqlDatabase &db, const Shape &shape)
{
    QStringList keys;
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT Menu_Key FROM T001_MENU ORDER BY Menu_id"));
    while (q.next()) {
        keys.append(q.value(0).toString());
    }
    for (int i = int(keys.size()); i < shape.menuKeys; ++i) {
        keys.append(QStringLiteral("M099_Extra%1").arg(i));
    }
    return keys.mid(0, shape.menuKeys);
}

// Fills an open book; returns the menu keys the rights rows use.
inline QStringList fill(const QSqlDatabase &db, const Shape &shape)
{
    sql::runScript(db, QStringLiteral("CREATE TABLE T002_BenchA ("
                                      "BenchA_ID INTEGER NOT NULL PRIMARY KEY, "
                                      "BenchA_No {ci_text} NOT NULL UNIQUE, "
                                      "BenchA_Date {date})"));
    // One statement for all the documents: the day of document i is i / documentsPerDay,
    // its serial the rest plus one.
    const bool server = sql::isServer(db);
    const QString day = QStringLiteral("(i / %1)").arg(shape.documentsPerDay);
    const QString date = server ? QStringLiteral("CAST(? AS DATE) + CAST(%1 AS INTEGER)").arg(day)
                                : QStringLiteral("date(?, '+' || %1 || ' days')").arg(day);
    const QString dayText = server ? QStringLiteral("to_char(%1, 'YYYYMMDD')").arg(date)
                                   : QStringLiteral("strftime('%Y%m%d', %1)").arg(date);
    const QString serial =
        server ? QStringLiteral("lpad(CAST(i % %1 + 1 AS TEXT), 4, '0')").arg(shape.documentsPerDay)
               : QStringLiteral("substr('0000' || (i % %1 + 1), -4)").arg(shape.documentsPerDay);
    const QString numbers =
        server ? QStringLiteral("generate_series(0, ? - 1) AS n(i)") : QStringLiteral("n");
    const QString with = server ? QString()
                                : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                                 "SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    const QString first = shape.firstDay.toString(Qt::ISODate);
    QVariantList args{first, first, shape.days * shape.documentsPerDay};
    if (!server) {
        args.prepend(args.takeLast());
    }
    {
        sql::Transaction transaction(db);
        sql::exec(db,
                  with + QStringLiteral("INSERT INTO T002_BenchA SELECT i + 1, 'RN-' || %1 || "
                                        "%2, %3 FROM %4")
                             .arg(dayText, serial, date, numbers),
                  args);
        transaction.commit();
    }
    insertMany(db,
               QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                              "VALUES (?, ?, ?)"),
               shape.operators, [](QSqlQuery &q, int i) {
                   q.bindValue(0, i + 1);
                   q.bindValue(1, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
                   q.bindValue(2, QStringLiteral("操作员%1").arg(i + 1));
               });
    const QStringList keys = menuKeys(db, shape);
    insertMany(db, QStringLiteral("INSERT INTO T001_Right VALUES (?, ?, ?)"),
               shape.operators * shape.menuKeys, [&](QSqlQuery &q, int i) {
                   q.bindValue(0, i / shape.menuKeys + 1);
                   q.bindValue(1, keys.at(i % shape.menuKeys));
                   q.bindValue(2,
                               i % 3 ? QStringLiteral("111111111") : QStringLiteral("100000000"));
               });
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE"));
    }
    return keys;
}

// Reads every row of a result as a window would; returns how many.
inline int readRows(QSqlQuery rows)
{
    int n = 0;
    while (rows.next()) {
        benchmark::DoNotOptimize(rows.value(0));
        ++n;
    }
    return n;
}

// Reads the first `count` rows of a result, as a list shows them first; returns how many.
// Fewer than `held` (the rows the book holds for the list) or `count` fails the case.
inline int readFirstRows(QSqlQuery rows, int count, long long held)
{
    int n = 0;
    while (n < count && rows.next()) {
        benchmark::DoNotOptimize(rows.value(0));
        ++n;
    }
    goals::expectRows(n, std::min<long long>(count, held));
    return n;
}

// How many rows a statement of the book counts: what a case's window or list is to show,
// counted apart from the way it reads them.
inline long long countOf(const QSqlDatabase &db, const QString &statement,
                         const QVariantList &params = {})
{
    return sql::scalar(db, statement, params).toLongLong();
}

// A window that reports a failure in a message box shows nothing worth timing: the case
// fails with the message.
inline void expectNoMessage()
{
    const QList<msg::seam::Shown> shown = msg::seam::takeShown();
    if (!shown.isEmpty()) {
        throw std::runtime_error("the window said: " + shown.constFirst().text.toStdString());
    }
}

// A whole number of one or two digits as two, in SQL (a day or a month of a date made up).
inline QString twoDigits(const QString &expression)
{
    return QStringLiteral("CASE WHEN %1 < 10 THEN '0' ELSE '' END || CAST(%1 AS TEXT)")
        .arg(expression);
}

// The floor the stock figures are measured beside: the stock ledger's goods and quantities in
// a table of their own, indexed as the ledger is, read by FloorStatement in one grouped sum.
inline void makeFloor(const QSqlDatabase &db)
{
    sql::runScript(db, QStringLiteral("CREATE TABLE Bench_Floor (Goods_No {ci_text} NOT NULL, "
                                      "Qty DOUBLE PRECISION NOT NULL);"
                                      "INSERT INTO Bench_Floor SELECT Goods_No, Ledger_Qty "
                                      "FROM T005_StockLedger;"
                                      "CREATE INDEX Bench_Floor_Goods ON Bench_Floor "
                                      "(Goods_No, Qty)"));
}
inline constexpr const char *FloorStatement =
    "SELECT Goods_No, SUM(Qty) FROM Bench_Floor GROUP BY Goods_No";

// The book a case runs on: "embedded" or "server", and its connection; its engine and
// database, for another connection opened as the program opens its own.
struct Book
{
    QString name;
    QSqlDatabase db;
    sql::Engine *engine = nullptr;
    QString database;
};

// The program's main connection to the book while it lives (windows read from it), opened by
// the engine as the program opens it: with the session's own settings (plans made for each
// execution's values on the server), not a bare copy of the bench's connection.
class MainConnectionTo
{
public:
    explicit MainConnectionTo(const Book &book)
    {
        book.engine->open(book.database, QLatin1String(sql::MainConnection));
    }
    ~MainConnectionTo()
    {
        QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
    }
    MainConnectionTo(const MainConnectionTo &) = delete;
    MainConnectionTo &operator=(const MainConnectionTo &) = delete;
};

// A case of a filled book: one function, registered by name for each book.
using Case = std::function<void(benchmark::State &state, const Book &book)>;

// A case timed by Google Benchmark's own loop, which the case runs.
inline benchmark::internal::Benchmark *add(const Book &book, const std::string &name, Case body)
{
    const std::string full = name + '/' + book.name.toStdString();
    return benchmark::RegisterBenchmark(full.c_str(),
                                        [book, full, body](benchmark::State &state) {
                                            goals::currentCase() = full;
                                            try {
                                                body(state, book);
                                            } catch (const std::exception &e) {
                                                goals::failCase(state, e.what());
                                            }
                                        })
        ->Unit(benchmark::kMillisecond);
}

// A case that measures its goal itself (measure), run once.
inline benchmark::internal::Benchmark *addGoal(const Book &book, const std::string &name, Case body)
{
    const std::string full = name + '/' + book.name.toStdString();
    return benchmark::RegisterBenchmark(full.c_str(),
                                        [book, full, body](benchmark::State &state) {
                                            goals::currentCase() = full;
                                            for (auto _ : state) {
                                                try {
                                                    body(state, book);
                                                } catch (const std::exception &e) {
                                                    goals::failCase(state, e.what());
                                                }
                                            }
                                        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// An order-line picker of a filled book: the procedure that lists the open lines of a
// partner's orders and its arguments, and the order lines' table and key, whose first
// openLines rows are the open lines.
struct OrderLinePicker
{
    QString procedure;
    QVariantList args;
    QString lineTable;
    QString lineKey;
    int openLines = 0;
};

// Every open line of the partner's orders, as the picker reads them to their end; beside as
// many order lines read from their one table.
inline Case orderLinePicker(const OrderLinePicker &picker)
{
    return [picker](benchmark::State &state, const Book &book) {
        const QString floor =
            QStringLiteral("SELECT * FROM %1 WHERE %2 <= ?").arg(picker.lineTable, picker.lineKey);
        goals::measure(
            state, {.belowMs = 150}, 20,
            {.floor = [&](int) { readRows(sql::exec(book.db, floor, {picker.openLines})); },
             .work =
                 [&](int) {
                     const int rows =
                         readRows(sql::callListProcedure(book.db, picker.procedure, picker.args));
                     if (rows != picker.openLines) {
                         throw std::runtime_error("the picker did not list every open line");
                     }
                 }});
    };
}

// How much smaller than its full size a bench fills its book: NORLO_BENCH_SMALL=100 fills a
// hundredth, to see a bench run to its end, print its lines and fail on a miss without the
// long fill. Never a size to read goals from.
inline int scaled(int rows)
{
    return std::max(1, rows / std::max(1, qEnvironmentVariableIntValue("NORLO_BENCH_SMALL")));
}

// Every setting a bench runs with is made here.
// A fill writes a million rows in one statement, far past what a window waits for: the
// benches' settings live in a folder of their own, with an hour's bound on a server's answer.
// Every bench that fills a book calls it first.
inline void raiseServerBound()
{
    static QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    // The settings file is copied from the program folder when there is one; a bench has none
    // before its set-up, so the folder is made here, and a bound not written stops the bench.
    QDir().mkpath(paths::configFolder());
    if (!writeIniValue(QStringLiteral("Server"), QStringLiteral("AnswerSeconds"),
                       QStringLiteral("3600"), iniPath())) {
        qFatal("cannot write the bench's server bound to %s", qPrintable(iniPath()));
    }
    sql::readServerBounds();
}

inline void applySettings()
{
    session().currentUserName = QStringLiteral("bench");
    raiseServerBound();
}

// A bench over filled books: the book's database name, how it is filled, its cases per book
// and (optional) cases of an engine rather than of the filled book.
struct Bench
{
    QString database;
    std::function<void(const QSqlDatabase &db)> fill;
    std::function<void(const Book &book)> registerFor;
    std::function<void(sql::Engine &engine, const QString &name)> registerForEngine = {};
    // What the bench needs of the program before its books are made (windows registered).
    std::function<void()> setUp = {};
};

// The main of every bench over filled books: one book on the embedded engine and, when
// NORLO_BENCH_PG (or NORLO_TEST_PG) names a server, one there, both from the templates built
// into a temporary folder and filled alike; the cases registered for each, run, the books
// closed and the server's dropped at the end. Exits 1 when a case failed or missed its goal,
// naming each.
inline int run(int argc, char **argv, const Bench &bench)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    applySettings();
    if (bench.setUp) {
        bench.setUp();
    }
    QTemporaryDir temporary;
    // NORLO_BENCH_KEEP names a folder where the filled books outlive the run (the server's
    // is not dropped) and are used again by the next run as they are, upgraded: a fill of ten
    // million rows is paid once while a statement is worked on. Never a run to read goals
    // from after the schema or the fill changed.
    const QString keep = qEnvironmentVariable("NORLO_BENCH_KEEP");
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    QDir().mkpath(folder);
    std::unique_ptr<sql::Engine> pg;
    QList<Book> books;
    try {
        sql::EmbeddedEngine embedded(folder + QStringLiteral("/data"));
        book::buildTemplates(embedded, folder);
        const auto make = [&](sql::Engine &engine, const QString &name) {
            const QString filled =
                QStringLiteral("%1/%2.%3.filled").arg(folder, bench.database, name);
            if (!keep.isEmpty() && QFile::exists(filled) && engine.exists(bench.database)) {
                const QSqlDatabase db =
                    engine.open(bench.database, QStringLiteral("bench_") + name);
                book::migrate(db, book::Schema::Book);
                qInfo("%s: the book kept in %s", qPrintable(name), qPrintable(folder));
                return Book{name, db, &engine, bench.database};
            }
            QFile::remove(filled);
            if (engine.exists(bench.database)) {
                engine.drop(bench.database);
            }
            book::restoreBackup(engine, folder + u'/' + QLatin1String(book::EmptyBookTemplate),
                                bench.database, {}, false);
            const QSqlDatabase db = engine.open(bench.database, QStringLiteral("bench_") + name);
            book::migrate(db, book::Schema::Book);
            QElapsedTimer timer;
            timer.start();
            bench.fill(db);
            qInfo("%s: filled in %lld ms", qPrintable(name), timer.elapsed());
            if (!keep.isEmpty()) {
                QFile marker(filled);
                marker.open(QIODevice::WriteOnly);
            }
            return Book{name, db, &engine, bench.database};
        };
        // Each engine's cases run right after its book is filled, the other's before it is
        // filled: a server still writing out a fill of millions of rows slowed the embedded
        // engine's cases by half.
        const auto runOn = [&](sql::Engine &engine, const QString &name) {
            if (bench.registerForEngine) {
                bench.registerForEngine(engine, name);
            }
            books.append(make(engine, name));
            bench.registerFor(books.last());
            goals::runCases(argc, argv);
            benchmark::ClearRegisteredBenchmarks(); // they hold the connections
        };
        runOn(embedded, QStringLiteral("embedded"));
        const QString server = serverSetting();
        if (!server.isEmpty()) {
            pg = serverEngine(server);
            runOn(*pg, QStringLiteral("server"));
        }
        for (Book &b : books) {
            const QString name = b.db.connectionName();
            b.db.close();
            b.db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
        }
        if (pg && keep.isEmpty()) {
            pg->drop(bench.database);
        }
    } catch (const std::exception &e) {
        goals::failedCases().append(QStringLiteral("the bench's books: ") +
                                    QString::fromUtf8(e.what()));
    }
    return goals::exitCode();
}
} // namespace benchbook
