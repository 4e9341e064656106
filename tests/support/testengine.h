// The engine the account-book tests run on: the embedded engine on a temporary data folder or,
// with NORLO_TEST_ENGINE=pg, the PostgreSQL server that NORLO_TEST_PG names (scripts/test starts
// one of its own). On the server every test starts from an empty server and works as the
// tests' own login, a role that may create databases and is no superuser, as the program's
// login is.
#pragma once

#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <libpq-fe.h>

namespace testengine {

inline constexpr const char *Login = "norlo_test";

inline bool onServer()
{
    return qEnvironmentVariable("NORLO_TEST_ENGINE") == QLatin1String("pg");
}

// The server engine's tests without a server to run on are skipped (scripts/test starts one).
inline bool missingServer()
{
    return onServer() && qEnvironmentVariableIsEmpty("NORLO_TEST_PG");
}

// Drops every database and every role but the admin's and the tests' login.
inline void emptyServer(const sql::PostgresEngine &engine)
{
    const QString name = QStringLiteral("norlo_test_admin");
    {
        QSqlDatabase db = engine.openAsAdmin(QStringLiteral("postgres"), name);
        QSqlQuery databases = sql::exec(db, "SELECT datname FROM pg_database WHERE NOT "
                                            "datistemplate AND datname <> 'postgres'");
        QStringList names;
        while (databases.next()) {
            names.append(databases.value(0).toString());
        }
        for (const QString &database : names) {
            sql::exec(db, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(database));
        }
        QSqlQuery roles = sql::exec(db,
                                    "SELECT rolname FROM pg_roles WHERE rolname NOT LIKE "
                                    "'pg\\_%' AND rolname <> current_user AND rolname <> ?",
                                    {QLatin1String(Login)});
        names.clear();
        while (roles.next()) {
            names.append(roles.value(0).toString());
        }
        for (const QString &role : names) {
            sql::exec(db, QStringLiteral("DROP ROLE \"%1\"").arg(role));
        }
        if (sql::scalar(db, "SELECT 1 FROM pg_roles WHERE rolname = ?", {QLatin1String(Login)})
                .isNull()) {
            sql::exec(db, QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%1'")
                              .arg(QLatin1String(Login)));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A trigger that refuses every delete or insert (event) on a table with a message, as a book
// may refuse a change, on either engine.
inline void refuse(const QSqlDatabase &db, const QString &name, const QString &event,
                   const QString &table, const QString &message)
{
    if (onServer()) {
        sql::exec(db, QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
                          .arg(name, message));
        sql::exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                     "EXECUTE FUNCTION %1()")
                          .arg(name, event, table));
    } else {
        sql::exec(db, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 "
                                     "BEGIN SELECT RAISE(ABORT, '%4'); END")
                          .arg(name, event, table, message));
    }
}

inline void dropRefusal(const QSqlDatabase &db, const QString &name, const QString &table)
{
    sql::exec(db, onServer() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                             : QStringLiteral("DROP TRIGGER %1").arg(name));
}

// A stored date or date and time as the embedded engine gives it ("2024-01-02" or
// "2024-01-02 09:30:00"); the server gives a timestamp, where a date alone is midnight.
inline QString storedText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QDateTime) {
        return value.toString();
    }
    const QDateTime dt = value.toDateTime();
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Drops a role of the current server engine (a login a test has made).
inline void dropRole(const QString &role)
{
    auto *server = dynamic_cast<sql::PostgresEngine *>(&sql::engine());
    const QString name = QStringLiteral("norlo_test_admin");
    {
        QSqlDatabase db = server->openAsAdmin(QStringLiteral("postgres"), name);
        QVERIFY(sql::isValidDatabaseName(role));
        sql::exec(db, QStringLiteral("DROP ROLE \"%1\"").arg(role));
    }
    QSqlDatabase::removeDatabase(name);
}

