// What the files of the neutral SQL layer share: values as the engines take them, running a
// statement on a connection, the server's prepared statements, and the list readers.
#pragma once

#include "platform/sql/serverwait.h"
#include "platform/sql/sessions.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace sql {

bool isSqlite(const QSqlDatabase &db);

// Values the embedded engine stores as text: dates in ISO form, so that they compare as dates.
QVariant bindable(const QSqlDatabase &db, const QVariant &value);

// Qt's own test of a value that the driver writes as NULL.
bool isNullValue(const QVariant &value);

// Qt prepares a statement with values on the server for every call and deallocates it again:
// three round trips where one does. Here each statement text is prepared once per session of
// a connection (PREPARE norlo_sN) and run with its values in one round trip (EXECUTE), the
// values written by the driver exactly as Qt writes them for its own EXECUTE.
struct ServerStatements
{
    Session session;               // a connection closed and opened again starts afresh
    QHash<QString, QString> names; // statement text -> prepared name
    int next = 0;
};

// The statements prepared on this connection's present session.
ServerStatements &statementsOf(const QSqlDatabase &db);

// A blocking call on a connection: on the server it is awaited without freezing the program
// (serverwait.h); on the embedded engine it runs as it is.
template <typename Call> bool onConnection(const QSqlDatabase &db, Call call)
{
    bool ok = false;
    if (isServer(db)) {
        awaitServer(db, [&] { ok = call(); });
    } else {
        ok = call();
    }
    return ok;
}

// The error of a statement that failed, its query emptied. A server session that ends sends its
// error before it closes, and the driver reads on for the rest of the answer when the query
// lets go of it: on the server that read is awaited like the statement.
QSqlError failureOf(const QSqlDatabase &db, QSqlQuery &query);

QSqlQuery runPlain(const QSqlDatabase &db, const QString &statement);

// Another statement is about to run on the connection: a list's cursor open on it ends.
void endOpenCursor(const QSqlDatabase &db);

// How much of an embedded book's file a connection maps (reads by mapped memory, not by calls).
constexpr qint64 MappedBytes = 268435456;

// The connection a list of `db` reads on: a reader that is free, else `db` itself.
QSqlDatabase readerFor(const QSqlDatabase &db);
// The connection a list of one statement read as `reading` says reads on: while lists are read
// together (ReadingTogether), the reader they share; else readerFor.
QSqlDatabase listReaderFor(const QSqlDatabase &db, Reading reading);

// The rows of a statement on that connection, read on the server as `reading` says outside a
// transaction.
QSqlQuery openRowsOn(const QSqlDatabase &db, const QString &statement, const QVariantList &params,
                     Reading reading);

} // namespace sql
