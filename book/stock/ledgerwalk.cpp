#include "book/stock/ledgerwalk.h"

#include "book/documentkinds.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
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

    QVariantList values() const
    {
        return {kind,  line, side,  number, type,    date,   store,
                goods, qty,  price, amount, partner, atCost, seq};
    }
};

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

// The row from a statement whose first columns are those of ledgerColumns (or a view's thirteen
// movement columns, without the place).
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
    static QHash<QString, bool> known;
    const QString key = kind.toLower();
    const auto found = known.constFind(key);
    if (found != known.constEnd()) {
        return *found;
    }
    bool sets = false;
    for (const book::DocumentKindDirections &d : book::documentKinds()) {
        if (d.noun.compare(kind, Qt::CaseInsensitive) == 0) {
            sets = !d.stockSides.isEmpty() && !d.valuedAtCost;
        }
    }
    known.insert(key, sets);
    return sets;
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
    QList<Row> rows;    // beside walkMoves
    QList<bool> fresh;  // beside walkMoves: a row to write, not one the ledger holds
    QList<Row> oldRows; // later rows of the ledger: corrections and movements as they stood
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
    w.walkMoves.clear();
    for (const qsizetype i : std::as_const(order)) {
        rows.append(w.rows.at(i));
        fresh.append(w.fresh.at(i));
        w.walkMoves.append(moveOf(w.rows.at(i)));
    }
    w.rows = rows;
    w.fresh = fresh;
}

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
    QList<QVariantList> documentCosts;     // kind, number, goods id, place, before, after
};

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
    for (const Row &old : std::as_const(w.oldRows)) {
        if (isCorrection(old)) {
            before.insert(key(old.kind, old.line, old.side), &old);
        }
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
        row.type = QStringLiteral("成本调整");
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
            writes.documentCosts.append({row.kind, row.number, w.goods.id, row.seq,
                                         fromMicros(w.walkMoves.at(first).costBefore),
                                         fromMicros(w.walkMoves.at(i - 1).costAfter)});
            first = -1;
        }
        if (i < w.walkMoves.size() && first < 0 && w.walkMoves.at(i).setsCost) {
            first = i;
        }
    }
}

// The writes applied: ledger rows, kept stocks, costs and what documents recorded of them.
void apply(const QSqlDatabase &db, const Writes &writes)
{
    for (const QList<QVariantList> &part : sql::statementParts(db, writes.correctionsGone, 3)) {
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
    sql::insertRows(db, QStringLiteral("T005_GoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Stock_Qty"),
                     QStringLiteral("Stock_Moves"), QStringLiteral("Stock_Amount"),
                     QStringLiteral("Stock_Seq")},
                    writes.keptGoods,
                    QStringLiteral(" ON CONFLICT (Goods_No) DO UPDATE SET Stock_Qty = "
                                   "excluded.Stock_Qty, Stock_Moves = excluded.Stock_Moves, "
                                   "Stock_Amount = excluded.Stock_Amount, Stock_Seq = "
                                   "excluded.Stock_Seq"));
    sql::insertRows(db, QStringLiteral("T005_StoreGoodsStock"),
                    {QStringLiteral("Goods_No"), QStringLiteral("Store_ID"),
                     QStringLiteral("Stock_Qty"), QStringLiteral("Stock_Moves"),
                     QStringLiteral("Stock_Amount")},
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
    sql::insertRows(db, QStringLiteral("T005_DocumentCost"),
                    {QStringLiteral("Cost_Kind"), QStringLiteral("Cost_No"),
                     QStringLiteral("Goods_ID"), QStringLiteral("Cost_Seq"),
                     QStringLiteral("Cost_Before"), QStringLiteral("Cost_After")},
                    writes.documentCosts);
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
                               QStringLiteral("SELECT Ledger_Seq, Goods_No, Store_ID, Ledger_Qty, "
                                              "Ledger_Amount, Ledger_Kind, Ledger_No, "
                                              "Ledger_LineID FROM T005_StockLedger WHERE %1")
                                   .arg(condition),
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
    // Each document's place: the changed one's, or new ones in the order of their lines.
    const auto documentOf = [](const QString &kind, const QString &number, qint64 line) {
        return kind.toLower() + u'|' +
               (number.trimmed().isEmpty() ? u'#' + QString::number(line) : goodsKey(number));
    };
    const QString changedDocument =
        changed ? documentOf(changed->kind, changed->number, changed->line) : QString();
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
    for (Row &row : fresh) {
        const QString document = documentOf(row.kind, row.number, row.line);
        row.seq = document == changedDocument ? changed->seq : places.at(placeOf.value(document));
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
                // In no order: the walk puts them in theirs (the index by goods and document
                // holds each movement's place, so that only the later rows are read).
                QStringLiteral("SELECT %1 FROM T005_StockLedger WHERE Goods_No IN (%2) AND "
                               "Ledger_Seq > ?")
                    .arg(ledgerColumns().join(QLatin1String(", ")), sql::marks(part.size())),
                part + QVariantList{from});
            while (later.next()) {
                const Row row = rowOf(later, true);
                Walk &w = walks[goodsKey(row.goods)];
                if (row.seq <= w.from) {
                    continue;
                }
                w.oldRows.append(row);
                const Micros qty = toMicros(row.qty);
                const Cents amount = toCents(row.amount);
                w.walked.state.quantity -= qty;
                w.walked.state.value -= amount;
                StoreStock &store = w.walked.stores[row.store];
                store.quantity -= qty;
                store.value -= amount;
                w.moves -= 1;
                w.storeMoves[row.store] -= 1;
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
    for (Walk &w : walks) {
        for (const Row &row : std::as_const(w.oldRows)) {
            if (!isCorrection(row)) {
                w.rows.append(row);
                w.fresh.append(false);
            }
        }
        inOrder(w);
    }
    Writes writes;
    for (const QString &number : std::as_const(numbers)) {
        walkOne(walks[goodsKey(number)], writes);
    }
    apply(db, writes);
}

} // namespace

} // namespace stock

