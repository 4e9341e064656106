#include "book/stock/ledgerwalk.h"

#include "book/documentkinds.h"
#include "platform/sql/bulk.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <tuple>

namespace stock {
namespace {

// A row of the ledger, as read from it or made from a kind's view.
struct Row
{
    QString kind;
    qint64 line = 0;
    int side = 0;
    QString number;
    QString type;
    QVariant date;
    int store = 0;
    QString goods;
    double qty = 0;
    double price = 0;
    double amount = 0;
    QString partner;
    int atCost = 0;
    qint64 seq = 0;

    // The values of ledgerColumns.
    QVariantList values() const
    {
        return {kind,  line, side,  number, type,    date,  store,
                goods, qty,  price, amount, partner, atCost};
    }
};

} // namespace
} // namespace stock

Q_DECLARE_TYPEINFO(stock::Row, Q_RELOCATABLE_TYPE);

namespace stock {
namespace {

const QStringList &ledgerColumns()
{
    static const QStringList columns = {
        QStringLiteral("Ledger_Kind"),   QStringLiteral("Ledger_LineID"),
        QStringLiteral("Ledger_Side"),   QStringLiteral("Ledger_No"),
        QStringLiteral("Ledger_Type"),   QStringLiteral("Ledger_Date"),
        QStringLiteral("Store_ID"),      QStringLiteral("Goods_No"),
        QStringLiteral("Ledger_Qty"),    QStringLiteral("Ledger_Price"),
        QStringLiteral("Ledger_Amount"), QStringLiteral("Ledger_Partner"),
        QStringLiteral("Ledger_AtCost")};
    return columns;
}

// The ledger's rows (l) beside their documents' places (p): a document is its kind and number,
// an opening entry, which has none, its line.
constexpr char PlacedRows[] =
    "T005_StockLedger l LEFT JOIN T005_DocumentPlace p ON p.Place_Kind = l.Ledger_Kind AND "
    "p.Place_No = l.Ledger_No AND p.Place_Line = CASE WHEN l.Ledger_No = '' THEN "
    "l.Ledger_LineID ELSE 0 END";

// The columns of ledgerColumns from PlacedRows, and the place (none: 0, before every other).
const QString &placedColumns()
{
    static const QString columns = QStringLiteral("l.") +
                                   ledgerColumns().join(QLatin1String(", l.")) +
                                   QStringLiteral(", COALESCE(p.Place_Seq, 0)");
    return columns;
}

// The row from a statement whose first columns are those of ledgerColumns (or a view's
// movement columns), and the place after them.
Row rowOf(const QSqlQuery &q, bool withSeq)
{
    Row r;
    r.kind = q.value(0).toString();
    r.line = q.value(1).toLongLong();
    r.side = q.value(2).toInt();
    r.number = q.value(3).toString();
    r.type = q.value(4).toString();
    r.date = q.value(5);
    r.store = q.value(6).toInt();
    r.goods = q.value(7).toString();
    r.qty = q.value(8).toDouble();
    r.price = q.value(9).toDouble();
    r.amount = q.value(10).toDouble();
    r.partner = q.value(11).toString();
    r.atCost = q.value(12).toInt();
    r.seq = withSeq ? q.value(13).toLongLong() : 0;
    return r;
}

// Whether a kind's movements set the cost (their own price and amount kept): by the table of
// kinds, a kind it does not know as one valued at the cost.
bool setsCost(const QString &kind)
{
    // Made once, read by the saves of every connection's thread.
    // A kind as the ledger mostly holds it (as the table spells it) is found as it is.
    static const QHash<QString, bool> kinds = [] {
        QHash<QString, bool> all;
        for (const book::DocumentKindDirections &d : book::documentKinds()) {
            const bool sets = !d.stockSides.isEmpty() && !d.valuedAtCost;
            all.insert(d.noun, sets);
            all.insert(d.noun.toLower(), sets);
        }
        return all;
    }();
    const auto it = kinds.constFind(kind);
    return it != kinds.cend() ? *it : kinds.value(kind.toLower(), false);
}

bool isCorrection(const Row &row)
{
    return row.side >= 2;
}

// A goods as one walk meets it: its row (none for a number the goods lack), its stock as kept
// before the walk, and the movements walked with the rows they are (or become).
struct Walk
{
    RuledGoods goods;
    bool exists = false;
    WalkedGoods walked;
    qint64 moves = 0; // ledger rows the kept stock counts
    QHash<int, qint64> storeMoves;
    qint64 lastSeq = 0;
    qint64 from = 0; // the place the walk starts at: later movements are walked again
    QList<WalkMove> walkMoves;
    QList<Row> rows;           // beside walkMoves
    QList<bool> fresh;         // beside walkMoves: a row to write, not one the ledger holds
    QList<Row> oldCorrections; // the corrections the ledger holds on the lines walked
};

WalkMove moveOf(const Row &row)
{
    WalkMove move;
    move.kind = row.kind;
    move.line = row.line;
    move.side = row.side;
    move.store = row.store;
    move.quantity = toMicros(row.qty);
    move.setsCost = setsCost(row.kind) && row.side == 0;
    if (move.setsCost) {
        move.price = toMicros(row.price);
        move.amount = toCents(row.amount);
    }
    return move;
}

// The price a row shows: its own for a movement that set the cost, else its value over its
// quantity (so that price x quantity gives its value).
double priceOf(const Row &row, const WalkMove &move)
{
    if (move.setsCost) {
        return row.price;
    }
    return move.quantity == 0 ? 0.0 : fromCents(move.value) / fromMicros(move.quantity);
}

bool same(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
}

// The walk's rows in the order of the saves (a document's by its lines and sides), and the
// movements they are.
void inOrder(Walk &w)
{
    QList<qsizetype> order(w.rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&w](qsizetype a, qsizetype b) {
        const Row &x = w.rows.at(a);
        const Row &y = w.rows.at(b);
        return std::tie(x.seq, x.line, x.side) < std::tie(y.seq, y.line, y.side);
    });
    QList<Row> rows;
    QList<bool> fresh;
    rows.reserve(order.size());
    fresh.reserve(order.size());
    w.walkMoves.clear();
    w.walkMoves.reserve(order.size());
    for (const qsizetype i : std::as_const(order)) {
        rows.append(std::move(w.rows[i]));
        fresh.append(w.fresh.at(i));
        w.walkMoves.append(moveOf(rows.constLast()));
    }
    w.rows = std::move(rows);
    w.fresh = std::move(fresh);
}

// What a document that sets the cost did to a goods' cost: the cost its first movement of the
// goods found and the cost its last left.
struct RecordedCost
{
    QString kind;
    QString number;
    qint64 goodsId = 0;
    qint64 seq = 0;
    double before = 0;
    double after = 0;
};

// What a walk writes, gathered over its goods.
struct Writes
{
    QList<QVariantList> inserts;         // ledger rows
    QList<QVariantList> updates;         // kind, line, side, price, amount, atCost
    QList<QVariantList> correctionsGone; // kind, line, side
    QList<QVariantList> keptGoods;       // goods, qty, moves, amount, seq
    QList<QVariantList> keptStores;      // goods, store, qty, moves, amount
    QList<GoodsCost> costs;
    QList<QVariantList> documentCostsGone; // goods id, from place
    QList<RecordedCost> documentCosts;
    QList<QVariantList> places; // place, kind, number, line
};

const QStringList &keptGoodsColumns()
{
    static const QStringList columns = {
        QStringLiteral("Goods_No"), QStringLiteral("Stock_Qty"), QStringLiteral("Stock_Moves"),
        QStringLiteral("Stock_Amount"), QStringLiteral("Stock_Seq")};
    return columns;
}

const QStringList &keptStoresColumns()
{
    static const QStringList columns = {QStringLiteral("Goods_No"), QStringLiteral("Store_ID"),
                                        QStringLiteral("Stock_Qty"), QStringLiteral("Stock_Moves"),
                                        QStringLiteral("Stock_Amount")};
    return columns;
}

const QStringList &documentCostColumns()
{
    static const QStringList columns = {
        QStringLiteral("Cost_Kind"), QStringLiteral("Cost_No"),     QStringLiteral("Goods_ID"),
        QStringLiteral("Cost_Seq"),  QStringLiteral("Cost_Before"), QStringLiteral("Cost_After")};
    return columns;
}

const QStringList &placeColumns()
{
    static const QStringList columns = {QStringLiteral("Place_Seq"), QStringLiteral("Place_Kind"),
                                        QStringLiteral("Place_No"), QStringLiteral("Place_Line")};
    return columns;
}

// The walk of one goods, its rows written into `writes`.
void walkOne(Walk &w, Writes &writes)
{
    QList<WalkCorrection> corrections;
    walkGoods(w.walked, w.walkMoves, corrections);
    // The movements: new rows inserted, rows the ledger holds updated where their value moved.
    for (qsizetype i = 0; i < w.walkMoves.size(); ++i) {
        const WalkMove &move = w.walkMoves.at(i);
        Row row = w.rows.at(i);
        const double price = priceOf(row, move);
        const double amount = fromCents(move.value);
        const int atCost = int(move.valued);
        if (w.fresh.at(i)) {
            row.price = price;
            row.amount = amount;
            row.atCost = atCost;
            writes.inserts.append(row.values());
        } else if (!same(row.price, price) || toCents(row.amount) != move.value ||
                   row.atCost != atCost) {
            writes.updates.append({row.kind, row.line, row.side, price, amount, atCost});
        }
    }
    // The corrections: those of the lines walked again replaced where they differ.
    QHash<QString, const Row *> before;
    const auto key = [](const QString &kind, qint64 line, int side) {
        return kind.toLower() + u'|' + QString::number(line) + u'|' + QString::number(side);
    };
    for (const Row &old : std::as_const(w.oldCorrections)) {
        before.insert(key(old.kind, old.line, old.side), &old);
    }
    QSet<QString> kept;
    for (const WalkCorrection &c : std::as_const(corrections)) {
        const Row &of = w.rows.at(c.move);
        const QString k = key(of.kind, of.line, c.side);
        const Row *old = before.value(k);
        if (old && old->store == c.store && toCents(old->amount) == c.amount &&
            old->atCost == int(c.valued)) {
            kept.insert(k);
            continue;
        }
        if (old) {
            writes.correctionsGone.append({old->kind, old->line, old->side});
            kept.insert(k);
        }
        Row row = of;
        row.side = c.side;
        row.type = c.valued == Valued::BetweenStores ? QStringLiteral("仓库间成本调整")
                                                     : QStringLiteral("成本调整");
        row.store = c.store;
        row.qty = 0;
        row.price = 0;
        row.amount = fromCents(c.amount);
        row.atCost = int(c.valued);
        writes.inserts.append(row.values());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!kept.contains(it.key())) {
            writes.correctionsGone.append({(*it)->kind, (*it)->line, (*it)->side});
        }
    }
    // The kept stocks: what the rows before the walk left, and the rows walked.
    w.moves += w.walkMoves.size() + corrections.size();
    for (const WalkMove &move : std::as_const(w.walkMoves)) {
        w.storeMoves[move.store] += 1;
    }
    for (const WalkCorrection &c : std::as_const(corrections)) {
        w.storeMoves[c.store] += 1;
    }
    for (const Row &row : std::as_const(w.rows)) {
        w.lastSeq = std::max(w.lastSeq, row.seq);
    }
    const QString &number = w.goods.number;
    if (!number.isEmpty()) {
        writes.keptGoods.append({number, fromMicros(w.walked.state.quantity), w.moves,
                                 fromCents(w.walked.state.value), w.lastSeq});
        for (auto it = w.walked.stores.cbegin(); it != w.walked.stores.cend(); ++it) {
            writes.keptStores.append({number, it.key(), fromMicros(it->quantity),
                                      w.storeMoves.value(it.key()), fromCents(it->value)});
        }
    }
    if (!w.exists) {
        return;
    }
    // The goods' cost, where the walk moved it.
    const double cost = fromMicros(w.walked.state.cost);
    const double salesPrice = w.goods.salesPriceAt(cost);
    if (w.walked.movingAverage &&
        (!same(cost, w.goods.cost) || !same(salesPrice, w.goods.salesPrice))) {
        writes.costs.append({w.goods.id, cost, salesPrice});
    }
    // What each document that sets the cost did to it: the cost its first movement of the goods
    // met and the cost its last left.
    if (!w.walked.movingAverage) {
        return;
    }
    if (w.from >= 0) {
        writes.documentCostsGone.append({w.goods.id, w.from});
    }
    qsizetype first = -1;
    for (qsizetype i = 0; i <= w.walkMoves.size(); ++i) {
        const bool ends =
            first >= 0 && (i == w.walkMoves.size() || w.rows.at(i).seq != w.rows.at(first).seq);
        if (ends) {
            const Row &row = w.rows.at(first);
            writes.documentCosts.append(RecordedCost{row.kind, row.number, w.goods.id, row.seq,
                                                     fromMicros(w.walkMoves.at(first).costBefore),
                                                     fromMicros(w.walkMoves.at(i - 1).costAfter)});
            first = -1;
        }
        if (i < w.walkMoves.size() && first < 0 && w.walkMoves.at(i).setsCost) {
            first = i;
        }
    }
}

