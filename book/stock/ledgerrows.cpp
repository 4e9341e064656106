/*
 * Turns the walk of a goods' stock movements into database writes and then runs them. A caller
 * fills a Walk with rows and their fresh flags, has inOrder sort them, and passes the Walk to
 * walkOne, which values the movements and gathers what changed in a Writes. Several goods can
 * share one Writes before apply sends it to the database. The rows, fresh flags, movements and own
 * prices of a Walk are parallel lists: index i means the same movement in each, so they have to be
 * reordered and filled together.
 */
#include "book/stock/ledgerrows.h"

#include "book/documentkinds.h"
#include "platform/sql/bulk.h"
#include "platform/sql/sql.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace stock {

// The order here is also that of Row::values and of the indexes in rowOf, so a column added or
// moved has to change in all three.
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

const QString &placedColumns()
{
    // The separator carries the alias for the later columns, so the first one needs its own
    // prefix. The place lands at index 13, after the thirteen ledger columns.
    static const QString columns = QStringLiteral("l.") +
                                   ledgerColumns().join(QLatin1String(", l.")) +
                                   QStringLiteral(", COALESCE(p.Place_Seq, 0)");
    return columns;
}

// Reads by position, so the statement's column order matters and not its names. Without withSeq
// the place stays 0 and index 13 is not touched.
Row rowOf(const QSqlQuery &q, bool withSeq)
{
    Row r;
    r.kind = q.value(0).toString();
    r.line = q.value(1).toLongLong();
    r.side = q.value(2).toInt();
    r.number = q.value(3).toString();
    r.type = q.value(4).toString();
    // Kept as the variant the statement gave, so that a correction copying it writes the date back
    // without a conversion.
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

namespace {

// Whether a kind's movements set the cost (their own price and amount kept): by the table of
// kinds, a kind it does not know as one valued at the cost.
bool setsCost(const QString &kind)
{
    // Made once, read by the saves of every connection's thread.
    // A kind as the ledger mostly holds it (as the table spells it) is found as it is.
    static const QHash<QString, bool> kinds = [] {
        QHash<QString, bool> all;
        for (const book::DocumentKindDirections &d : book::documentKinds()) {
            // A kind that moves no stock, or is valued at the cost, brings no cost of its own.
            const bool sets = !d.stockSides.isEmpty() && !d.valuedAtCost;
            all.insert(d.noun, sets);
            all.insert(d.noun.toLower(), sets);
        }
        return all;
    }();
    const auto it = kinds.constFind(kind);
    // The lower-cased lookup runs only when the spelling as given is not found; a kind missing
    // there too gives false.
    return it != kinds.cend() ? *it : kinds.value(kind.toLower(), false);
}

WalkMove moveOf(const Row &row)
{
    WalkMove move;
    move.kind = row.kind;
    move.line = row.line;
    move.side = row.side;
    move.store = row.store;
    move.quantity = toMicros(row.qty);
    // Only side 0 of such a kind sets the cost; its other sides are valued by the walk.
    move.setsCost = setsCost(row.kind) && row.side == 0;
    // For other movements the stored price and amount are results of an earlier valuation, so they
    // are not handed to the walk as input.
    if (move.setsCost) {
        move.price = toMicros(row.price);
        move.amount = toCents(row.amount);
    }
    return move;
}

// The price a row shows: its own for a movement that set the cost, else its value over its
// quantity (so that price x quantity gives its value).
double priceOf(const WalkMove &move, double ownPrice)
{
    if (move.setsCost) {
        return ownPrice;
    }
    // A movement of no quantity shows price 0 instead of dividing by zero. A value of 1000 cents
    // over a quantity of 4 shows 2.5.
    return move.quantity == 0 ? 0.0 : fromCents(move.value) / fromMicros(move.quantity);
}

// The tolerance grows with the first argument but does not fall below 1e-9: at 0.5 it is 1e-9, at
// 2000 it is 2e-6.
bool same(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
}

// The movements: new rows inserted, rows the ledger holds updated where their value moved.
void writeMovements(const Walk &w, Writes &writes)
{
    for (qsizetype i = 0; i < w.walkMoves.size(); ++i) {
        const WalkMove &move = w.walkMoves.at(i);
        Row row = w.rows.at(i);
        const double price = priceOf(move, w.ownPrices.at(i));
        const double amount = fromCents(move.value);
        const int atCost = int(move.valued);
        // A row the ledger already holds is updated only if its price, its amount in cents or its
        // valuation mark differs, so walking unchanged movements again writes nothing for them.
        if (w.fresh.at(i)) {
            row.price = price;
            row.amount = amount;
            row.atCost = atCost;
            writes.inserts.append(row.values());
        } else if (!same(row.price, price) || toCents(row.amount) != move.value ||
                   row.atCost != atCost) {
            // The six values have to stay in the order that updateValues binds: three keys, then
            // the three new values.
            writes.updates.append({row.kind, row.line, row.side, price, amount, atCost});
        }
    }
}

// The corrections: those of the lines walked again replaced where they differ.
void writeCorrections(const Walk &w, const QList<WalkCorrection> &corrections, Writes &writes)
{
    // Points into w.oldCorrections, which stays unchanged while the pointers are in use.
    QHash<QString, const Row *> before;
    const auto key = [](const QString &kind, qint64 line, int side) {
        return kind.toLower() + u'|' + QString::number(line) + u'|' + QString::number(side);
    };
    for (const Row &old : std::as_const(w.oldCorrections)) {
        before.insert(key(old.kind, old.line, old.side), &old);
    }
    QSet<QString> kept;
    for (const WalkCorrection &c : corrections) {
        const Row &of = w.rows.at(c.move);
        const QString k = key(of.kind, of.line, c.side);
        const Row *old = before.value(k);
        // The same store, cents and valuation mean the ledger's row already says what the walk
        // found, so it is neither deleted nor inserted again.
        if (old && old->store == c.store && toCents(old->amount) == c.amount &&
            old->atCost == int(c.valued)) {
            kept.insert(k);
            continue;
        }
        // A changed correction is deleted and inserted anew under the same key. Marking it kept
        // stops the last loop from listing the deletion twice.
        if (old) {
            writes.correctionsGone.append({old->kind, old->line, old->side});
            kept.insert(k);
        }
        // Starts as a copy of the movement it corrects, which gives it that movement's line,
        // number, date, partner and goods.
        Row row = of;
        row.side = c.side;
        row.type = c.valued == Valued::BetweenStores ? QStringLiteral("仓库间成本调整")
                                                     : QStringLiteral("成本调整");
        row.store = c.store;
        // Only value moves here; a quantity would change the stock a second time.
        row.qty = 0;
        row.price = 0;
        row.amount = fromCents(c.amount);
        row.atCost = int(c.valued);
        writes.inserts.append(row.values());
    }
    // What remains are old corrections the walk no longer makes. They are deleted by the ledger's
    // own spelling of the kind, not by the lower-cased key.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!kept.contains(it.key())) {
            writes.correctionsGone.append({(*it)->kind, (*it)->line, (*it)->side});
        }
    }
}

