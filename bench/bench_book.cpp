// Numbering and rights on a large book: 1,000,000 document rows over 1,000 days, and 200
// operators with rights under 120 menu keys. Each call is to stay well under a millisecond.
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

constexpr int Days = 1000;
constexpr int DocumentsPerDay = 1000;
constexpr int Operators = 200;
constexpr int MenuKeys = 120;

const QDate FirstDay(2022, 1, 1);

QString dayPrefix(int day)
{
    return QStringLiteral("RN-") + FirstDay.addDays(day).toString(QStringLiteral("yyyyMMdd"));
}

// Runs one prepared statement for many rows inside one transaction.
template <typename Bind>
void insertMany(const QSqlDatabase &db, const QString &statement, int count, Bind bind)
{
    sql::Transaction transaction(db);
    QSqlQuery query(db);
    query.prepare(statement);
    for (int i = 0; i < count; ++i) {
        bind(query, i);
        if (!query.exec()) {
            throw sql::Error(QStringLiteral("insert failed"));
        }
    }
    transaction.commit();
}

QStringList &menuKeys()
{
    static QStringList keys;
    return keys;
}

void makeLargeBook(const QString &folder)
{
    auto engine = std::make_unique<sql::EmbeddedEngine>(folder + QStringLiteral("/data"));
    book::buildTemplates(*engine, folder);
    engine->restore(folder + u'/' + QLatin1String(book::EmptyBookTemplate),
                    QStringLiteral("Dbench"), {}, false);
    sql::setEngine(std::move(engine));
    const QSqlDatabase db = book::openBook(QStringLiteral("Dbench"));

    sql::runScript(db, QStringLiteral("CREATE TABLE T002_BenchA ("
                                      "BenchA_ID INTEGER NOT NULL PRIMARY KEY, "
                                      "BenchA_No {ci_text} NOT NULL UNIQUE, "
                                      "BenchA_Date {date})"));
    insertMany(db, QStringLiteral("INSERT INTO T002_BenchA VALUES (?, ?, ?)"),
               Days * DocumentsPerDay, [](QSqlQuery &q, int i) {
                   const int day = i / DocumentsPerDay;
                   q.bindValue(0, i + 1);
                   q.bindValue(
                       1, dayPrefix(day) +
                              QString::number(i % DocumentsPerDay + 1).rightJustified(4, u'0'));
                   q.bindValue(2, FirstDay.addDays(day).toString(Qt::ISODate));
               });

    QSqlQuery keys = sql::exec(db, QStringLiteral("SELECT Menu_Key FROM T001_MENU"));
    while (keys.next()) {
        menuKeys().append(keys.value(0).toString());
    }
    for (int i = int(menuKeys().size()); i < MenuKeys; ++i) {
        menuKeys().append(QStringLiteral("M099_Extra%1").arg(i));
    }
    insertMany(db,
               QStringLiteral("INSERT INTO T001_UserInfo (user_id, user_no, user_name) "
                              "VALUES (?, ?, ?)"),
               Operators, [](QSqlQuery &q, int i) {
                   q.bindValue(0, i + 1);
                   q.bindValue(1, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
                   q.bindValue(2, QStringLiteral("操作员%1").arg(i + 1));
               });
    insertMany(db, QStringLiteral("INSERT INTO T001_Right VALUES (?, ?, ?)"), Operators * MenuKeys,
               [](QSqlQuery &q, int i) {
                   q.bindValue(0, i / MenuKeys + 1);
                   q.bindValue(1, menuKeys().at(i % MenuKeys));
                   q.bindValue(2,
                               i % 3 ? QStringLiteral("111111111") : QStringLiteral("100000000"));
               });
}

void NextDocumentNo_busyDay(benchmark::State &state)
{
    std::mt19937 random(1);
    for (auto _ : state) {
        const QString no =
            NextDocumentNo(QStringLiteral("T002_BenchA"), QStringLiteral("BenchA_No"),
                           dayPrefix(int(random() % Days)), 4);
        benchmark::DoNotOptimize(no);
    }
}
BENCHMARK(NextDocumentNo_busyDay)->Unit(benchmark::kMicrosecond);

void NextDocumentNo_newDay(benchmark::State &state)
{
    for (auto _ : state) {
        const QString no = NextDocumentNo(QStringLiteral("T002_BenchA"),
                                          QStringLiteral("BenchA_No"), dayPrefix(Days + 1), 4);
        benchmark::DoNotOptimize(no);
    }
}
BENCHMARK(NextDocumentNo_newDay)->Unit(benchmark::kMicrosecond);

void NextId_million(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            NextId(QStringLiteral("T002_BenchA"), QStringLiteral("BenchA_ID")));
    }
}
BENCHMARK(NextId_million)->Unit(benchmark::kMicrosecond);

void HasRight_operators(benchmark::State &state)
{
    std::mt19937 random(2);
    for (auto _ : state) {
        session().currentUserId = int(random() % Operators) + 1;
        const bool granted =
            HasRight(QStringLiteral("F_EDIT"), menuKeys().at(int(random() % MenuKeys)));
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(HasRight_operators)->Unit(benchmark::kMicrosecond);

void CanBrowse_operators(benchmark::State &state)
{
    std::mt19937 random(3);
    for (auto _ : state) {
        const bool granted =
            CanBrowse(int(random() % Operators) + 1, menuKeys().at(int(random() % MenuKeys)));
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(CanBrowse_operators)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    makeLargeBook(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QSqlDatabase::database(QLatin1String(sql::MainConnection), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(sql::MainConnection));
    sql::setEngine(nullptr);
    return 0;
}
