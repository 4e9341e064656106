// Record ids and document numbers, as every edit and document window takes them. Ids and
// numbers that are written are taken inside the caller's write transaction (sql::Transaction),
// where no other writer can take them too.
#pragma once

#include <QString>

class QSqlDatabase;

// The table's largest id plus one, 1 for an empty table.
qint64 nextId(const QString &table, const QString &idColumn);
qint64 nextId(const QSqlDatabase &db, const QString &table, const QString &idColumn);
// A document's next header id and next line id, asked together: one round trip where a save
// would take two.
struct NextIds
{
    qint64 header = 1;
    qint64 line = 1;
};
NextIds nextIds(const QSqlDatabase &db, const QString &headerTable, const QString &headerId,
                const QString &lineTable, const QString &lineId);

// prefix + the serial after the numerically largest serial of that prefix, at least digits
// wide ("P0013" after "P0012"; "P10001" after "P10000"). With an empty prefix the column is an
// id column and the result its largest value plus one, zero-filled.
QString nextDocumentNo(const QString &table, const QString &numberColumn, const QString &prefix,
                       int digits);
QString nextDocumentNo(const QSqlDatabase &db, const QString &table, const QString &numberColumn,
                       const QString &prefix, int digits);