void deleteCorrections(const QSqlDatabase &db, const QList<QVariantList> &gone)
{
    for (const QList<QVariantList> &part : sql::statementParts(db, gone, 3)) {
        QStringList keys;
        QVariantList params;
        for (const QVariantList &k : part) {
            keys.append(QStringLiteral("(Ledger_Kind = ? AND Ledger_LineID = ? AND "
                                       "Ledger_Side = ?)"));
            params += k;
        }
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_StockLedger WHERE %1")
                      .arg(keys.join(QLatin1String(" OR "))),
                  params);
    }
}

// The values a walk of the whole ledger changed, gathered to be written in one statement.
constexpr char WalkValues[] = "T005_WalkValues";

// The writes of a walk of the whole ledger, whose kept stocks and recorded costs were emptied:
// written as the sets they are, the values it changed gathered for one statement at the end.
void applyWhole(const QSqlDatabase &db, const Writes &writes);

// The writes applied: ledger rows, kept stocks, costs and what documents recorded of them.
void apply(const QSqlDatabase &db, const Writes &writes)
{
    deleteCorrections(db, writes.correctionsGone);
    for (const QList<QVariantList> &part : sql::statementParts(db, writes.updates, 6)) {
        QStringList values;
        QVariantList params;
        for (const QVariantList &u : part) {
            values.append(values.isEmpty()
                              ? QStringLiteral("(CAST(? AS TEXT), CAST(? AS BIGINT), CAST(? AS "
                                               "INTEGER), CAST(? AS DOUBLE PRECISION), CAST(? AS "
                                               "DOUBLE PRECISION), CAST(? AS INTEGER))")
                              : QStringLiteral("(?, ?, ?, ?, ?, ?)"));
            params += u;
        }
        sql::exec(db,
                  QStringLiteral("UPDATE T005_StockLedger SET Ledger_Price = v.column4, "
                                 "Ledger_Amount = v.column5, Ledger_AtCost = v.column6 FROM "
                                 "(VALUES %1) AS v WHERE T005_StockLedger.Ledger_Kind = "
                                 "v.column1 AND T005_StockLedger.Ledger_LineID = v.column2 AND "
                                 "T005_StockLedger.Ledger_Side = v.column3")
                      .arg(values.join(QLatin1String(", "))),
                  params);
    }
    sql::insertRows(db, QStringLiteral("T005_StockLedger"), ledgerColumns(), writes.inserts);
    sql::insertRows(db, QStringLiteral("T005_GoodsStock"), keptGoodsColumns(), writes.keptGoods,
                    QStringLiteral(" ON CONFLICT (Goods_No) DO UPDATE SET Stock_Qty = "
                                   "excluded.Stock_Qty, Stock_Moves = excluded.Stock_Moves, "
                                   "Stock_Amount = excluded.Stock_Amount, Stock_Seq = "
                                   "excluded.Stock_Seq"));
    sql::insertRows(db, QStringLiteral("T005_StoreGoodsStock"), keptStoresColumns(),
                    writes.keptStores,
                    QStringLiteral(" ON CONFLICT (Goods_No, Store_ID) DO UPDATE SET Stock_Qty = "
                                   "excluded.Stock_Qty, Stock_Moves = excluded.Stock_Moves, "
                                   "Stock_Amount = excluded.Stock_Amount"));
    writeGoodsCosts(db, writes.costs);
    for (const QList<QVariantList> &part : sql::statementParts(db, writes.documentCostsGone, 2)) {
        QStringList which;
        QVariantList params;
        for (const QVariantList &g : part) {
            which.append(QStringLiteral("(Goods_ID = ? AND Cost_Seq >= ?)"));
            params += g;
        }
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentCost WHERE %1")
                      .arg(which.join(QLatin1String(" OR "))),
                  params);
    }
    QList<QVariantList> recorded;
    for (const RecordedCost &c : writes.documentCosts) {
        recorded.append({c.kind, c.number, c.goodsId, c.seq, c.before, c.after});
    }
    sql::insertRows(db, QStringLiteral("T005_DocumentCost"), documentCostColumns(), recorded);
    // A document's place where it has none (a document that left none behind was taken out
    // with its place; a row left of a document no save took out gives way).
    sql::insertRows(db, QStringLiteral("T005_DocumentPlace"), placeColumns(), writes.places,
                    QStringLiteral(" ON CONFLICT (Place_Kind, Place_No, Place_Line) DO UPDATE "
                                   "SET Place_Seq = excluded.Place_Seq"));
}

