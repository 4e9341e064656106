/*
 * Keeps a log of cost changes in T005_DocumentCost, where each save's rows share one sequence
 * number above all those stored. That number decides what an undo gets back: for each goods, only
 * a row with no higher number counts. None of the functions opens a transaction, so their
 * statements belong to the caller's.
 */
#include "core/stock/documentcosts.h"

#include "platform/sql/sql.h"

#include <QStringList>

namespace stock {

void recordDocumentCosts(const QSqlDatabase &db, const QString &kind, const QString &number,
                         const QList<CostChange> &changes)
{
    if (changes.isEmpty()) {
        return;
    }
    // One number for the whole save: the goods rows are locked, so no other save of these
    // goods records between this one's reading and writing it.
    const qint64 seq = sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Cost_Seq), 0) + 1 FROM "
                                                      "T005_DocumentCost"))
                           .toLongLong();
    // The embedded engine parses each statement anew, slower with the square of its marks.
    const qsizetype PerStatement = sql::isServer(db) ? 64 : 20;
    // With 45 changes on the embedded engine the parts hold 20, 20 and 5: mid() cuts the last one
    // short, and the marks are built from its real size.
    for (qsizetype first = 0; first < changes.size(); first += PerStatement) {
        const QList<CostChange> part = changes.mid(first, PerStatement);
        QVariantList params;
        for (const CostChange &change : part) {
            // Six values per change, in the order of the column list below.
            params << kind << number << change.goodsId << seq << change.before << change.after;
        }
        sql::exec(db,
                  QStringLiteral("INSERT INTO T005_DocumentCost (Cost_Kind, Cost_No, Goods_ID, "
                                 "Cost_Seq, Cost_Before, Cost_After) VALUES %1")
                      .arg(QStringList(part.size(), QStringLiteral("(?, ?, ?, ?, ?, ?)"))
                               .join(QLatin1String(", "))),
                  params);
    }
}

// The later row may be of any kind or number. If A recorded a goods under 5 and B under 6, A gets
// nothing for it until B's rows are deleted; A's other goods still come back.
QList<CostChange> documentCostsToRestore(const QSqlDatabase &db, const QString &kind,
                                         const QString &number)
{
    QSqlQuery rows = sql::exec(
        db,
        QStringLiteral("SELECT c.Goods_ID, c.Cost_Before, c.Cost_After FROM T005_DocumentCost c "
                       "WHERE c.Cost_Kind = ? AND c.Cost_No = ? AND NOT EXISTS (SELECT 1 FROM "
                       "T005_DocumentCost o WHERE o.Goods_ID = c.Goods_ID "
                       "AND o.Cost_Seq > c.Cost_Seq)"),
        {kind, number});
    QList<CostChange> changes;
    while (rows.next()) {
        changes.append(
            {rows.value(0).toLongLong(), rows.value(1).toDouble(), rows.value(2).toDouble()});
    }
    return changes;
}

// Call it after documentCostsToRestore, which needs these rows.
void forgetDocumentCosts(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    sql::exec(db,
              QStringLiteral("DELETE FROM T005_DocumentCost WHERE Cost_Kind = ? AND Cost_No = ?"),
              {kind, number});
}

} // namespace stock
