// Reading and writing a table's worth of rows through each engine's own interface, for the tasks
// that go over a whole table (the walk of a book's stock ledger when it is upgraded or rebuilt):
// a field is read without a QVariant made for it, and rows are written with one statement
// prepared once (the embedded engine) or copied in (the server's COPY), where a statement a few
// rows at a time spent most of its time being parsed and sent.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace sql {

// A row of readEach: its fields as the engine holds them.
class BulkRow
{
public:
    virtual ~BulkRow() = default;
    virtual bool isNull(int column) const = 0;
    virtual qint64 toInt(int column) const = 0;
    virtual double toDouble(int column) const = 0;
    // The field's text, UTF-8: a date as yyyy-MM-dd (and its time after a blank).
    virtual QByteArrayView text(int column) const = 0;
    QString toString(int column) const { return QString::fromUtf8(text(column)); }
};

// Calls `row` for every row of the statement, its values bound to its marks, in the order the
// engine gives them. On the server the rows come whole, in one answer awaited like a statement.
void readEach(const QSqlDatabase &db, const QString &statement, const QVariantList &params,
              const std::function<void(const BulkRow &row)> &row);

// The values of a row that writeEach writes, added in the columns' order.
class BulkValues
{
public:
    virtual ~BulkValues() = default;
    virtual void add(qint64 value) = 0;
    virtual void add(double value) = 0;
    // A null text is written as an empty one, as every statement binds it.
    virtual void add(const QString &text) = 0;
    virtual void addNull() = 0;
    void add(int value) { add(qint64(value)); }
    // By its type: text, a number, a date (yyyy-MM-dd), a time (yyyy-MM-dd HH:mm:ss) or null.
    void add(const QVariant &value);
};

// Writes `rows` rows into the table's columns, `fill` adding the values of each: all of them,
// or none where one fails (the caller's transaction ends).
void writeEach(const QSqlDatabase &db, const QString &table, const QStringList &columns,
               qsizetype rows, const std::function<void(qsizetype row, BulkValues &values)> &fill);

// copyRows (sql.h) telling `copied` how many rows of the table are copied now and then as they
// go, and at the end: for a window that shows a long copy as it goes.
void copyRows(const QSqlDatabase &from, const QSqlDatabase &to, const QString &table,
              const std::function<void(qint64 copied)> &copied);

// writeEach of rows given as values, each row's in the columns' order.
void writeAll(const QSqlDatabase &db, const QString &table, const QStringList &columns,
              const QList<QVariantList> &rows);

} // namespace sql