void applyWhole(const QSqlDatabase &db, const Writes &writes)
{
    deleteCorrections(db, writes.correctionsGone);
    sql::writeAll(db, QLatin1String(WalkValues),
                  {QStringLiteral("Walk_Kind"), QStringLiteral("Walk_LineID"),
                   QStringLiteral("Walk_Side"), QStringLiteral("Walk_Price"),
                   QStringLiteral("Walk_Amount"), QStringLiteral("Walk_AtCost")},
                  writes.updates);
    sql::writeAll(db, QStringLiteral("T005_StockLedger"), ledgerColumns(), writes.inserts);
    sql::writeAll(db, QStringLiteral("T005_GoodsStock"), keptGoodsColumns(), writes.keptGoods);
    sql::writeAll(db, QStringLiteral("T005_StoreGoodsStock"), keptStoresColumns(),
                  writes.keptStores);
    writeGoodsCosts(db, writes.costs);
    sql::writeEach(db, QStringLiteral("T005_DocumentCost"), documentCostColumns(),
                   writes.documentCosts.size(), [&writes](qsizetype i, sql::BulkValues &values) {
                       const RecordedCost &c = writes.documentCosts.at(i);
                       values.add(c.kind);
                       values.add(c.number);
                       values.add(c.goodsId);
                       values.add(c.seq);
                       values.add(c.before);
                       values.add(c.after);
                   });
}

// The goods of the numbers with their kept stocks (over all stores and per store), by key.
QHash<QString, Walk> readGoods(const QSqlDatabase &db, const QStringList &numbers)
{
    QHash<QString, Walk> walks;
    QVariantList all;
    for (const QString &number : numbers) {
        all.append(number);
    }
    for (const QVariantList &params : sql::statementParts(db, all)) {
        QSqlQuery rows = sql::exec(
            db,
            QStringLiteral("SELECT %1, k.Stock_Qty, k.Stock_Amount, k.Stock_Moves, k.Stock_Seq, "
                           "s.Store_ID, s.Stock_Qty, s.Stock_Amount, s.Stock_Moves FROM "
                           "T001_Goods g LEFT JOIN T005_GoodsStock k ON k.Goods_No = g.Goods_No "
                           "LEFT JOIN T005_StoreGoodsStock s ON s.Goods_No = g.Goods_No WHERE "
                           "g.Goods_No IN (%2)")
                .arg(QLatin1String(RuledGoodsColumns), sql::marks(params.size())),
            params);
        while (rows.next()) {
            const RuledGoods goods = ruledGoods(rows, 0);
            Walk &w = walks[goodsKey(goods.number)];
            if (!w.exists) {
                w.exists = true;
                w.goods = goods;
                w.walked.movingAverage = goods.moving;
                w.walked.state = {toMicros(rows.value(7).toDouble()),
                                  toCents(rows.value(8).toDouble()), toMicros(goods.cost)};
                w.moves = rows.value(9).toLongLong();
                w.lastSeq = rows.value(10).toLongLong();
            }
            if (!rows.value(11).isNull()) {
                const int store = rows.value(11).toInt();
                w.walked.stores.insert(store, {toMicros(rows.value(12).toDouble()),
                                               toCents(rows.value(13).toDouble())});
                w.storeMoves.insert(store, rows.value(14).toLongLong());
            }
        }
        rows.finish();
    }
    return walks;
}