namespace stock {

void walkLedger(const QSqlDatabase &db,
                const std::function<void(qint64 done, qint64 all)> &progress)
{
    // Each goods starts from the cost its first document found, as that document recorded it
    // (a book of an earlier build may have recorded a changed one last): else from what the
    // first recorded document found, else from its cost now (none for a cost below none, which
    // no rule gives).
    struct Recorded
    {
        QString document;
        double before = 0;
    };
    QHash<qint64, QList<Recorded>> recorded;
    QSqlQuery first = sql::exec(db, QStringLiteral("SELECT Goods_ID, Cost_Kind, Cost_No, "
                                                   "Cost_Before FROM T005_DocumentCost ORDER BY "
                                                   "Goods_ID, Cost_Seq"));
    while (first.next()) {
        recorded[first.value(0).toLongLong()].append(
            {first.value(1).toString().toLower() + u'|' + goodsKey(first.value(2).toString()),
             first.value(3).toDouble()});
    }
    first.finish();
    const auto startCost = [&recorded](const Walk &w) {
        const QList<Recorded> records = recorded.value(w.goods.id);
        if (records.isEmpty()) {
            return w.goods.cost;
        }
        if (!w.rows.isEmpty()) {
            const QString document =
                w.rows.constFirst().kind.toLower() + u'|' + goodsKey(w.rows.constFirst().number);
            for (const Recorded &r : records) {
                if (r.document == document) {
                    return r.before;
                }
            }
        }
        return records.constFirst().before;
    };
    QStringList goods;
    QSqlQuery moved =
        sql::exec(db, QStringLiteral("SELECT DISTINCT Goods_No FROM T005_StockLedger"));
    while (moved.next()) {
        goods.append(moved.value(0).toString());
    }
    moved.finish();
    // Made anew from the walk: nothing stays of what they held.
    sql::exec(db, QStringLiteral("DELETE FROM T005_DocumentCost"));
    sql::exec(db, QStringLiteral("DELETE FROM T005_GoodsStock"));
    sql::exec(db, QStringLiteral("DELETE FROM T005_StoreGoodsStock"));
    const qsizetype PerWalk = sql::isServer(db) ? 512 : 128;
    for (qsizetype at = 0; at < goods.size(); at += PerWalk) {
        const QStringList part = goods.mid(at, PerWalk);
        QHash<QString, Walk> walks = readGoods(db, part);
        for (const QString &number : part) {
            Walk &w = walks[goodsKey(number)];
            w.from = -1;
            if (!w.exists) {
                w.goods.number = number;
            }
        }
        QVariantList params;
        for (const QString &number : part) {
            params.append(number);
        }
        QSqlQuery rows = sql::exec(
            db,
            QStringLiteral("SELECT %1 FROM T005_StockLedger WHERE Goods_No IN (%2)")
                .arg(ledgerColumns().join(QLatin1String(", ")), sql::marks(params.size())),
            params);
        while (rows.next()) {
            const Row row = rowOf(rows, true);
            Walk &w = walks[goodsKey(row.goods)];
            w.oldRows.append(row);
            if (!isCorrection(row)) {
                w.rows.append(row);
                w.fresh.append(false);
            }
        }
        rows.finish();
        Writes writes;
        for (const QString &number : part) {
            Walk &w = walks[goodsKey(number)];
            inOrder(w);
            if (w.exists) {
                w.walked.state.cost =
                    toMicros(w.walked.movingAverage ? std::max(startCost(w), 0.0) : w.goods.cost);
            }
            walkOne(w, writes);
        }
        apply(db, writes);
        if (progress) {
            progress(std::min<qint64>(at + PerWalk, goods.size()), goods.size());
        }
    }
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
    const qint64 last = sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(Ledger_Seq), 0) FROM "
                                                       "T005_StockLedger"))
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
