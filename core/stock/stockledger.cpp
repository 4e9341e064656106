#include "core/stock/stockledger.h"

#include "platform/sql/sql.h"

#include <QSet>

#include <algorithm>

namespace stock {
namespace {

// A line that moves goods in two stores (a transfer) posts a row per side.
const char LedgerColumns[] = "Ledger_Kind, Ledger_LineID, Ledger_Side, Ledger_No, Ledger_Type, "
                             "Ledger_Date, Store_ID, Goods_No, Ledger_Qty, Ledger_Price, "
                             "Ledger_Amount, Ledger_Partner, Ledger_AtCost";
const char MoveColumns[] = "Move_Kind, Move_LineID, Move_Side, Move_No, Move_Type, Move_Date, "
                           "Store_ID, Goods_No, Move_Qty, Move_Price, Move_Amount, Move_Partner, "
                           "Move_AtCost";

// A movement valued at a cost (the one bound value): its price, and its amount to the cent.
const char ValuedAtCost[] = "Ledger_Price = ?, Ledger_Amount = CAST(ROUND(CAST(Ledger_Qty * ? AS "
                            "NUMERIC), 2) AS DOUBLE PRECISION)";

// Moves the kept stock of the goods of the rows the condition picks by their quantities, their
// values and their number, per goods and per goods and store, in the goods' order (the order in
// which the saves hold them); a goods or store not kept yet starts from none.
void moveKeptStock(const QSqlDatabase &db, bool out, const QString &condition,
                   const QVariantList &params)
{
    const QString sign = out ? QStringLiteral("-") : QString();
    sql::exec(db,
              QStringLiteral("INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty, Stock_Moves, "
                             "Stock_Amount) SELECT Goods_No, %1SUM(Ledger_Qty), %1COUNT(*), "
                             "%1SUM(Ledger_Amount) FROM T005_StockLedger WHERE %2 GROUP BY "
                             "Goods_No ORDER BY Goods_No ON CONFLICT (Goods_No) DO UPDATE SET "
                             "Stock_Qty = T005_GoodsStock.Stock_Qty + excluded.Stock_Qty, "
                             "Stock_Moves = T005_GoodsStock.Stock_Moves + excluded.Stock_Moves, "
                             "Stock_Amount = T005_GoodsStock.Stock_Amount + excluded.Stock_Amount")
                  .arg(sign, condition),
              params);
    sql::exec(
        db,
        QStringLiteral("INSERT INTO T005_StoreGoodsStock (Goods_No, Store_ID, Stock_Qty, "
                       "Stock_Moves, Stock_Amount) SELECT Goods_No, Store_ID, %1SUM(Ledger_Qty), "
                       "%1COUNT(*), %1SUM(Ledger_Amount) FROM T005_StockLedger WHERE %2 GROUP BY "
                       "Goods_No, Store_ID ORDER BY Goods_No, Store_ID ON CONFLICT (Goods_No, "
                       "Store_ID) DO UPDATE SET Stock_Qty = T005_StoreGoodsStock.Stock_Qty + "
                       "excluded.Stock_Qty, Stock_Moves = T005_StoreGoodsStock.Stock_Moves + "
                       "excluded.Stock_Moves, Stock_Amount = T005_StoreGoodsStock.Stock_Amount + "
                       "excluded.Stock_Amount")
            .arg(sign, condition),
        params);
}

// Values the rows the condition picks again (the update): the kept stocks give up the rows'
// values before and take them after, their quantities and rows unmoved.
template <typename Update>
void revalue(const QSqlDatabase &db, const QString &condition, const QVariantList &params,
             Update update)
{
    moveKeptStock(db, true, condition, params);
    update();
    moveKeptStock(db, false, condition, params);
}

// The movements of the ledger rows whose key column holds the key, made again from the kind's
// own view: its number column compares as the document table's does (without case), which the
// union of all kinds does not promise.
void repost(const QSqlDatabase &db, const QString &kind, const char *ledgerKey, const char *moveKey,
            const QVariant &key)
{
    sql::Transaction transaction(db);
    const QString condition =
        QStringLiteral("Ledger_Kind = ? AND %1 = ?").arg(QLatin1String(ledgerKey));
    deleteLedgerRows(db, condition, {kind, key});
    sql::exec(db,
              QStringLiteral("INSERT INTO T005_StockLedger (%1) SELECT %2 FROM %3 WHERE %4 = ?")
                  .arg(QLatin1String(LedgerColumns), QLatin1String(MoveColumns),
                       sql::quoteName(QStringLiteral("V005_Move_") + kind), QLatin1String(moveKey)),
              {key});
    keepStockOfWrittenRows(db, condition, {kind, key});
    transaction.commit();
}

} // namespace

void deleteLedgerRows(const QSqlDatabase &db, const QString &condition, const QVariantList &params)
{
    // A new document clears its number of movements that are not its own before it posts, and
    // finds none almost always: one question then, not three statements (a round trip each on
    // the server, a tenth of a bill's save).
    if (!sql::exec(db,
                   QStringLiteral("SELECT 1 FROM T005_StockLedger WHERE %1 LIMIT 1").arg(condition),
                   params)
             .next()) {
        return;
    }
    moveKeptStock(db, true, condition, params);
    sql::exec(db, QStringLiteral("DELETE FROM T005_StockLedger WHERE %1").arg(condition), params);
}

void keepStockOfWrittenRows(const QSqlDatabase &db, const QString &condition,
                            const QVariantList &params)
{
    moveKeptStock(db, false, condition, params);
}

void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    repost(db, kind, "Ledger_No", "Move_No", number);
}