// The cost each goods had at its walk's place: what the first document at or after it that
// recorded a cost found (none for a goods no later document costed: its cost now).
void readCostsAtPlaces(const QSqlDatabase &db, QHash<QString, Walk> &walks, qint64 from)
{
    QHash<qint64, Walk *> byId;
    QVariantList ids;
    for (Walk &w : walks) {
        if (w.exists && w.walked.movingAverage) {
            byId.insert(w.goods.id, &w);
            ids.append(w.goods.id);
        }
    }
    QHash<qint64, bool> found;
    for (const QVariantList &part : sql::statementParts(db, ids)) {
        QSqlQuery rows = sql::exec(db,
                                   QStringLiteral("SELECT Goods_ID, Cost_Seq, Cost_Before FROM "
                                                  "T005_DocumentCost WHERE Goods_ID IN (%1) AND "
                                                  "Cost_Seq >= ? ORDER BY Goods_ID, Cost_Seq")
                                       .arg(sql::marks(part.size())),
                                   part + QVariantList{from});
        while (rows.next()) {
            const qint64 id = rows.value(0).toLongLong();
            Walk *w = byId.value(id);
            if (!w || found.value(id) || rows.value(1).toLongLong() < w->from) {
                continue;
            }
            found.insert(id, true);
            w->walked.state.cost = toMicros(rows.value(2).toDouble());
        }
    }
}

// The movements of a kind's view that the condition picks, in the order of their lines.
QList<Row> readMovements(const QSqlDatabase &db, const QString &kind, const QString &condition,
                         const QVariantList &params)
{
    QList<Row> rows;
    if (condition.isEmpty()) {
        return rows;
    }
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("SELECT m.Move_Kind, m.Move_LineID, m.Move_Side, m.Move_No, m.Move_Type, "
                       "m.Move_Date, m.Store_ID, m.Goods_No, m.Move_Qty, m.Move_Price, "
                       "m.Move_Amount, m.Move_Partner, m.Move_AtCost FROM %1 m WHERE %2 "
                       "ORDER BY m.Move_LineID, m.Move_Side")
            .arg(sql::quoteName(QStringLiteral("V005_Move_") + kind), condition),
        params);
    while (q.next()) {
        rows.append(rowOf(q, false));
    }
    q.finish();
    return rows;
}

} // namespace

QByteArray documentKey(QByteArrayView kind, QByteArrayView number, qint64 line)
{
    QByteArray key;
    key.reserve(kind.size() + number.size() + 24);
    key.append(kind).append('\0').append(number);
    if (number.isEmpty()) {
        key.append('\0').append(QByteArray::number(line));
    }
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return key;
}

QString goodsKey(const QString &number)
{
    const QString trimmed = number.trimmed();
    return sql::caseBlindKey(trimmed).value_or(trimmed);
}

RuledGoods ruledGoods(const QSqlQuery &row, int first)
{
    RuledGoods goods;
    goods.id = row.value(first).toLongLong();
    goods.number = row.value(first + 1).toString();
    goods.cost = row.value(first + 2).toDouble();
    goods.salesPrice = row.value(first + 3).toDouble();
    goods.moving = !row.value(first).isNull() &&
                   row.value(first + 4).toString() == QString::fromUtf8(MovingAverageCost);
    goods.percent = row.value(first + 5).toString() == QString::fromUtf8(PercentOfCost);
    goods.percentage = row.value(first + 6).toDouble();
    return goods;
}

void writeGoodsCosts(const QSqlDatabase &db, const QList<GoodsCost> &costs)
{
    // Each part's costs and sales prices in one statement, from a list of values.
    for (const QList<GoodsCost> &part : sql::statementParts(db, costs, 3)) {
        QVariantList params;
        QStringList values;
        for (const GoodsCost &row : part) {
            params << row.goodsId << row.cost << row.salesPrice;
            values.append(values.isEmpty() ? QStringLiteral("(CAST(? AS BIGINT), CAST(? AS DOUBLE "
                                                            "PRECISION), CAST(? AS DOUBLE "
                                                            "PRECISION))")
                                           : QStringLiteral("(?, ?, ?)"));
        }
        sql::exec(db,
                  QStringLiteral("UPDATE T001_Goods SET Goods_Cost = v.column2, Goods_Price = "
                                 "v.column3 FROM (VALUES %1) AS v WHERE T001_Goods.Goods_ID = "
                                 "v.column1")
                      .arg(values.join(QLatin1String(", "))),
                  params);
    }
}

namespace {

// The next `count` places after every movement so far, in order: on the server from the
// sequence of T005_LedgerOrder's number, which no save waits for; the embedded engine's
// writers take turns already.
QList<qint64> takePlaces(const QSqlDatabase &db, qsizetype count)
{
    QList<qint64> places;
    if (count == 0) {
        return places;
    }
    if (sql::isServer(db)) {
        QSqlQuery taken =
            sql::exec(db,
                      QStringLiteral("SELECT nextval(pg_get_serial_sequence('t005_ledgerorder', "
                                     "'order_seq')) FROM generate_series(1, CAST(? AS INTEGER))"),
                      {count});
        while (taken.next()) {
            places.append(taken.value(0).toLongLong());
        }
        std::sort(places.begin(), places.end());
        return places;
    }
    const qint64 last = sql::scalar(db,
                                    QStringLiteral("UPDATE T005_LedgerOrder SET Order_Seq = "
                                                   "Order_Seq + ? RETURNING Order_Seq"),
                                    {count})
                            .toLongLong();
    for (qint64 seq = last - count + 1; seq <= last; ++seq) {
        places.append(seq);
    }
    return places;
}

} // namespace