// Runs statements as the server's admin role, on its maintenance database.
inline void asAdmin(const QStringList &statements, const QVariantList &params = {})
{
    auto engine = sql::makeEngine(qEnvironmentVariable("NORLO_TEST_PG"));
    auto *server = dynamic_cast<sql::PostgresEngine *>(engine.get());
    const QString name = QStringLiteral("norlo_test_as_admin");
    {
        QSqlDatabase db = server->openAsAdmin(QStringLiteral("postgres"), name);
        for (const QString &statement : statements) {
            sql::exec(db, statement, statement.contains(u'?') ? params : QVariantList());
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// The server ends every session on the database, as its restart does.
inline void endSessions(const QString &database)
{
    asAdmin({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE datname = ? AND pid <> pg_backend_pid()")},
            {database});
}

// Another computer restores the database: its sessions end and another database of the tests'
// login, holding the same rows, takes its name.
inline void replaceAsAnotherComputer(const QString &database)
{
    endSessions(database);
    const QString old = database + QStringLiteral("_replaced");
    asAdmin({QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(database, old),
             QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" OWNER %3")
                 .arg(database, old, QLatin1String(Login)),
             QStringLiteral("DROP DATABASE \"%1\"").arg(old)});
}

// Kept copies of restored books on the server, for this test process: a fixture's book is made
// as a copy of one (CREATE DATABASE ... TEMPLATE), a fraction of the time of a restore, which on
// the server imports the backup table by table. A kept copy is a database the server marks as a
// template and that admits no connection: the program's listing, its tidy-up of unlisted and
// half-done books and emptyServer() pass over templates, so no test sees it, and the server
// copies only a database no session is in. Copies left by earlier processes are dropped before
// the first one of this process is made.
namespace kept {

inline constexpr const char *Prefix = "norlo_kept_";

struct Copies
{
    QHash<QString, QString> names; // by key(): the kept database
    QSet<QString> swept;           // servers the earlier processes' copies were dropped from
    int made = 0;
};

inline Copies &copies()
{
    static Copies all;
    return all;
}

inline sql::PostgresEngine *serverEngine()
{
    return onServer() ? dynamic_cast<sql::PostgresEngine *>(&sql::engine()) : nullptr;
}

inline QString serverOf(const sql::PostgresEngine &engine)
{
    return engine.server().host + u':' + QString::number(engine.server().port);
}

// What a restore's result depends on: the server, the backup's bytes and what the database is
// restored as (a book, or the system database).
inline QString key(const QString &file, const QString &kind)
{
    sql::PostgresEngine *engine = serverEngine();
    QFile backup(file);
    if (!engine || !backup.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray digest = QCryptographicHash::hash(backup.readAll(), QCryptographicHash::Sha1);
    return serverOf(*engine) + u'|' + kind + u'|' + QString::fromLatin1(digest.toHex());
}

template <typename Work> void asAdmin(const sql::PostgresEngine &engine, Work work)
{
    const QString name = QStringLiteral("norlo_test_kept");
    {
        QSqlDatabase db = engine.openAsAdmin(QStringLiteral("postgres"), name);
        work(db);
    }
    QSqlDatabase::removeDatabase(name);
}

// The owner of a database of the server; empty when there is none.
inline QString ownerOf(const QSqlDatabase &db, const QString &database)
{
    return sql::scalar(db, "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?",
                       {database})
        .toString();
}

// Keeps a copy of the database just restored, no session in it yet, under key.
inline void keep(const QString &key, const QString &database)
{
    sql::PostgresEngine *engine = serverEngine();
    if (!engine || key.isEmpty() || copies().names.contains(key)) {
        return;
    }
    Copies &all = copies();
    const QString name = QStringLiteral("%1%2_%3")
                             .arg(QLatin1String(Prefix))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++all.made);
    asAdmin(*engine, [&](const QSqlDatabase &db) {
        if (!all.swept.contains(serverOf(*engine))) {
            QSqlQuery left = sql::exec(db,
                                       "SELECT datname FROM pg_database WHERE "
                                       "starts_with(datname, ?)",
                                       {QLatin1String(Prefix)});
            QStringList names;
            while (left.next()) {
                names.append(left.value(0).toString());
            }
            for (const QString &old : std::as_const(names)) {
                if (!all.names.values().contains(old)) {
                    sql::exec(db,
                              QStringLiteral("ALTER DATABASE \"%1\" IS_TEMPLATE false").arg(old));
                    sql::exec(db, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(old));
                }
            }
            all.swept.insert(serverOf(*engine));
        }
        // Only the tests' login's: emptyServer() drops every other role, which could not go
        // while it owned a kept copy.
        if (ownerOf(db, database) != QLatin1String(Login)) {
            return;
        }
        sql::exec(db, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" OWNER \"%3\"")
                          .arg(name, database, QLatin1String(Login)));
        sql::exec(db, QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS false "
                                     "IS_TEMPLATE true")
                          .arg(name));
        all.names.insert(key, name);
    });
}

// Makes database, which must not exist, as a copy of the one kept under key, with its owner;
// false when none is kept there (the server the copy was kept on has gone).
inline bool copy(const QString &key, const QString &database)
{
    sql::PostgresEngine *engine = serverEngine();
    const QString name = copies().names.value(key);
    if (!engine || name.isEmpty()) {
        return false;
    }
    bool made = false;
    asAdmin(*engine, [&](const QSqlDatabase &db) {
        const QString owner = ownerOf(db, name);
        if (owner.isEmpty()) {
            return;
        }
        sql::exec(db, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\" OWNER \"%3\"")
                          .arg(database, name, owner));
        made = true;
    });
    if (!made) {
        copies().names.remove(key);
    }
    return made;
}

// Drops a copy that is not what a restore would give after all.
inline void discard(const QString &database)
{
    if (sql::PostgresEngine *engine = serverEngine()) {
        asAdmin(*engine, [&](const QSqlDatabase &db) {
            sql::exec(db, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(database));
        });
    }
}

} // namespace kept