void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    repost(db, kind, "Ledger_LineID", "Move_LineID", lineId);
}

void removeLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    deleteLedgerRows(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID = ?"), {kind, lineId});
}

void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId)
{
    sql::exec(db,
              QStringLiteral("INSERT INTO T005_StockLedger (%1) SELECT %2 FROM %3 "
                             "WHERE Move_LineID BETWEEN ? AND ? ORDER BY Move_LineID, Move_Side")
                  .arg(QLatin1String(LedgerColumns), QLatin1String(MoveColumns),
                       sql::quoteName(QStringLiteral("V005_Move_") + kind)),
              {firstLineId, lastLineId});
    keepStockOfWrittenRows(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID BETWEEN ? AND ?"),
                           {kind, firstLineId, lastLineId});
}

QList<MetCost> documentMetCosts(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    QSqlQuery rows = sql::exec(db,
                               QStringLiteral("SELECT Goods_No, Ledger_Side, Ledger_Price "
                                              "FROM T005_StockLedger WHERE Ledger_Kind = ? "
                                              "AND Ledger_No = ? ORDER BY Ledger_LineID"),
                               {kind, number});
    QList<MetCost> met;
    QSet<QPair<QString, int>> seen;
    while (rows.next()) {
        const QString goods = rows.value(0).toString();
        const int side = rows.value(1).toInt();
        const QPair<QString, int> key{sql::caseBlindKey(goods).value_or(goods), side};
        if (!seen.contains(key)) {
            seen.insert(key);
            met.append({goods, side, rows.value(2).toDouble()});
        }
    }
    return met;
}

void keepMetCosts(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const QList<MetCost> &met)
{
    if (firstLineId > lastLineId || met.isEmpty()) {
        return;
    }
    revalue(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID BETWEEN ? AND ?"),
            {kind, firstLineId, lastLineId}, [&] {
                for (const MetCost &cost : met) {
                    sql::exec(db,
                              QStringLiteral("UPDATE T005_StockLedger SET %1 WHERE Ledger_Kind = "
                                             "? AND Ledger_LineID BETWEEN ? AND ? AND Goods_No = "
                                             "? AND Ledger_Side = ?")
                                  .arg(QLatin1String(ValuedAtCost)),
                              {cost.price, cost.price, kind, firstLineId, lastLineId, cost.goodsNo,
                               cost.side});
                }
            });
}

void valueLinesAtCost(const QSqlDatabase &db, const QString &kind, const QList<LineCost> &lines)
{
    if (lines.isEmpty()) {
        return;
    }
    qint64 first = lines.constFirst().lineId;
    qint64 last = first;
    for (const LineCost &line : lines) {
        first = std::min(first, line.lineId);
        last = std::max(last, line.lineId);
    }
    revalue(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID BETWEEN ? AND ?"),
            {kind, first, last}, [&] {
                for (const LineCost &line : lines) {
                    sql::exec(db,
                              QStringLiteral("UPDATE T005_StockLedger SET %1, Ledger_AtCost = 1 "
                                             "WHERE Ledger_Kind = ? AND Ledger_LineID = ?")
                                  .arg(QLatin1String(ValuedAtCost)),
                              {line.cost, line.cost, kind, line.lineId});
                }
            });
}

void rebuildLedger(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    sql::callProcedure(db, QStringLiteral("P005_StockLedgerRebuild"));
    transaction.commit();
}

std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo)
{
    QSqlQuery row = sql::callProcedure(db, QStringLiteral("GoodsSum"), {goodsNo.trimmed()});
    const QVariant sum = row.next() ? row.value(0) : QVariant();
    if (sum.isNull()) {
        return std::nullopt;
    }
    return sum.toDouble();
}

} // namespace stock
