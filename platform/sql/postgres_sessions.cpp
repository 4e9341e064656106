#include "platform/sql/postgres_engine.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sessions.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace sql {
namespace {

// The libpq connection behind a server connection; null for another driver.
PGconn *serverConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver hands out its PGconn (the metatype knows it by the struct's name).
    const bool isConnection =
        qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0;
    return isConnection ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
}

class PostgresSessions : public Sessions
{
public:
    Session session(const QSqlDatabase &db) const override
    {
        PGconn *connection = serverConnection(db);
        return {connection, connection ? PQbackendPID(connection) : 0};
    }

    bool reopen(QSqlDatabase db) const override { return reopenSession(db); }

    void forgetReached(const QString &connectionName) const override
    {
        forgetReachedDatabase(connectionName);
    }

    bool isReading(const QSqlDatabase &) const override { return false; }

    void declareCursor(const QSqlDatabase &db, const QByteArray &declaration,
                       const QList<std::optional<QByteArray>> &texts) const override
    {
        PGconn *connection = serverConnection(db);
        if (!connection) {
            throw Error(QStringLiteral("没有连接到数据库服务器"), Error::Kind::ConnectionLost);
        }
        QList<const char *> values;
        for (const std::optional<QByteArray> &text : std::as_const(texts)) {
            values.append(text ? text->constData() : nullptr);
        }
        // Bound through libpq: the server has no PREPARE for a cursor. The driver's own
        // statement has been read to its end, so the connection is free.
        PGresult *result = nullptr;
        awaitServer(db, [&] {
            result = PQexecParams(connection, declaration.constData(), int(values.size()), nullptr,
                                  values.constData(), nullptr, nullptr, 0);
        });
        const auto clear = qScopeGuard([result] { PQclear(result); });
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result)
                                                             : PQerrorMessage(connection))
                                        .trimmed();
            const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
            throw Error(QSqlError(QStringLiteral("无法打开列表的游标"), message,
                                  QSqlError::StatementError,
                                  state ? QString::fromLatin1(state) : QString()));
        }
    }
};

} // namespace

const Sessions &postgresSessions()
{
    static const PostgresSessions sessions;
    return sessions;
}

} // namespace sql