std::optional<LedgerPlace> takeOut(const QSqlDatabase &db, const QString &condition,
                                   const QVariantList &params)
{
    QSqlQuery rows = sql::exec(db,
                               QStringLiteral("SELECT COALESCE(p.Place_Seq, 0), l.Goods_No, "
                                              "l.Store_ID, l.Ledger_Qty, l.Ledger_Amount, "
                                              "l.Ledger_Kind, l.Ledger_No, l.Ledger_LineID FROM "
                                              "%1 WHERE %2")
                                   .arg(QLatin1String(PlacedRows), condition),
                               params);
    std::optional<LedgerPlace> place;
    struct Taken
    {
        QString number;
        Micros qty = 0;
        Cents amount = 0;
        qint64 moves = 0;
    };
    QHash<QString, Taken> goods;
    QHash<QPair<QString, int>, Taken> stores;
    QStringList order;
    while (rows.next()) {
        if (!place) {
            place.emplace();
            place->seq = rows.value(0).toLongLong();
            place->kind = rows.value(5).toString();
            place->number = rows.value(6).toString();
            place->line = rows.value(7).toLongLong();
        }
        place->seq = std::min(place->seq, rows.value(0).toLongLong());
        const QString number = rows.value(1).toString();
        const QString key = goodsKey(number);
        if (!goods.contains(key)) {
            order.append(key);
            place->goods.append(number);
        }
        for (Taken *t : {&goods[key], &stores[{key, rows.value(2).toInt()}]}) {
            t->number = number;
            t->qty += toMicros(rows.value(3).toDouble());
            t->amount += toCents(rows.value(4).toDouble());
            t->moves += 1;
        }
    }
    rows.finish();
    if (!place) {
        return place;
    }
    sql::exec(db, QStringLiteral("DELETE FROM T005_StockLedger WHERE %1").arg(condition), params);
    // The document's place goes with its last row: posted again, a changed one takes it back.
    if (place->number.isEmpty()) {
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentPlace WHERE Place_Kind = ? AND "
                                 "Place_No = '' AND Place_Line = ? AND NOT EXISTS (SELECT 1 FROM "
                                 "T005_StockLedger WHERE Ledger_Kind = ? AND Ledger_LineID = ? "
                                 "AND Ledger_No = '')"),
                  {place->kind, place->line, place->kind, place->line});
    } else {
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentPlace WHERE Place_Kind = ? AND "
                                 "Place_No = ? AND Place_Line = 0 AND NOT EXISTS (SELECT 1 FROM "
                                 "T005_StockLedger WHERE Ledger_Kind = ? AND Ledger_No = ?)"),
                  {place->kind, place->number, place->kind, place->number});
    }
    QList<QVariantList> keptGoods;
    for (const QString &key : std::as_const(order)) {
        const Taken &t = goods.value(key);
        keptGoods.append({t.number, -fromMicros(t.qty), -t.moves, -fromCents(t.amount)});
    }
    QList<QVariantList> keptStores;
    for (auto it = stores.cbegin(); it != stores.cend(); ++it) {
        keptStores.append({it->number, it.key().second, -fromMicros(it->qty), -it->moves,
                           -fromCents(it->amount)});
    }
    // Rounded as the rule keeps them: six decimals a quantity, cents a value.
    const QString moved = QStringLiteral(
        "Stock_Qty = CAST(ROUND(CAST(%1.Stock_Qty + excluded.Stock_Qty AS NUMERIC), 6) AS "
        "DOUBLE PRECISION), Stock_Moves = %1.Stock_Moves + excluded.Stock_Moves, Stock_Amount = "
        "CAST(ROUND(CAST(%1.Stock_Amount + excluded.Stock_Amount AS NUMERIC), 2) AS DOUBLE "
        "PRECISION)");
    sql::insertRows(db, QStringLiteral("T005_GoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Stock_Qty"),
                     QStringLiteral("Stock_Moves"), QStringLiteral("Stock_Amount")},
                    keptGoods,
                    QStringLiteral(" ON CONFLICT (Goods_No) DO UPDATE SET ") +
                        moved.arg(QLatin1String("T005_GoodsStock")));
    sql::insertRows(db, QStringLiteral("T005_StoreGoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Store_ID"),
                     QStringLiteral("Stock_Qty"), QStringLiteral("Stock_Moves"),
                     QStringLiteral("Stock_Amount")},
                    keptStores,
                    QStringLiteral(" ON CONFLICT (Goods_No, Store_ID) DO UPDATE SET ") +
                        moved.arg(QLatin1String("T005_StoreGoodsStock")));
    return place;
}

namespace {

void postRows(const QSqlDatabase &db, QList<Row> fresh, const std::optional<LedgerPlace> &changed,
              const QList<LedgerPlace> &alsoTaken);

} // namespace

void post(const QSqlDatabase &db, const QString &kind, const QString &moveCondition,
          const QVariantList &params, const std::optional<LedgerPlace> &changed,
          const QList<LedgerPlace> &alsoTaken)
{
    postRows(db, readMovements(db, kind, moveCondition, params), changed, alsoTaken);
}

void postLines(const QSqlDatabase &db, const QList<WrittenLines> &lines,
               const std::optional<LedgerPlace> &changed, const QList<LedgerPlace> &alsoTaken)
{
    // The lines by their ids, listed: the server's plan for a list of ids is the same whatever
    // the ids, where one for a range of them, made once for any range, reads the whole view.
    QList<Row> fresh;
    for (const WrittenLines &written : lines) {
        QVariantList ids;
        for (qint64 id = written.first; id <= written.last; ++id) {
            ids.append(id);
        }
        for (const QVariantList &part : sql::statementParts(db, ids)) {
            fresh += readMovements(
                db, written.kind,
                QStringLiteral("m.Move_LineID IN (%1)").arg(sql::marks(part.size())), part);
        }
    }
    postRows(db, fresh, changed, alsoTaken);
}