// A fresh engine: the embedded one on dataFolder, or the emptied server.
inline std::unique_ptr<sql::Engine> make(const QString &dataFolder)
{
    if (!onServer()) {
        return std::make_unique<sql::EmbeddedEngine>(dataFolder);
    }
    auto engine = sql::makeEngine(qEnvironmentVariable("NORLO_TEST_PG"));
    auto *server = dynamic_cast<sql::PostgresEngine *>(engine.get());
    if (!server) {
        qFatal("NORLO_TEST_PG names no PostgreSQL server");
    }
    emptyServer(*server);
    server->setLogin(QLatin1String(Login), QLatin1String(Login));
    return engine;
}

// The engine the next start of the program makes on the same data folder or server: nothing
// is emptied, and what the last one left half-done is found there. A next start comes after the
// stopped program's sessions have ended; a task stopped in this process closed its connection,
// but on a busy machine the server may still be ending its session, which keeps the tidy-up
// from dropping that work database. So the start waits for them (at most half a minute).
inline std::unique_ptr<sql::Engine> restart(const QString &dataFolder)
{
    if (!onServer()) {
        return std::make_unique<sql::EmbeddedEngine>(dataFolder);
    }
    auto engine = sql::makeEngine(qEnvironmentVariable("NORLO_TEST_PG"));
    auto *server = dynamic_cast<sql::PostgresEngine *>(engine.get());
    const QString name = QStringLiteral("norlo_test_restart");
    {
        QSqlDatabase db = server->openAsAdmin(QStringLiteral("postgres"), name);
        for (int waited = 0; waited < 30000; waited += 50) {
            QSqlQuery q = sql::exec(db, "SELECT count(*) FROM pg_stat_activity "
                                        "WHERE strpos(datname, '$') > 0");
            if (!q.next() || q.value(0).toInt() == 0) {
                break;
            }
            QTest::qSleep(50);
        }
    }
    QSqlDatabase::removeDatabase(name);
    engine->setLogin(QLatin1String(Login), QLatin1String(Login));
    return engine;
}

// The engines' work databases left behind (names with a '$'): files of the data folder and of
// the folders given, or databases of the server.
inline QStringList leftovers(const QString &dataFolder, const QStringList &folders = {})
{
    QStringList found;
    if (!onServer()) {
        const QStringList all = QStringList(folders) << dataFolder;
        for (const QString &folder : all) {
            for (const QString &name : QDir(folder).entryList(QDir::Files)) {
                if (name.contains(u'$')) {
                    found.append(name);
                }
            }
        }
        return found;
    }
    auto engine = sql::makeEngine(qEnvironmentVariable("NORLO_TEST_PG"));
    auto *server = dynamic_cast<sql::PostgresEngine *>(engine.get());
    const QString name = QStringLiteral("norlo_test_leftovers");
    {
        QSqlDatabase db = server->openAsAdmin(QStringLiteral("postgres"), name);
        QSqlQuery q =
            sql::exec(db, "SELECT datname FROM pg_database WHERE strpos(datname, '$') > 0");
        while (q.next()) {
            found.append(q.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

// Another program that has a database open, as long as it lives: a program of this computer
// with its own engine on the same data folder, or a session of another computer on the server.
class OtherProgram
{
public:
    OtherProgram(const QString &dataFolder, const QString &database)
    {
        if (!onServer()) {
            m_engine = std::make_unique<sql::EmbeddedEngine>(dataFolder);
            m_connection = std::make_unique<sql::ScopedConnection>(database, *m_engine);
            return;
        }
        const auto server = sql::PostgresServer::parse(qEnvironmentVariable("NORLO_TEST_PG"));
        const QByteArray info = QString("host=%1 port=%2 dbname=%3 user=%4 password=%4")
                                    .arg(server->host)
                                    .arg(server->port)
                                    .arg(database, QLatin1String(Login))
                                    .toUtf8();
        m_session = PQconnectdb(info.constData());
    }
    ~OtherProgram()
    {
        m_connection.reset();
        m_engine.reset();
        if (m_session) {
            PQfinish(m_session);
        }
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Its connection still works.
    bool works() const
    {
        if (m_connection) {
            return m_connection->db().isOpen();
        }
        PGresult *r = PQexec(m_session, "SELECT 1");
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
        return ok;
    }

private:
    std::unique_ptr<sql::EmbeddedEngine> m_engine;
    std::unique_ptr<sql::ScopedConnection> m_connection;
    PGconn *m_session = nullptr;
};

} // namespace testengine
