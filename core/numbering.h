// Record ids and document numbers, as every edit and document window takes them. Ids and
// numbers that are written are taken inside the caller's write transaction (sql::Transaction),
// where no other writer can take them too.
#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Ids are never given twice: the next id of a table is one past the largest it was ever given
// (kept in TId_Mark, raised by every take) or holds, whichever is larger, so an id freed by a
// delete stays free, and a line that names a document or a line by its id names that one and
// no other. Taking an id raises the mark at once, inside the caller's transaction: the caller
// stores its row straight after, and an id taken in a transaction undone may be taken again.
qint64 nextId(const QString &table, const QString &idColumn);
qint64 nextId(const QSqlDatabase &db, const QString &table, const QString &idColumn);
// A run of ids of a table taken at once (the lines of a document, numbered one after the
// other): the first of them; with count 0 none is taken and the next is returned.
qint64 nextIds(const QSqlDatabase &db, const QString &table, const QString &idColumn, qint64 count);
// A document's header ids and line ids, taken together: one round trip where a save would
// take two.
struct NextIds
{
    qint64 header = 1;
    qint64 line = 1;
};
NextIds nextIds(const QSqlDatabase &db, const QString &headerTable, const QString &headerId,
                const QString &lineTable, const QString &lineId, qint64 lineCount,
                qint64 headerCount = 1);

// prefix + the serial after the numerically largest serial of that prefix, at least digits
// wide ("P0013" after "P0012"; "P10001" after "P10000"). With an empty prefix the column is an
// id column and the result its largest value plus one, zero-filled.
QString nextDocumentNo(const QString &table, const QString &numberColumn, const QString &prefix,
                       int digits);
QString nextDocumentNo(const QSqlDatabase &db, const QString &table, const QString &numberColumn,
                       const QString &prefix, int digits);
// The next `count` such numbers, in order, taken together (inside the saving transaction: the
// serials past the digits are kept taken for the next save, or undone with this one).
QStringList nextDocumentNumbers(const QSqlDatabase &db, const QString &table,
                                const QString &numberColumn, const QString &prefix, int digits,
                                qint64 count);