namespace {

void postRows(const QSqlDatabase &db, QList<Row> fresh, const std::optional<LedgerPlace> &changed,
              const QList<LedgerPlace> &alsoTaken)
{
    // Each document's place: the changed one's (none where it had none: a new one), or new ones
    // in the order of their lines.
    const auto documentOf = [](const QString &kind, const QString &number, qint64 line) {
        return kind.toLower() + u'|' +
               (number.isEmpty() ? u'#' + QString::number(line) : goodsKey(number));
    };
    const bool keepsPlace = changed && changed->seq > 0;
    const QString changedDocument =
        keepsPlace ? documentOf(changed->kind, changed->number, changed->line) : QString();
    QStringList documents;
    QHash<QString, qsizetype> placeOf;
    for (const Row &row : std::as_const(fresh)) {
        const QString document = documentOf(row.kind, row.number, row.line);
        if (document != changedDocument && !placeOf.contains(document)) {
            placeOf.insert(document, documents.size());
            documents.append(document);
        }
    }
    const QList<qint64> places = takePlaces(db, documents.size());
    Writes writes;
    QSet<QString> placed;
    for (Row &row : fresh) {
        const QString document = documentOf(row.kind, row.number, row.line);
        row.seq = document == changedDocument ? changed->seq : places.at(placeOf.value(document));
        if (!placed.contains(document)) {
            placed.insert(document);
            writes.places.append(
                {row.seq, row.kind, row.number, row.number.isEmpty() ? row.line : qint64(0)});
        }
    }
    // The goods, each from the earliest place that moved it.
    QList<LedgerPlace> taken = alsoTaken;
    if (changed) {
        taken.prepend(*changed);
    }
    QStringList numbers;
    QHash<QString, qint64> fromOf;
    const auto reach = [&](const QString &number, qint64 seq) {
        const QString key = goodsKey(number);
        const auto it = fromOf.find(key);
        if (it == fromOf.end()) {
            fromOf.insert(key, seq);
            numbers.append(number.trimmed());
        } else {
            *it = std::min(*it, seq);
        }
    };
    for (const LedgerPlace &place : std::as_const(taken)) {
        for (const QString &number : place.goods) {
            reach(number, place.seq);
        }
    }
    for (const Row &row : std::as_const(fresh)) {
        reach(row.goods, row.seq);
    }
    if (numbers.isEmpty()) {
        return;
    }
    QHash<QString, Walk> walks = readGoods(db, numbers);
    for (const QString &number : std::as_const(numbers)) {
        Walk &w = walks[goodsKey(number)];
        // A goods only posted to at a new place has nothing after it to walk again, nor
        // anything recorded there.
        w.from = taken.isEmpty() ? -1 : fromOf.value(goodsKey(number));
        if (!w.exists) {
            w.goods.number = number;
        }
    }
    // Where a document was taken out, the goods' later movements are walked again: the stock at
    // the place is the kept one without them, the cost the one recorded there.
    if (!taken.isEmpty()) {
        qint64 from = std::numeric_limits<qint64>::max();
        for (const LedgerPlace &place : std::as_const(taken)) {
            from = std::min(from, place.seq);
        }
        QVariantList all;
        for (const QString &number : std::as_const(numbers)) {
            all.append(number);
        }
        for (const QVariantList &part : sql::statementParts(db, all)) {
            QSqlQuery later = sql::exec(
                db,
                // In no order: the walk puts them in theirs.
                QStringLiteral("SELECT %1 FROM %2 WHERE l.Goods_No IN (%3) AND p.Place_Seq > ?")
                    .arg(placedColumns(), QLatin1String(PlacedRows), sql::marks(part.size())),
                part + QVariantList{from});
            while (later.next()) {
                const Row row = rowOf(later, true);
                Walk &w = walks[goodsKey(row.goods)];
                if (row.seq <= w.from) {
                    continue;
                }
                const Micros qty = toMicros(row.qty);
                const Cents amount = toCents(row.amount);
                w.walked.state.quantity -= qty;
                w.walked.state.value -= amount;
                StoreStock &store = w.walked.stores[row.store];
                store.quantity -= qty;
                store.value -= amount;
                w.moves -= 1;
                w.storeMoves[row.store] -= 1;
                if (isCorrection(row)) {
                    w.oldCorrections.append(row);
                } else {
                    w.rows.append(row);
                    w.fresh.append(false);
                }
            }
        }
        readCostsAtPlaces(db, walks, from);
    }
    // The movements in the order of the saves: the posted ones at their places among the later
    // ones the ledger holds.
    for (const Row &row : std::as_const(fresh)) {
        Walk &w = walks[goodsKey(row.goods)];
        w.rows.append(row);
        w.fresh.append(true);
    }
    for (const QString &number : std::as_const(numbers)) {
        Walk &w = walks[goodsKey(number)];
        inOrder(w);
        walkOne(w, writes);
    }
    apply(db, writes);
}

// The texts a walk of the whole ledger meets again and again (kinds, types, partners, goods,
// numbers, dates), each made once and shared by the rows that hold it: a column's text is
// mostly the one the row before held (a document's rows come together).
class SharedTexts
{
public:
    // A text of few values (a kind, a type, a partner) is kept for every row that holds it; one
    // of many (a number, a date) for the rows that follow.
    QString operator()(int column, QByteArrayView text, bool fewValues = true)
    {
        Last &last = m_last[column];
        if (last.made && text == QByteArrayView(last.text)) {
            return last.string;
        }
        if (!fewValues) {
            last.string = QString::fromUtf8(text);
        } else if (const auto it =
                       m_made.constFind(QByteArray::fromRawData(text.data(), text.size()));
                   it != m_made.cend()) {
            last.string = *it;
        } else {
            last.string = QString::fromUtf8(text);
            m_made.insert(text.toByteArray(), last.string);
        }
        last.text = text.toByteArray();
        last.made = true;
        return last.string;
    }

private:
    struct Last
    {
        bool made = false;
        QByteArray text;
        QString string;
    };
    std::array<Last, 16> m_last;
    QHash<QByteArray, QString> m_made;
};

RuledGoods ruledGoods(const sql::BulkRow &row)
{
    RuledGoods goods;
    goods.id = row.toInt(0);
    goods.number = row.toString(1);
    goods.cost = row.toDouble(2);
    goods.salesPrice = row.toDouble(3);
    goods.moving = row.text(4) == QByteArrayView(MovingAverageCost);
    goods.percent = row.text(5) == QByteArrayView(PercentOfCost);
    goods.percentage = row.toDouble(6);
    return goods;
}

// A row of ledgerColumns but its goods, at its place.
Row rowOf(const sql::BulkRow &r, SharedTexts &texts, qint64 seq)
{
    Row row;
    row.kind = texts(0, r.text(0));
    row.line = r.toInt(1);
    row.side = int(r.toInt(2));
    row.number = texts(3, r.text(3), false);
    row.type = texts(4, r.text(4));
    // As the engine gives it, to be written back as it is.
    row.date = r.isNull(5) ? QVariant() : QVariant(texts(5, r.text(5), false));
    row.store = int(r.toInt(6));
    row.qty = r.toDouble(8);
    row.price = r.toDouble(9);
    row.amount = r.toDouble(10);
    row.partner = texts(11, r.text(11));
    row.atCost = int(r.toInt(12));
    row.seq = seq;
    return row;
}

} // namespace

