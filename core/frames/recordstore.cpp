/*
 * Builds and runs the SQL for the rows of a table given by name: names are checked by identifier
 * and spliced into the statement text, while values travel as bound parameters. The constructor
 * checks the table and id column once; the methods that are handed further column names check
 * those on each call. Nothing is kept between calls but the two names, so the connection, and any
 * transaction around several calls, belongs to the caller.
 */
#include "core/frames/recordstore.h"

#include "platform/sql/sql.h"

#include <QStringList>

namespace frames {
namespace {

// Table and column names come from the windows' own values, never from what users type; they
// are checked all the same, and spliced unquoted so that they compare without case on both
// engines.
QString identifier(const QString &name)
{
    // A refused name throws while the statement is still being put together, so insert, update and
    // holds have sent nothing by then.
    if (!sql::isValidDatabaseName(name)) {
        throw sql::Error(QStringLiteral("名称不正确: %1").arg(name));
    }
    return name;
}

} // namespace

RecordStore::RecordStore(const QString &table, const QString &idColumn)
    : m_table(identifier(table)), m_idColumn(identifier(idColumn))
{
}

std::optional<QSqlRecord> RecordStore::find(const QSqlDatabase &db, const QString &procedure,
                                            const QVariant &id)
{
    QSqlQuery rows = sql::callProcedure(db, procedure, {id});
    if (!rows.next()) {
        return std::nullopt;
    }
    return rows.record();
}

void RecordStore::insert(const QSqlDatabase &db, const ColumnValues &values) const
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto &[column, value] : values) {
        columns.append(identifier(column));
        marks.append(QStringLiteral("?"));
        params.append(value);
    }
    sql::exec(db,
              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(m_table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
              params);
}

void RecordStore::insertMany(const QSqlDatabase &db, const QList<ColumnValues> &rows) const
{
    QStringList columns;
    QList<QVariantList> run;
    for (const ColumnValues &row : rows) {
        QStringList rowColumns;
        QVariantList values;
        for (const auto &[column, value] : row) {
            rowColumns.append(identifier(column));
            values.append(value);
        }
        // A change of columns closes the run: rows with columns (a, b), (a, b), (a), (a, b) go out
        // as three insertRows calls, in their order. The order of columns counts too, so (b, a)
        // starts a new run. The first row finds the run empty and sends nothing.
        if (rowColumns != columns && !run.isEmpty()) {
            sql::insertRows(db, m_table, columns, run);
            run.clear();
        }
        columns = rowColumns;
        run.append(values);
    }
    if (!run.isEmpty()) {
        sql::insertRows(db, m_table, columns, run);
    }
}

int RecordStore::update(const QSqlDatabase &db, const QVariant &id,
                        const ColumnValues &values) const
{
    QStringList assignments;
    QVariantList params;
    for (const auto &[column, value] : values) {
        assignments.append(identifier(column) + QStringLiteral(" = ?"));
        params.append(value);
    }
    // The id goes last because the mark in WHERE follows those in SET.
    params.append(id);
    QSqlQuery query =
        sql::exec(db,
                  QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(m_table, assignments.join(QLatin1String(", ")), m_idColumn),
                  params);
    return query.numRowsAffected();
}

int RecordStore::remove(const QSqlDatabase &db, const QVariant &id) const
{
    QSqlQuery query =
        sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_idColumn), {id});
    return query.numRowsAffected();
}

bool RecordStore::holds(const QSqlDatabase &db, const QString &column, const QVariant &value,
                        const QVariant &exceptId) const
{
    QString statement =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_table, identifier(column));
    QVariantList params{value};
    // An invalid QVariant, the default, leaves the exception out, so every row of the table
    // counts.
    if (exceptId.isValid()) {
        statement += QStringLiteral(" AND %1 <> ?").arg(m_idColumn);
        params.append(exceptId);
    }
    return sql::exec(db, statement + QStringLiteral(" LIMIT 1"), params).next();
}

} // namespace frames