// The kept stocks: what the rows before the walk left, and the rows walked.
void writeKeptStocks(Walk &w, const QList<WalkCorrection> &corrections, Writes &writes)
{
    // Counts every row walked, including corrections left as they were, so rows walked again must
    // have been subtracted from the kept counts beforehand. With 10 kept before, 3 movements and 1
    // correction give 14. Running this twice on one Walk would count them twice.
    w.moves += w.walkMoves.size() + corrections.size();
    for (const WalkMove &move : std::as_const(w.walkMoves)) {
        w.storeMoves[move.store] += 1;
    }
    for (const WalkCorrection &c : corrections) {
        w.storeMoves[c.store] += 1;
    }
    // Starts from the place kept before, so the last place does not go back when the walked rows
    // lie earlier.
    for (const Row &row : std::as_const(w.rows)) {
        w.lastSeq = std::max(w.lastSeq, row.seq);
    }
    const QString &number = w.goods.number;
    // The kept stocks are keyed by the goods' number, so without one there is no row to write.
    if (number.isEmpty()) {
        return;
    }
    // These are full totals, not differences, because apply overwrites the kept row with them.
    writes.keptGoods.append({number, fromMicros(w.walked.state.quantity), w.moves,
                             fromCents(w.walked.state.value), w.lastSeq});
    for (auto it = w.walked.stores.cbegin(); it != w.walked.stores.cend(); ++it) {
        writes.keptStores.append({number, it.key(), fromMicros(it->quantity),
                                  w.storeMoves.value(it.key()), fromCents(it->value)});
    }
}

// The goods' cost where the walk moved it, and what each document that sets the cost did to it:
// the cost its first movement of the goods met and the cost its last left.
void writeCosts(const Walk &w, Writes &writes)
{
    const double cost = fromMicros(w.walked.state.cost);
    const double salesPrice = w.goods.salesPriceAt(cost);
    // The sales price is compared as well, since it can differ from the stored one even where the
    // cost did not move.
    if (w.walked.movingAverage &&
        (!same(cost, w.goods.cost) || !same(salesPrice, w.goods.salesPrice))) {
        writes.costs.append({w.goods.id, cost, salesPrice});
    }
    if (!w.walked.movingAverage) {
        return;
    }
    // Records from this place on are dropped because the loop below makes them anew. A negative
    // place means there are none to drop.
    if (w.from >= 0) {
        writes.documentCostsGone.append({w.goods.id, w.from});
    }
    qsizetype first = -1;
    // Runs one step past the last movement so that a document still open at the end is recorded
    // too. This relies on the rows of one place lying together, as inOrder leaves them.
    for (qsizetype i = 0; i <= w.walkMoves.size(); ++i) {
        // The end of the list is tested first, which keeps rows.at(i) from being read out of
        // range.
        const bool ends =
            first >= 0 && (i == w.walkMoves.size() || w.rows.at(i).seq != w.rows.at(first).seq);
        if (ends) {
            const Row &row = w.rows.at(first);
            // The span opens at the first movement that sets the cost and closes at the document's
            // last one, whether or not that one sets it. With places 5, 5, 7 and only the second
            // movement setting the cost, place 5 is recorded at i = 2 from movement 1 alone.
            writes.documentCosts.append(RecordedCost{row.kind, row.number, w.goods.id, row.seq,
                                                     fromMicros(w.walkMoves.at(first).costBefore),
                                                     fromMicros(w.walkMoves.at(i - 1).costAfter)});
            first = -1;
        }
        // Comes after the closing step so that the movement that ends one document can open the
        // next in the same pass.
        if (i < w.walkMoves.size() && first < 0 && w.walkMoves.at(i).setsCost) {
            first = i;
        }
    }
}

} // namespace

