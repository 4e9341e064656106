// The engine's side of a connection: what the statements, the list readers and the cursors ask
// of a session beyond what Qt's driver tells. One implementation per engine, chosen by the
// connection's driver, since a server program opens embedded files as well.
#pragma once

#include "platform/sql/sql.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace sql {

// Which session a connection has now: a connection closed and opened again is another one.
struct Session
{
    const void *handle = nullptr; // the engine's connection; null where the engine tells none
    int process = 0;              // the server process behind it

    friend bool operator==(const Session &, const Session &) = default;
};

class Sessions
{
public:
    virtual ~Sessions() = default;

    virtual Session session(const QSqlDatabase &db) const = 0;
    // Opens the connection (again), set up as the engine sets up its connections; true when
    // its name now reaches another database than before (a restore replaced it). Throws Error.
    virtual bool reopen(QSqlDatabase db) const = 0;
    // Forgets which database the connection reached: its next reopening tells no replacement.
    virtual void forgetReached(const QString &connectionName) const = 0;
    // What tells the book the connection reaches now from the one a restore put under its name:
    // the server's number for the database (a restore makes another one), the embedded file's
    // mark that its restores set anew.
    virtual qint64 bookMark(const QSqlDatabase &db) const = 0;
    // Whether a statement on the connection was stepped but not read to its end.
    virtual bool isReading(const QSqlDatabase &db) const = 0;
    // Declares a cursor in the connection's open transaction, its values bound as text (null
    // for NULL). Throws Error.
    virtual void declareCursor(const QSqlDatabase &db, const QByteArray &declaration,
                               const QList<std::optional<QByteArray>> &values) const = 0;
    // What became of the transaction `serverId` of server process `process`, whose COMMIT was
    // sent on db and not answered: asked on a new connection, the old session ended first
    // where the transaction is still open on it (so it can commit no more). True when it was
    // committed, false when not, none when the server cannot be asked.
    virtual std::optional<bool> commitOutcome(const QSqlDatabase &db, const QString &serverId,
                                              int process) const = 0;
};

const Sessions &postgresSessions();
const Sessions &embeddedSessions();

inline const Sessions &sessionsOf(const QSqlDatabase &db)
{
    return isServer(db) ? postgresSessions() : embeddedSessions();
}

} // namespace sql
