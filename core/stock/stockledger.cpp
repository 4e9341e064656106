#include "core/stock/stockledger.h"

#include "core/stock/stockvaluerule.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace stock {
namespace {

// A line that moves goods in two stores (a transfer) posts a row per side.
const char MoveColumns[] = "m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, "
                           "m.Move_Date, m.Store_ID, m.Goods_No, m.Move_Qty, m.Move_Price, "
                           "m.Move_Amount, m.Move_Partner, m.Move_AtCost";
const QStringList &ledgerColumns()
{
    static const QStringList columns = {
        QStringLiteral("Ledger_Kind"),   QStringLiteral("Ledger_LineID"),
        QStringLiteral("Ledger_Side"),   QStringLiteral("Ledger_No"),
        QStringLiteral("Ledger_Type"),   QStringLiteral("Ledger_Date"),
        QStringLiteral("Store_ID"),      QStringLiteral("Goods_No"),
        QStringLiteral("Ledger_Qty"),    QStringLiteral("Ledger_Price"),
        QStringLiteral("Ledger_Amount"), QStringLiteral("Ledger_Partner"),
        QStringLiteral("Ledger_AtCost"), QStringLiteral("Ledger_Seq")};
    return columns;
}
enum MoveColumn { LineId = 1, Side = 2, Goods = 7, Qty = 8, Price = 9, Amount = 10, AtCost = 12 };
constexpr int MoveColumnCount = 13;

// Moves the kept stock of the goods of the rows the condition picks by their quantities, their
// values and their number, per goods and per goods and store, in the goods' order (the order in
// which the saves hold them); a goods or store not kept yet starts from none. A goods keeps the
// number of the last movement posted, which a movement gone leaves as it is.
void moveKeptStock(const QSqlDatabase &db, bool out, const QString &condition,
                   const QVariantList &params)
{
    const QString sign = out ? QStringLiteral("-") : QString();
    sql::exec(db,
              QStringLiteral("INSERT INTO T005_GoodsStock (Goods_No, Stock_Qty, Stock_Moves, "
                             "Stock_Amount, Stock_Seq) SELECT Goods_No, %1SUM(Ledger_Qty), "
                             "%1COUNT(*), %1SUM(Ledger_Amount), COALESCE(MAX(Ledger_Seq), 0) "
                             "FROM T005_StockLedger WHERE %2 GROUP BY Goods_No ORDER BY Goods_No "
                             "ON CONFLICT (Goods_No) DO UPDATE SET "
                             "Stock_Qty = T005_GoodsStock.Stock_Qty + excluded.Stock_Qty, "
                             "Stock_Moves = T005_GoodsStock.Stock_Moves + excluded.Stock_Moves, "
                             "Stock_Amount = T005_GoodsStock.Stock_Amount + excluded.Stock_Amount, "
                             "Stock_Seq = CASE WHEN excluded.Stock_Seq > T005_GoodsStock.Stock_Seq "
                             "THEN excluded.Stock_Seq ELSE T005_GoodsStock.Stock_Seq END")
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

// A goods as the walk over a posting meets it: under the rule or not, its sales price where it
// follows the cost, its stock, value and cost, and the number of its last movement.
struct WalkedGoods : RuledGoods
{
    double costBefore = 0;
    qint64 seq = 0;
    bool costed = false;
};

QString goodsKey(const QString &number)
{
    const QString trimmed = number.trimmed();
    return sql::caseBlindKey(trimmed).value_or(trimmed);
}

// The movements of a kind's view that `moveCondition` picks (on its columns m.Move_*), valued
// and numbered as they are walked in the order of their lines, written to the ledger and kept
// (`ledgerCondition` picks the same rows of the ledger); both conditions take `params`.
QList<CostChange> postRows(const QSqlDatabase &db, const QString &kind,
                           const QString &moveCondition, const QString &ledgerCondition,
                           const QVariantList &params, const QList<MetCost> &met = {})
{
    QSqlQuery rows = sql::exec(
        db,
        QStringLiteral("SELECT %1, %2, k.Stock_Seq FROM %3 m LEFT JOIN T001_Goods g ON "
                       "g.Goods_No = m.Goods_No LEFT JOIN T005_GoodsStock k ON k.Goods_No = "
                       "m.Goods_No WHERE %4 ORDER BY m.Move_LineID, m.Move_Side")
            .arg(QLatin1String(MoveColumns), QLatin1String(RuledGoodsColumns),
                 sql::quoteName(QStringLiteral("V005_Move_") + kind), moveCondition),
        params);
    QHash<QPair<QString, int>, double> metOf;
    for (const MetCost &cost : met) {
        metOf.insert({goodsKey(cost.goodsNo), cost.side}, cost.price);
    }
    QHash<QString, WalkedGoods> goods;
    QList<QString> order; // the goods in the order met
    QHash<qint64, MovedStock> firstSides;
    QList<QVariantList> posted;
    while (rows.next()) {
        QVariantList values;
        values.reserve(MoveColumnCount + 1);
        for (int i = 0; i < MoveColumnCount; ++i) {
            values.append(rows.value(i));
        }
        const QString number = values.at(Goods).toString();
        const QString key = rows.value(MoveColumnCount).isNull()
                                ? goodsKey(number)
                                : QString::number(rows.value(MoveColumnCount).toLongLong());
        auto found = goods.find(key);
        if (found == goods.end()) {
            WalkedGoods g;
            static_cast<RuledGoods &>(g) = ruledGoods(rows, MoveColumnCount);
            g.costBefore = g.state.cost;
            g.seq = rows.value(MoveColumnCount + 8).toLongLong();
            found = goods.insert(key, g);
            order.append(key);
        }
        WalkedGoods &g = *found;
        const qint64 lineId = values.at(LineId).toLongLong();
        const int side = values.at(Side).toInt();
        const double quantity = values.at(Qty).toDouble();
        MovedStock moved;
        if (side > 0 && firstSides.contains(lineId)) {
            // A line's second side (a transfer's store in) brings what its first took out: the
            // goods' stock and value over all stores stay as they were.
            const MovedStock &first = firstSides.value(lineId);
            moved.amount = -first.amount;
            moved.price = first.price;
            moved.valued = Valued::AtCost;
            g.state.quantity += quantity;
            g.state.value = cents(g.state.value + moved.amount);
        } else {
            const bool setsCost = values.at(AtCost).toInt() == 0;
            StockMove move{quantity, setsCost, values.at(Price).toDouble(),
                           values.at(Amount).toDouble(), std::nullopt};
            if (!setsCost) {
                const auto it = metOf.constFind({goodsKey(number), side});
                if (it != metOf.constEnd()) {
                    move.met = *it;
                }
            }
            moved = moveStock(g.state, move, g.moving);
            if (setsCost && g.moving) {
                g.costed = true;
                g.priceFollowsCost();
            }
            firstSides.insert(lineId, moved);
        }
        values[Price] = moved.price;
        values[Amount] = moved.amount;
        values[AtCost] = int(moved.valued);
        values.append(++g.seq);
        posted.append(values);
    }
    rows.finish(); // the embedded engine ends the statement only now
    if (posted.isEmpty()) {
        return {};
    }
    sql::insertRows(db, QStringLiteral("T005_StockLedger"), ledgerColumns(), posted);
    QList<GoodsCost> costs;
    QList<CostChange> changes;
    for (const QString &key : std::as_const(order)) {
        const WalkedGoods &g = goods.value(key);
        if (g.costed) {
            costs.append({g.id, g.state.cost, g.salesPrice});
            changes.append({g.id, g.costBefore, g.state.cost});
        }
    }
    writeGoodsCosts(db, costs);
    keepStockOfWrittenRows(db, ledgerCondition, params);
    return changes;
}

// The movements of the ledger rows whose key column holds the key, made again from the kind's
// own view: its number column compares as the document table's does (without case), which the
// union of all kinds does not promise.
QList<CostChange> repost(const QSqlDatabase &db, const QString &kind, const char *ledgerKey,
                         const char *moveKey, const QVariant &key)
{
    sql::Transaction transaction(db);
    const QString condition =
        QStringLiteral("Ledger_Kind = ? AND %1 = ?").arg(QLatin1String(ledgerKey));
    deleteLedgerRows(db, condition, {kind, key});
    const QList<CostChange> changes = postRows(
        db, kind, QStringLiteral("m.Move_Kind = ? AND m.%1 = ?").arg(QLatin1String(moveKey)),
        condition, {kind, key});
    transaction.commit();
    return changes;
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

QList<CostChange> postDocument(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    return repost(db, kind, "Ledger_No", "Move_No", number);
}

QList<CostChange> postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    return repost(db, kind, "Ledger_LineID", "Move_LineID", lineId);
}

void removeLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    deleteLedgerRows(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID = ?"), {kind, lineId});
}

QList<CostChange> postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                               qint64 lastLineId, const QList<MetCost> &met)
{
    return postRows(db, kind, QStringLiteral("m.Move_Kind = ? AND m.Move_LineID BETWEEN ? AND ?"),
                    QStringLiteral("Ledger_Kind = ? AND Ledger_LineID BETWEEN ? AND ?"),
                    {kind, firstLineId, lastLineId}, met);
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
        const QPair<QString, int> key{goodsKey(goods), side};
        if (!seen.contains(key)) {
            seen.insert(key);
            met.append({goods, side, rows.value(2).toDouble()});
        }
    }
    return met;
}

void undoPostedCosts(const QSqlDatabase &db, const QString &condition, const QVariantList &params,
                     const QList<CostChange> &recorded)
{
    QSqlQuery rows = sql::exec(
        db,
        QStringLiteral("SELECT l.Ledger_Qty, l.Ledger_Amount, %1 FROM T005_StockLedger l JOIN "
                       "T001_Goods g ON g.Goods_No = l.Goods_No LEFT JOIN T005_GoodsStock k ON "
                       "k.Goods_No = l.Goods_No WHERE %2 ORDER BY l.Ledger_LineID DESC, "
                       "l.Ledger_Side DESC")
            .arg(QLatin1String(RuledGoodsColumns), condition),
        params);
    QHash<qint64, CostChange> restore;
    for (const CostChange &change : recorded) {
        restore.insert(change.goodsId, change);
    }
    QHash<qint64, WalkedGoods> goods;
    QList<qint64> order;
    while (rows.next()) {
        const qint64 id = rows.value(2).toLongLong();
        auto found = goods.find(id);
        if (found == goods.end()) {
            WalkedGoods g;
            static_cast<RuledGoods &>(g) = ruledGoods(rows, 2);
            if (g.moving) {
                // Still at the cost the save left: back to the cost it found, exactly.
                const auto change = restore.constFind(id);
                if (change != restore.constEnd() && std::abs(g.state.cost - change->after) < 1e-9) {
                    g.state.cost = change->before;
                    g.costed = true;
                    g.moving = false; // its movements leave the cost alone
                }
            }
            found = goods.insert(id, g);
            order.append(id);
        }
        WalkedGoods &g = *found;
        if (g.moving) {
            undoMove(g.state, rows.value(0).toDouble(), rows.value(1).toDouble());
            g.costed = true;
        }
    }
    rows.finish();
    QList<GoodsCost> costs;
    for (const qint64 id : std::as_const(order)) {
        WalkedGoods &g = goods[id];
        if (g.costed) {
            g.priceFollowsCost();
            costs.append({g.id, g.state.cost, g.salesPrice});
        }
    }
    writeGoodsCosts(db, costs);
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
