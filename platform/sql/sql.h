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
// the active query, positioned before the first row. Throws Error on failure.
QSqlQuery exec(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// First column of the first row, or a null QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &params = {});

// Runs the account-book procedure NAME (book/procedures/NAME.sql) with its arguments bound in
// order and returns its rows, with the column names the procedure gives.
QSqlQuery callProcedure(const QSqlDatabase &db, const QString &name, const QVariantList &args = {});

// RAII write transaction: commits when told, rolls back when it goes out of scope otherwise.
// On the embedded engine it starts IMMEDIATE, so ids and numbers read inside it are safe from
// a concurrent writer.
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

} // namespace sql
