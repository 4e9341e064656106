#include "catalogs/treecode.h"

#include "platform/sql/sql.h"

namespace catalogs {

namespace {

// The serial of a code below parent: its three characters after the parent's, or -1 when they
// are no three digits (a code typed in by hand).
int serialBelow(const QString &code, const QString &parent)
{
    const QString serial = code.mid(parent.size(), 3);
    bool digits = serial.size() == 3;
    for (const QChar c : serial) {
        digits = digits && c >= u'0' && c <= u'9';
    }
    return digits ? serial.toInt() : -1;
}

} // namespace

std::optional<QString> nextTreeCode(const QSqlDatabase &db, const TreeTable &tree,
                                    const QString &parent)
{
    sql::lockForAllocation(db, tree.table);
    // Children and their descendants sort between parent + "000" and parent + "999"; the
    // highest of them starts with the highest child serial, whether or not that child is
    // still there, so the new code is never one that a descendant already implies.
    const QString statement = QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 <= ? "
                                             "ORDER BY %1 DESC")
                                  .arg(sql::quoteName(tree.codeColumn), sql::quoteName(tree.table));
    const QVariantList range{parent + QStringLiteral("000"), parent + QStringLiteral("999")};
    QSqlQuery highest = sql::exec(db, statement + QStringLiteral(" LIMIT 1"), range);
    int serial = highest.next() ? serialBelow(highest.value(0).toString(), parent) : 0;
    if (serial < 0) {
        // Only where codes were typed in by hand: the highest three-digit serial among all.
        QSqlQuery all = sql::exec(db, statement, range);
        while (all.next() && serial < 0) {
            serial = serialBelow(all.value(0).toString(), parent);
        }
        serial = std::max(serial, 0);
    }
    if (serial >= 999) {
        return std::nullopt;
    }
    return parent + QString::number(serial + 1).rightJustified(3, u'0');
}

bool treeCodeExists(const QSqlDatabase &db, const TreeTable &tree, const QString &code)
{
    return sql::exec(db,
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                         .arg(sql::quoteName(tree.table), sql::quoteName(tree.codeColumn)),
                     {code})
        .next();
}

bool hasTreeChildren(const QSqlDatabase &db, const TreeTable &tree, const QString &code)
{
    const QString column = sql::quoteName(tree.codeColumn);
    QVariantList params = sql::prefixBounds(code);
    params.append(code);
    return sql::exec(db,
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 <> ? LIMIT 1")
                         .arg(sql::quoteName(tree.table), sql::beginsWith(column), column),
                     params)
        .next();
}

} // namespace catalogs
