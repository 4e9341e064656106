// The engine the account-book tests run on: the embedded engine on a temporary data folder or,
// with NORLO_TEST_ENGINE=pg, the PostgreSQL server that NORLO_TEST_PG names (scripts/test starts
// one of its own). On the server every test starts from an empty server and works as the
// tests' own login, a role that may create databases and is no superuser, as the program's
// login is.
#pragma once

#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/sql.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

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

} // namespace testengine
