// The SQL layer: connections, queries with bound parameters, transactions and procedures of
// the account book, over QtSql. Two engines stand behind it: the embedded one (SQLite files in
// a data folder) and the server one (PostgreSQL). Windows never use QtSql directly for
// anything this layer offers.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace sql {

// A failed statement or connection. what() is UTF-8; message() the database's own text.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Connection names used across the system.
inline constexpr const char *MainConnection = "MainConnection";

// The one connection to the chosen account book (opened by the connection window).
QSqlDatabase mainConnection();

// Runs a statement with every value bound in order (positional '?' placeholders) and returns
// the active query, positioned before the first row. Throws Error on failure. A QDate or
// QDateTime is bound as ISO text on the embedded engine; a null QString binds as an empty text
// (pass QVariant() for NULL).
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// First column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// Runs the account-book procedure NAME (book/procedures/NAME.sql) with its arguments bound in
// order and returns its rows, with the column names the procedure gives. In the file the
// arguments are written :1, :2 ... (each may appear more than once); a procedure of several
// statements returns the rows of its last one.
QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args = {});

// RAII write transaction: commits when told, rolls back when it goes out of scope otherwise.
// On the embedded engine it starts IMMEDIATE, so ids and numbers read inside it are safe from
// a concurrent writer. Opened inside another transaction of the same connection it is a
// savepoint: its rollback undoes only its own work.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

// A database name that may be spliced into a statement: letters, digits and underscore.
bool isValidDatabaseName(const QString &name);

// A database, table or column name quoted for splicing into a statement; throws Error unless
// the name passes isValidDatabaseName. Names typed by users never reach this: they are bound.
QString quoteName(const QString &name);

// True while a Transaction of this thread is open on the connection.
bool inTransaction(const QSqlDatabase &db);

// The statements of a script, split at semicolons outside quotes and comments.
QStringList splitStatements(const QString &script);

// Replaces the engine tokens of book SQL text ({ci_text}, {datetime}, {date}, {blob},
// {auto_id}) by the column types of the connection's engine, so one text serves both.
QString translate(const QSqlDatabase &db, const QString &text);

// Runs every statement of a script (translated first), in order.
void runScript(const QSqlDatabase &db, const QString &script);

class Engine;

// An SQLite file opened as it is, not as a database of the engine (the local settings store,
// the files the embedded engine copies).
struct SqliteFile
{
    QString path;
};

// A connection opened for one task (the system database for the chooser, a second book) and
// removed when it goes out of scope.
class ScopedConnection
{
public:
    // A database of the current engine, or of the engine given.
    explicit ScopedConnection(const QString &database);
    ScopedConnection(const QString &database, Engine &engine);
    explicit ScopedConnection(const SqliteFile &file);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }
    QString name() const { return m_name; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace sql
