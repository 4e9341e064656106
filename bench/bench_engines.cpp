// The two engines side by side on the same data: 100,000 documents over 100 days and 200
// operators with rights under 120 menu keys, made alike in a book of the embedded engine and
// in a book of the PostgreSQL server that NORLO_BENCH_PG (or NORLO_TEST_PG) names, e.g.
//   NORLO_BENCH_PG=postgresql://postgres@127.0.0.1:5432 build/bench/bench_engines
// The server's book is dropped again at the end. Without a server only the embedded engine runs.
#include "book/book.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/session.h"
#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int Days = 100;
constexpr int DocumentsPerDay = 1000;
constexpr int Operators = 200;
constexpr int MenuKeys = 120;
const char BenchBook[] = "Dbench_engines";
const QDate FirstDay(2024, 1, 1);

QString dayPrefix(int day)
{
    return QStringLiteral("RN-") + FirstDay.addDays(day).toString(QStringLiteral("yyyyMMdd"));
}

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

QStringList menuKeys(const QSqlDatabase &db)
{
    QStringList keys;
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT Menu_Key FROM T001_MENU ORDER BY Menu_id"));
    while (q.next()) {
        keys.append(q.value(0).toString());
    }
    for (int i = int(keys.size()); i < MenuKeys; ++i) {
        keys.append(QStringLiteral("M099_Extra%1").arg(i));
    }
    return keys.mid(0, MenuKeys);
}

// The same rows in the book of either engine.
void fill(const QSqlDatabase &db)
{
    sql::runScript(db, QStringLiteral("CREATE TABLE T002_BenchA ("
                                      "BenchA_ID INTEGER NOT NULL PRIMARY KEY, "
                                      "BenchA_No {ci_text} NOT NULL UNIQUE, "
                                      "BenchA_Date {date})"));
    insertMany(db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?, ?)"),
               Days * DocumentsPerDay, [](QSqlQuery &q, int i) {
                   const int day = i / DocumentsPerDay;
                   q.bindValue(0, i + 1);
                   q.bindValue(1, dayPrefix(day) + QString::number(i % DocumentsPerDay + 1)
                                                       .rightJustified(4, u'0'));
                   q.bindValue(2, FirstDay.addDays(day).toString(Qt::ISODate));
               });
    insertMany(db,
               QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                              "VALUES (?, ?, ?)"),
               Operators, [](QSqlQuery &q, int i) {
                   q.bindValue(0, i + 1);
                   q.bindValue(1, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
                   q.bindValue(2, QStringLiteral("操作员%1").arg(i + 1));
               });
    const QStringList keys = menuKeys(db);
    insertMany(db, QStringLiteral("INSERT INTO T001_Right VALUES (?, ?, ?)"), Operators * MenuKeys,
               [&](QSqlQuery &q, int i) {
                   q.bindValue(0, i / MenuKeys + 1);
                   q.bindValue(1, keys.at(i % MenuKeys));
                   q.bindValue(2,
                               i % 3 ? QStringLiteral("111111111") : QStringLiteral("100000000"));
               });
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE"));
    }
}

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
                const QString no = NextDocumentNo(book.db, QStringLiteral("T002_BenchA"),
                                                  QStringLiteral("BenchA_No"),
                                                  dayPrefix(int(random() % Days)), 4);
                benchmark::DoNotOptimize(no);
            }
        })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("NextDocumentNo_proposal/" + book.name).toStdString().c_str(),
        [book](benchmark::State &state) {
            std::mt19937 random(1);
            for (auto _ : state) {
                const QString no = NextDocumentNo(book.db, QStringLiteral("T002_BenchA"),
                                                  QStringLiteral("BenchA_No"),
                                                  dayPrefix(int(random() % Days)), 4);
                benchmark::DoNotOptimize(no);
            }
        })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("HasRight/" + book.name).toStdString().c_str(),
        [book](benchmark::State &state) {
            std::mt19937 random(2);
            for (auto _ : state) {
                session().currentUserId = int(random() % Operators) + 1;
                const bool granted = HasRight(book.db, QStringLiteral("F_EDIT"),
                                              book.keys.at(int(random() % MenuKeys)));
                benchmark::DoNotOptimize(granted);
            }
        })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("P001_UserRights_list/" + book.name).toStdString().c_str(),
        [book](benchmark::State &state) {
            std::mt19937 random(3);
            for (auto _ : state) {
                QSqlQuery rows = sql::callProcedure(book.db, QStringLiteral("P001_UserRights"),
                                                    {int(random() % Operators) + 1});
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

Book makeBook(sql::Engine &engine, const QString &templates, const QString &name)
{
    if (engine.exists(QLatin1String(BenchBook))) {
        engine.drop(QLatin1String(BenchBook));
    }
    book::restoreBackup(engine, templates + u'/' + QLatin1String(book::EmptyBookTemplate),
                        QLatin1String(BenchBook), {}, false);
    Book b{name, engine.open(QLatin1String(BenchBook), QStringLiteral("bench_") + name), {}};
    book::migrate(b.db, book::Schema::Book);
    fill(b.db);
    b.keys = menuKeys(b.db);
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    sql::EmbeddedEngine embedded(folder.filePath(QStringLiteral("data")));
    book::buildTemplates(embedded, folder.path());
    session().currentUserNo = QStringLiteral("bench"); // an operator, not the super user

    QList<Book> books{makeBook(embedded, folder.path(), QStringLiteral("embedded"))};
    QString server = qEnvironmentVariable("NORLO_BENCH_PG");
    if (server.isEmpty()) {
        server = qEnvironmentVariable("NORLO_TEST_PG");
    }
    std::unique_ptr<sql::Engine> pg;
    if (!server.isEmpty()) {
        pg = sql::makeEngine(server);
        books.append(makeBook(*pg, folder.path(), QStringLiteral("server")));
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
        pg->drop(QLatin1String(BenchBook));
    }
    return 0;
}