void inOrder(Walk &w)
{
    // Indexes are sorted instead of the rows, so that one order can be applied to both rows and
    // fresh.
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
    for (const qsizetype i : std::as_const(order)) {
        // The sort is finished by now, so the rows can be moved out; the emptied list is replaced
        // below.
        rows.append(std::move(w.rows[i]));
        fresh.append(w.fresh.at(i));
    }
    w.rows = std::move(rows);
    w.fresh = std::move(fresh);
}

// The order in which writeKeptStocks lists a goods' values.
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

// The order in which writeDocumentCosts lays out each RecordedCost.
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

// Expects the rows already in order, since the movements are built from them as they stand and
// each is valued after those before it.
void walkOne(Walk &w, Writes &writes, Conversions &conversions)
{
    w.walkMoves.clear();
    w.ownPrices.clear();
    w.walkMoves.reserve(w.rows.size());
    w.ownPrices.reserve(w.rows.size());
    for (const Row &row : std::as_const(w.rows)) {
        WalkMove move = moveOf(row);
        double ownPrice = row.price;
        // A conversion's entry brings in, as a purchase would, what its issue took out: its own
        // price is that value over its quantity.
        if (const std::optional<Cents> value = conversions.entryValue(row)) {
            // Set even where the kind itself does not set the cost, so that priceOf shows the
            // price worked out here. An entry worth 5000 cents with quantity 4 gets the price
            // 12.5.
            move.setsCost = true;
            move.amount = *value;
            ownPrice = move.quantity == 0 ? 0.0 : fromCents(*value) / fromMicros(move.quantity);
            move.price = toMicros(ownPrice);
        }
        w.walkMoves.append(move);
        w.ownPrices.append(ownPrice);
    }
    QList<WalkCorrection> corrections;
    // Fills in each movement's value and costs, leaves the final stock in w.walked and lists the
    // corrections, each pointing at its movement by index.
    walkGoods(w.walked, w.walkMoves, corrections);
    // Comes after walkGoods, since only then do the movements carry the values an issue took out.
    conversions.walked(goodsKey(w.goods.number), w.rows, w.walkMoves);
    writeMovements(w, writes);
    writeCorrections(w, corrections, writes);
    writeKeptStocks(w, corrections, writes);
    // A number without a goods row has no id to write a cost for; its ledger rows and kept stocks
    // are still written.
    if (w.exists) {
        writeCosts(w, writes);
    }
}

void deleteCorrections(const QSqlDatabase &db, const QList<QVariantList> &gone)
{
    // The 3 is the number of parameters each key binds, by which the list is split into
    // statements.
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

namespace {

// Changes rows by kind, line and side; a key the ledger does not hold changes nothing and raises
// no error.
void updateValues(const QSqlDatabase &db, const QList<QVariantList> &updates)
{
    for (const QList<QVariantList> &part : sql::statementParts(db, updates, 6)) {
        QStringList values;
        QVariantList params;
        for (const QVariantList &u : part) {
            // The casts in the first row give the columns of the VALUES list their types, which
            // the bare marks of later rows then take. Without them the server would treat the
            // parameters as text and could not compare the line with a BIGINT.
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
}

// Deletes before it inserts: the condition takes every record of the goods from the place on, and
// would take the new ones too if they were already there.
void writeDocumentCosts(const QSqlDatabase &db, const Writes &writes)
{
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
}

} // namespace

// The order matters: a replaced correction reuses its old key, so the deletion has to come before
// the insert. No transaction is opened here, so a caller that needs all of the writes or none has
// to hold one.
void apply(const QSqlDatabase &db, const Writes &writes)
{
    deleteCorrections(db, writes.correctionsGone);
    updateValues(db, writes.updates);
    sql::insertRows(db, QStringLiteral("T005_StockLedger"), ledgerColumns(), writes.inserts);
    // A conflict replaces the kept numbers instead of adding to them: a kept quantity of 10 and a
    // walk that ends at 7 leave 7.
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
    writeDocumentCosts(db, writes);
    // A document's place where it has none (a document that left none behind was taken out
    // with its place; a row left of a document no save took out gives way).
    sql::insertRows(db, QStringLiteral("T005_DocumentPlace"), placeColumns(), writes.places,
                    QStringLiteral(" ON CONFLICT (Place_Kind, Place_No, Place_Line) DO UPDATE "
                                   "SET Place_Seq = excluded.Place_Seq"));
}

} // namespace stock
