// The rows of the book benchmarks: a document table of days x documentsPerDay numbered
// "RN-" + date + serial, operators, and their rights under menuKeys keys (the book's menu
// entries, then made-up ones). The same rows on either engine.
#pragma once

#include "book/book.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

// Runs the benchmarks that registerFor registers for each book makeBook makes: one on the
// embedded engine and, when NORLO_BENCH_PG (or NORLO_TEST_PG) names a server, one there, both
// from the templates built into a temporary folder. The books are closed, and the server's
// dropped, at the end. Book has name and db members.
// Reads every row of a result as a window would, counting them.
inline void readAll(benchmark::State &state, QSqlQuery rows)
{
    int n = 0;
    while (rows.next()) {
        benchmark::DoNotOptimize(rows.value(1));
        ++n;
    }
    state.counters["rows"] = n;
}

// Reads the first screen of a list's rows, as its window shows them first.
inline void readFirstScreen(benchmark::State &state, QSqlQuery rows, int screen)
{
    int n = 0;
    while (n < screen && rows.next()) {
        benchmark::DoNotOptimize(rows.value(1));
        ++n;
    }
    state.counters["rows"] = n;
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

template <typename Book, typename MakeBook, typename RegisterFor>
int runOnBothEngines(int argc, char **argv, const QString &database, MakeBook makeBook,
                     RegisterFor registerFor)
{
    QTemporaryDir folder;
    sql::EmbeddedEngine embedded(folder.filePath(QStringLiteral("data")));
    book::buildTemplates(embedded, folder.path());
    const auto make = [&](sql::Engine &engine, const QString &name) {
        if (engine.exists(database)) {
            engine.drop(database);
        }
        book::restoreBackup(engine, folder.path() + u'/' + QLatin1String(book::EmptyBookTemplate),
                            database, {}, false);
        const QSqlDatabase db = engine.open(database, QStringLiteral("bench_") + name);
        book::migrate(db, book::Schema::Book);
        return makeBook(name, db);
    };
    QList<Book> books{make(embedded, QStringLiteral("embedded"))};
    const QString server = serverSetting();
    std::unique_ptr<sql::Engine> pg;
    if (!server.isEmpty()) {
        pg = serverEngine(server);
        books.append(make(*pg, QStringLiteral("server")));
    }
    for (const Book &b : books) {
        registerFor(b);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchmark::ClearRegisteredBenchmarks(); // they hold the connections
    for (Book &b : books) {
        const QString name = b.db.connectionName();
        b.db.close();
        b.db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    if (pg) {
        pg->drop(database);
    }
    return 0;
}

} // namespace benchbook
