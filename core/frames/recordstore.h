// Reads and writes the rows of one catalog table by its id column. Every write is one
// transaction of the caller's (sql::Transaction) or of its own.
#pragma once

#include <QList>
#include <QPair>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlDatabase;

namespace frames {

// Column name and value, in the order they are written.
using ColumnValues = QList<QPair<QString, QVariant>>;

class RecordStore
{
public:
    RecordStore(const QString &table, const QString &idColumn);

    // The first row a find procedure returns for the record id, or none.
    static std::optional<QSqlRecord> find(const QSqlDatabase &db, const QString &procedure,
                                          const QVariant &id);

    void insert(const QSqlDatabase &db, const ColumnValues &values) const;
    // The rows in their order, a run of rows with the same columns in few statements.
    void insertMany(const QSqlDatabase &db, const QList<ColumnValues> &rows) const;
    // Rows changed: 0 when the row is gone.
    int update(const QSqlDatabase &db, const QVariant &id, const ColumnValues &values) const;
    int remove(const QSqlDatabase &db, const QVariant &id) const;
    // Whether a row other than exceptId (none: any row) holds the value in the column.
    bool holds(const QSqlDatabase &db, const QString &column, const QVariant &value,
               const QVariant &exceptId = {}) const;

    const QString &table() const { return m_table; }
    const QString &idColumn() const { return m_idColumn; }

private:
    QString m_table;
    QString m_idColumn;
};

} // namespace frames