void walkLedger(const QSqlDatabase &db,
                const std::function<void(qint64 done, qint64 all)> &progress,
                const OrderOfSaves &order)
{
    // Every goods and every movement read once, in no order: each goods' movements are put in
    // the order of the saves when it is walked.
    QHash<QString, RuledGoods> goods;
    sql::readEach(
        db, QStringLiteral("SELECT %1 FROM T001_Goods g").arg(QLatin1String(RuledGoodsColumns)), {},
        [&goods](const sql::BulkRow &row) {
            const RuledGoods g = ruledGoods(row);
            goods.insert(goodsKey(g.number), g);
        });
    // The places the book keeps (none where the order is made anew).
    QHash<QByteArray, qint64> places;
    if (!order) {
        sql::readEach(db,
                      QStringLiteral("SELECT Place_Kind, Place_No, Place_Line, Place_Seq FROM "
                                     "T005_DocumentPlace"),
                      {}, [&places](const sql::BulkRow &row) {
                          places.insert(documentKey(row.text(0), row.text(1), row.toInt(2)),
                                        row.toInt(3));
                      });
    }
    std::vector<std::unique_ptr<Walk>> walks;
    QList<QList<ReadMovement>> moved; // beside walks, where the order is made anew
    QHash<QString, qsizetype> walkOf; // by the goods' key
    // By the number as a row holds it, with that text.
    QHash<QByteArray, std::pair<qsizetype, QString>> metAs;
    // The documents: their rows mostly come one after another, the last one met looked up first.
    QList<ReadDocument> documents;
    QList<qint64> placeOf; // beside documents: its place (none: 0, before every other)
    QHash<QByteArray, qsizetype> documentOf;
    QByteArray lastKind;
    QByteArray lastNumber;
    qint64 lastLine = 0;
    qsizetype lastDocument = -1;
    SharedTexts texts;
    bool anyPosted = false;
    // Where the order is made anew: the number an earlier build gave each movement within its
    // goods and the order the engine wrote the rows, where an upgrade or a restore has not
    // written them since (on the server a row written by one of those carries its transaction).
    const QString placedBefore =
        !order              ? QString()
        : sql::isServer(db) ? QStringLiteral(", l.Ledger_Seq, CASE WHEN -AGE(l.xmin) > (SELECT "
                                             "MAX(-AGE(v.xmin)) FROM TSchema_Version v) THEN "
                                             "-AGE(l.xmin) END")
                            : QStringLiteral(", l.Ledger_Seq, l.rowid");
    sql::readEach(db,
                  QStringLiteral("SELECT l.%1%2 FROM T005_StockLedger l")
                      .arg(ledgerColumns().join(QLatin1String(", l.")), placedBefore),
                  {}, [&](const sql::BulkRow &r) {
                      const QByteArrayView number = r.text(7);
                      auto met =
                          metAs.constFind(QByteArray::fromRawData(number.data(), number.size()));
                      if (met == metAs.cend()) {
                          const QString key = goodsKey(QString::fromUtf8(number));
                          qsizetype at = walkOf.value(key, -1);
                          if (at < 0) {
                              at = qsizetype(walks.size());
                              walks.push_back(std::make_unique<Walk>());
                              moved.append(QList<ReadMovement>());
                              walkOf.insert(key, at);
                              Walk &w = *walks.back();
                              w.from = -1;
                              const auto g = goods.constFind(key);
                              if (g != goods.cend()) {
                                  w.exists = true;
                                  w.goods = *g;
                                  w.walked.movingAverage = g->moving;
                                  w.walked.state.cost = toMicros(g->cost);
                              } else {
                                  w.goods.number = QString::fromUtf8(number).trimmed();
                              }
                          }
                          met = metAs.insert(number.toByteArray(), {at, QString::fromUtf8(number)});
                      }
                      Walk &w = *walks.at(size_t(met->first));
                      const QByteArrayView kind = r.text(0);
                      const QByteArrayView documentNumber = r.text(3);
                      const qint64 line = r.toInt(1);
                      if (lastDocument < 0 || kind != lastKind || documentNumber != lastNumber ||
                          (documentNumber.isEmpty() && line != lastLine)) {
                          const QByteArray key = documentKey(kind, documentNumber, line);
                          lastDocument = documentOf.value(key, -1);
                          if (lastDocument < 0) {
                              lastDocument = documents.size();
                              documentOf.insert(key, lastDocument);
                              documents.append({texts(0, kind), texts(3, documentNumber, false),
                                                line, r.text(5).toByteArray(), Unknown, key});
                              placeOf.append(places.value(key));
                          }
                          lastKind = kind.toByteArray();
                          lastNumber = documentNumber.toByteArray();
                          lastLine = line;
                      }
                      // The row's place: for now its document's.
                      Row row = rowOf(r, texts, lastDocument);
                      row.goods = met->second;
                      if (isCorrection(row)) {
                          w.oldCorrections.append(std::move(row));
                          return;
                      }
                      if (order) {
                          ReadMovement m;
                          m.document = lastDocument;
                          m.posted = r.isNull(13) ? Unknown : r.toInt(13);
                          anyPosted = anyPosted || m.posted != Unknown;
                          m.written = r.isNull(14) ? Unknown : r.toInt(14);
                          m.line = row.line;
                          m.side = row.side;
                          ReadDocument &d = documents[lastDocument];
                          d.written = std::min(d.written, m.written);
                          moved[met->first].append(m);
                      }
                      w.rows.append(std::move(row));
                      w.fresh.append(false);
                  });
    goods.clear();
    places.clear();
    documentOf.clear();
    // The documents placed: in an order made anew, written as the book's.
    if (order) {
        placeOf = order(documents, moved);
        moved.clear();
        // In the order of their documents, which the server adds to its index fastest.
        QList<qsizetype> placed(documents.size());
        std::iota(placed.begin(), placed.end(), 0);
        std::sort(placed.begin(), placed.end(), [&documents](qsizetype a, qsizetype b) {
            return documents.at(a).key < documents.at(b).key;
        });
        sql::exec(db, QStringLiteral("DELETE FROM T005_DocumentPlace"));
        sql::writeEach(db, QStringLiteral("T005_DocumentPlace"), placeColumns(), placed.size(),
                       [&](qsizetype i, sql::BulkValues &values) {
                           const ReadDocument &document = documents.at(placed.at(i));
                           values.add(placeOf.at(placed.at(i)));
                           values.add(document.kind);
                           values.add(document.number);
                           values.add(document.number.isEmpty() ? document.line : qint64(0));
                       });
        // The numbers an earlier build gave each goods' movements are read no more.
        if (anyPosted) {
            sql::exec(db, QStringLiteral("UPDATE T005_StockLedger SET Ledger_Seq = NULL WHERE "
                                         "Ledger_Seq IS NOT NULL"));
        }
        followLastPlace(db);
    }
    documents.clear();
    for (const std::unique_ptr<Walk> &w : walks) {
        for (Row &row : w->rows) {
            row.seq = placeOf.at(row.seq);
        }
        for (Row &row : w->oldCorrections) {
            row.seq = placeOf.at(row.seq);
        }
    }
    placeOf.clear();

    // Each goods starts from the cost its first document found, as that document recorded it
    // (a book of an earlier build may have recorded a changed one last): else from what the
    // first recorded document found, else from its cost now (none for a cost below none, which
    // no rule gives).
    struct Start
    {
        QByteArray first; // the goods' first document
        std::optional<double> recorded;
        std::optional<double> found;
    };
    QHash<qint64, Start> starts;
    for (const std::unique_ptr<Walk> &w : walks) {
        if (!w->exists || !w->walked.movingAverage || w->rows.isEmpty()) {
            continue;
        }
        const Row *first = &w->rows.constFirst();
        for (const Row &row : std::as_const(w->rows)) {
            if (std::tie(row.seq, row.line, row.side) <
                std::tie(first->seq, first->line, first->side)) {
                first = &row;
            }
        }
        starts.insert(w->goods.id, {documentKey(first->kind.toUtf8(), first->number.toUtf8(), 0),
                                    std::nullopt, std::nullopt});
    }
    sql::readEach(db,
                  QStringLiteral("SELECT Goods_ID, Cost_Kind, Cost_No, Cost_Before FROM "
                                 "T005_DocumentCost ORDER BY Goods_ID, Cost_Seq"),
                  {}, [&starts](const sql::BulkRow &row) {
                      const auto it = starts.find(row.toInt(0));
                      if (it == starts.end() || it->found) {
                          return;
                      }
                      if (!it->recorded) {
                          it->recorded = row.toDouble(3);
                      }
                      if (documentKey(row.text(1), row.text(2), 0) == it->first) {
                          it->found = row.toDouble(3);
                      }
                  });
    const auto startCost = [&starts](const Walk &w) {
        const Start start = starts.value(w.goods.id);
        return start.found ? *start.found : start.recorded ? *start.recorded : w.goods.cost;
    };
    // Made anew from the walk: nothing stays of what they held.
    sql::exec(db, QStringLiteral("DELETE FROM T005_DocumentCost"));
    sql::exec(db, QStringLiteral("DELETE FROM T005_GoodsStock"));
    sql::exec(db, QStringLiteral("DELETE FROM T005_StoreGoodsStock"));
    sql::runScript(db, QStringLiteral("DROP TABLE IF EXISTS %1;"
                                      "CREATE TEMPORARY TABLE %1 (Walk_Kind {ci_text} NOT NULL, "
                                      "Walk_LineID BIGINT NOT NULL, Walk_Side INTEGER NOT NULL, "
                                      "Walk_Price DOUBLE PRECISION NOT NULL, Walk_Amount DOUBLE "
                                      "PRECISION NOT NULL, Walk_AtCost INTEGER NOT NULL, "
                                      "PRIMARY KEY (Walk_Kind, Walk_LineID, Walk_Side))")
                           .arg(QLatin1String(WalkValues)));

    // Walked in the order of the goods' ids, in which their recorded costs are kept.
    std::stable_sort(walks.begin(), walks.end(),
                     [](const std::unique_ptr<Walk> &a, const std::unique_ptr<Walk> &b) {
                         return std::make_pair(!a->exists, a->goods.id) <
                                std::make_pair(!b->exists, b->goods.id);
                     });
    // Walked a goods at a time, written a part at a time (of so many movements or goods, which
    // the progress tells).
    Writes writes;
    qsizetype written = 0;
    qsizetype walkedGoods = 0;
    // The kept stocks written last, all at once, in the order of their keys (which the server
    // adds to its index fastest).
    QList<QVariantList> keptGoods;
    QList<QVariantList> keptStores;
    const auto flush = [&](qsizetype done) {
        keptGoods += std::move(writes.keptGoods);
        keptStores += std::move(writes.keptStores);
        writes.keptGoods.clear();
        writes.keptStores.clear();
        applyWhole(db, writes);
        writes = Writes();
        written = 0;
        walkedGoods = 0;
        if (progress) {
            progress(done, qint64(walks.size()));
        }
    };
    for (size_t i = 0; i < walks.size(); ++i) {
        Walk &w = *walks.at(i);
        inOrder(w);
        if (w.exists) {
            w.walked.state.cost =
                toMicros(w.walked.movingAverage ? std::max(startCost(w), 0.0) : w.goods.cost);
        }
        walkOne(w, writes);
        written += w.rows.size();
        walkedGoods += 1;
        w = Walk(); // its movements are written: the memory goes back
        if (written >= 20000 || walkedGoods >= 256 || i + 1 == walks.size()) {
            flush(qsizetype(i + 1));
        }
    }
    const auto byKey = [](QList<QVariantList> &rows) {
        QList<std::tuple<QByteArray, qint64, qsizetype>> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            keys.append(
                {goodsKey(rows.at(i).at(0).toString()).toUtf8(), rows.at(i).at(1).toLongLong(), i});
        }
        std::sort(keys.begin(), keys.end());
        QList<QVariantList> sorted;
        sorted.reserve(rows.size());
        for (const auto &key : std::as_const(keys)) {
            sorted.append(std::move(rows[std::get<2>(key)]));
        }
        rows = std::move(sorted);
    };
    byKey(keptGoods);
    byKey(keptStores);
    sql::writeAll(db, QStringLiteral("T005_GoodsStock"), keptGoodsColumns(), keptGoods);
    sql::writeAll(db, QStringLiteral("T005_StoreGoodsStock"), keptStoresColumns(), keptStores);
    // The values the walk changed, in one statement: the server plans it knowing their number.
    if (sql::isServer(db)) {
        sql::exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(WalkValues)));
    }
    sql::exec(db, QStringLiteral("UPDATE T005_StockLedger SET Ledger_Price = v.Walk_Price, "
                                 "Ledger_Amount = v.Walk_Amount, Ledger_AtCost = v.Walk_AtCost "
                                 "FROM %1 v WHERE T005_StockLedger.Ledger_Kind = v.Walk_Kind AND "
                                 "T005_StockLedger.Ledger_LineID = v.Walk_LineID AND "
                                 "T005_StockLedger.Ledger_Side = v.Walk_Side")
                      .arg(QLatin1String(WalkValues)));
    sql::exec(db, QStringLiteral("DROP TABLE %1").arg(QLatin1String(WalkValues)));
}

void rebuildLedger(const QSqlDatabase &db)
{
    sql::Transaction transaction(db);
    sql::callProcedure(db, QStringLiteral("P005_StockLedgerRebuild"));
    followLastPlace(db);
    walkLedger(db);
    transaction.commit();
}

void followLastPlace(const QSqlDatabase &db)
{
    const qint64 last = sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Place_Seq), 0) FROM "
                                                       "T005_DocumentPlace"))
                            .toLongLong();
    sql::exec(db, QStringLiteral("UPDATE T005_LedgerOrder SET Order_Seq = ?"), {last});
    if (sql::isServer(db)) {
        sql::exec(db,
                  QStringLiteral("SELECT setval(pg_get_serial_sequence('t005_ledgerorder', "
                                 "'order_seq'), ?, ?)"),
                  {std::max<qint64>(last, 1), last > 0});
    }
}

} // namespace stock
