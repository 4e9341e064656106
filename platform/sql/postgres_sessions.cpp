#include "platform/sql/postgres_engine.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sessions.h"

#include <QAtomicInt>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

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

// The outcome of the transaction as the server keeps it, asked on the connection check: an
// open transaction's old session is ended first (its COMMIT never reached the server, or
// has not been run yet), so that it ends one way or the other.
std::optional<bool> askOutcome(const QSqlDatabase &check, const QString &serverId, int process)
{
    constexpr int Looks = 40; // some two seconds for an ended session's process to go
    constexpr int LookApartMs = 50;
    for (int look = 0; look < Looks; ++look) {
        const QString status =
            scalar(check, QStringLiteral("SELECT pg_xact_status(CAST(? AS xid8))"), {serverId})
                .toString();
        if (status == QLatin1String("committed")) {
            return true;
        }
        if (status == QLatin1String("aborted")) {
            return false;
        }
        if (status != QLatin1String("in progress")) {
            return std::nullopt; // too old to be known (never so for a moment ago)
        }
        if (look == 0) {
            // Only that session, and only while it still runs that transaction.
            exec(check,
                 QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                "WHERE pid = ? AND backend_xid = xid(CAST(? AS xid8))"),
                 {process, serverId});
        }
        QThread::msleep(LookApartMs);
    }
    return std::nullopt;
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

    // A session stays in the database it reached: a restore ends it and makes another one.
    qint64 bookMark(const QSqlDatabase &db) const override
    {
        return reachedDatabase(db.connectionName());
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

    std::optional<bool> commitOutcome(const QSqlDatabase &db, const QString &serverId,
                                      int process) const override
    {
        static QAtomicInt checks;
        const QString name =
            QStringLiteral("norlo_commit_check_%1").arg(checks.fetchAndAddRelaxed(1));
        std::optional<bool> outcome;
        {
            // A connection as db's (the same server, book, login and bounds), asked at once
            // though the lost call gave the server up.
            QSqlDatabase check = QSqlDatabase::cloneDatabase(db, name);
            tryServerAgain();
            try {
                bool opened = false;
                awaitServer(check, [&] { opened = check.open(); });
                if (opened) {
                    outcome = askOutcome(check, serverId, process);
                }
            } catch (const Error &) {
                // Not reached, or it stopped answering again: not known.
            }
            check.close();
        }
        QSqlDatabase::removeDatabase(name);
        return outcome;
    }
};

} // namespace

const Sessions &postgresSessions()
{
    static const PostgresSessions sessions;
    return sessions;
}

} // namespace sql
