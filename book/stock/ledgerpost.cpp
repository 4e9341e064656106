#include "book/stock/ledgerpost.h"

#include "book/stock/conversions.h"
#include "book/stock/ledgerrows.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace stock {
namespace {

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
    QSet<qint64> found;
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
            if (!w || found.contains(id) || rows.value(1).toLongLong() < w->from) {
                continue;
            }
            found.insert(id);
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

// What the rows taken out held of a goods, over all stores or in one.
struct Taken
{
    QString number;
    Micros qty = 0;
    Cents amount = 0;
    qint64 moves = 0;
};

// The kept stocks without the rows taken out, rounded as the rule keeps them: six decimals a
// quantity, cents a value.
void keepWithout(const QSqlDatabase &db, const QStringList &order,
                 const QHash<QString, Taken> &goods,
                 const QHash<QPair<QString, int>, Taken> &stores)
{
    QList<QVariantList> keptGoods;
    for (const QString &key : order) {
        const Taken &t = goods.value(key);
        keptGoods.append({t.number, -fromMicros(t.qty), -t.moves, -fromCents(t.amount)});
    }
    QList<QVariantList> keptStores;
    for (auto it = stores.cbegin(); it != stores.cend(); ++it) {
        keptStores.append({it->number, it.key().second, -fromMicros(it->qty), -it->moves,
                           -fromCents(it->amount)});
    }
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
}

// The document's place goes with its last row: posted again, a changed one takes it back.
void forgetPlace(const QSqlDatabase &db, const LedgerPlace &place)
{
    if (place.number.isEmpty()) {
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentPlace WHERE Place_Kind = ? AND "
                                 "Place_No = '' AND Place_Line = ? AND NOT EXISTS (SELECT 1 FROM "
                                 "T005_StockLedger WHERE Ledger_Kind = ? AND Ledger_LineID = ? "
                                 "AND Ledger_No = '')"),
                  {place.kind, place.line, place.kind, place.line});
    } else {
        sql::exec(db,
                  QStringLiteral("DELETE FROM T005_DocumentPlace WHERE Place_Kind = ? AND "
                                 "Place_No = ? AND Place_Line = 0 AND NOT EXISTS (SELECT 1 FROM "
                                 "T005_StockLedger WHERE Ledger_Kind = ? AND Ledger_No = ?)"),
                  {place.kind, place.number, place.kind, place.number});
    }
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
    forgetPlace(db, *place);
    keepWithout(db, order, goods, stores);
    return place;
}

std::optional<LedgerPlace> takeOutDocument(const QSqlDatabase &db, const QString &kind,
                                           const QString &number)
{
    return takeOut(db, QStringLiteral("Ledger_Kind = ? AND Ledger_No = ?"), {kind, number});
}

std::optional<LedgerPlace> takeOutLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    return takeOut(db, QStringLiteral("Ledger_Kind = ? AND Ledger_LineID = ?"), {kind, lineId});
}

namespace {

// A document as the places know it: its kind, and its number (an opening entry's line).
QString documentOf(const QString &kind, const QString &number, qint64 line)
{
    return kind.toLower() + u'|' +
           (number.isEmpty() ? u'#' + QString::number(line) : goodsKey(number));
}

// Each posted row's place: the changed document's (none where it had none: a new one), or new
// ones in the order of their lines; the places new documents took, for the writes.
void placeRows(const QSqlDatabase &db, QList<Row> &fresh, const std::optional<LedgerPlace> &changed,
               Writes &writes)
{
    const bool keepsPlace = changed && changed->seq > 0;
    const QString changedDocument =
        keepsPlace ? documentOf(changed->kind, changed->number, changed->line) : QString();
    qsizetype documents = 0;
    QHash<QString, qsizetype> placeOf;
    for (const Row &row : std::as_const(fresh)) {
        const QString document = documentOf(row.kind, row.number, row.line);
        if (document != changedDocument && !placeOf.contains(document)) {
            placeOf.insert(document, documents++);
        }
    }
    const QList<qint64> places = takePlaces(db, documents);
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
}

// The goods a post walks, each from the earliest place that moved it, in the order met.
struct GoodsToWalk
{
    QStringList numbers;
    QHash<QString, qint64> from; // by key
};

GoodsToWalk goodsToWalk(const QList<LedgerPlace> &taken, const QList<Row> &fresh)
{
    GoodsToWalk goods;
    const auto reach = [&goods](const QString &number, qint64 seq) {
        const QString key = goodsKey(number);
        const auto it = goods.from.find(key);
        if (it == goods.from.end()) {
            goods.from.insert(key, seq);
            goods.numbers.append(number.trimmed());
        } else {
            *it = std::min(*it, seq);
        }
    };
    for (const LedgerPlace &place : taken) {
        for (const QString &number : place.goods) {
            reach(number, place.seq);
        }
    }
    for (const Row &row : fresh) {
        reach(row.goods, row.seq);
    }
    return goods;
}

// The goods' movements from each goods' place on (the earliest place taken out or walked again),
// to be walked again: the stock at the place is the kept one without them, the cost the one
// recorded there.
void readLaterMovements(const QSqlDatabase &db, QHash<QString, Walk> &walks,
                        const QStringList &numbers, qint64 from)
{
    QVariantList all;
    for (const QString &number : numbers) {
        all.append(number);
    }
    for (const QVariantList &part : sql::statementParts(db, all)) {
        QSqlQuery later = sql::exec(
            db,
            // In no order: the walk puts them in theirs.
            QStringLiteral("SELECT %1 FROM %2 WHERE l.Goods_No IN (%3) AND p.Place_Seq >= ?")
                .arg(placedColumns(), QLatin1String(PlacedRows), sql::marks(part.size())),
            part + QVariantList{from});
        while (later.next()) {
            const Row row = rowOf(later, true);
            Walk &w = walks[goodsKey(row.goods)];
            if (row.seq < w.from) {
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

// The goods in the order a walk takes them: a conversion's issue goods before its entry's,
// else in the order met.
QStringList inWalkOrder(const QStringList &numbers, const Conversions &conversions)
{
    const QList<std::pair<QString, QString>> pairs = conversions.dependencies();
    if (pairs.isEmpty()) {
        return numbers;
    }
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        at.insert(goodsKey(numbers.at(i)), i);
    }
    QList<QList<qsizetype>> after(numbers.size());
    QList<int> waiting(numbers.size(), 0);
    for (const auto &[issue, entry] : pairs) {
        if (at.contains(issue) && at.contains(entry)) {
            after[at.value(issue)].append(at.value(entry));
            waiting[at.value(entry)] += 1;
        }
    }
    // The first goods met that waits for none; where all wait (a circle), the first not taken.
    QStringList ordered;
    QList<bool> taken(numbers.size(), false);
    while (ordered.size() < numbers.size()) {
        qsizetype next = -1;
        for (qsizetype i = 0; i < numbers.size() && next < 0; ++i) {
            if (!taken.at(i) && waiting.at(i) == 0) {
                next = i;
            }
        }
        for (qsizetype i = 0; i < numbers.size() && next < 0; ++i) {
            if (!taken.at(i)) {
                next = i;
            }
        }
        taken[next] = true;
        ordered.append(numbers.at(next));
        for (const qsizetype entry : after.at(next)) {
            waiting[entry] -= 1;
        }
    }
    return ordered;
}

// One walk of the posted rows and of the goods taken out: the numbers of the conversions it met,
// whose entries may now be out of step with their issues.
QStringList walkRound(const QSqlDatabase &db, QList<Row> fresh,
                      const std::optional<LedgerPlace> &changed,
                      const QList<LedgerPlace> &alsoTaken)
{
    Writes writes;
    placeRows(db, fresh, changed, writes);
    QList<LedgerPlace> taken = alsoTaken;
    if (changed) {
        taken.prepend(*changed);
    }
    const GoodsToWalk goods = goodsToWalk(taken, fresh);
    if (goods.numbers.isEmpty()) {
        return {};
    }
    QHash<QString, Walk> walks = readGoods(db, goods.numbers);
    for (const QString &number : goods.numbers) {
        Walk &w = walks[goodsKey(number)];
        // A goods only posted to at a new place has nothing after it to walk again, nor
        // anything recorded there.
        w.from = taken.isEmpty() ? -1 : goods.from.value(goodsKey(number));
        if (!w.exists) {
            w.goods.number = number;
        }
    }
    if (!taken.isEmpty()) {
        qint64 from = std::numeric_limits<qint64>::max();
        for (const LedgerPlace &place : std::as_const(taken)) {
            from = std::min(from, place.seq);
        }
        readLaterMovements(db, walks, goods.numbers, from);
    }
    // The movements in the order of the saves: the posted ones at their places among the later
    // ones the ledger holds.
    for (const Row &row : std::as_const(fresh)) {
        Walk &w = walks[goodsKey(row.goods)];
        w.rows.append(row);
        w.fresh.append(true);
    }
    QStringList met;
    for (const LedgerPlace &place : std::as_const(taken)) {
        if (isConversion(place.kind, place.number)) {
            met.append(place.number);
        }
    }
    for (const Walk &w : std::as_const(walks)) {
        for (const Row &row : w.rows) {
            if (isConversion(row.kind, row.number)) {
                met.append(row.number);
            }
        }
    }
    Conversions conversions(db, met);
    for (const Row &row : std::as_const(fresh)) {
        conversions.addPosted(row);
    }
    for (const QString &number : inWalkOrder(goods.numbers, conversions)) {
        Walk &w = walks[goodsKey(number)];
        inOrder(w);
        walkOne(w, writes, conversions);
    }
    apply(db, writes);
    return met;
}

void postRows(const QSqlDatabase &db, QList<Row> fresh, const std::optional<LedgerPlace> &changed,
              const QList<LedgerPlace> &alsoTaken)
{
    walkConversions(db, walkRound(db, std::move(fresh), changed, alsoTaken));
}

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

void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const std::optional<LedgerPlace> &changed,
                  const QList<LedgerPlace> &taken, const Unposted &before)
{
    QList<WrittenLines> lines = before.lines;
    if (lastLineId >= firstLineId) {
        lines.append({kind, firstLineId, lastLineId});
    }
    QList<LedgerPlace> all = before.taken + taken;
    if (lines.isEmpty()) {
        if (changed) {
            all.prepend(*changed);
        }
        walkAfter(db, all);
        return;
    }
    postLines(db, lines, changed, all);
}

RewrittenDocument::RewrittenDocument(const QSqlDatabase &db, const QString &kind,
                                     const QString &storedNumber, const QString &number)
    : m_db(db), m_kind(kind)
{
    if (!storedNumber.isEmpty()) {
        m_place = takeOutDocument(db, kind, storedNumber);
    }
    // Movements left under the number by another document are not this one's, but their goods
    // are walked too.
    if (storedNumber.isEmpty() || storedNumber != number) {
        if (const std::optional<LedgerPlace> left = takeOutDocument(db, kind, number)) {
            m_taken.append(*left);
        }
    }
    // A document given another number keeps its place under it.
    if (m_place) {
        m_place->number = number;
    }
}

void RewrittenDocument::post(qint64 firstLineId, qint64 lastLineId, const Unposted &before) const
{
    postNewLines(m_db, m_kind, firstLineId, lastLineId, m_place, m_taken, before);
}

void removeDocument(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    if (const std::optional<LedgerPlace> place = takeOutDocument(db, kind, number)) {
        walkAfter(db, {*place});
    }
}

void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId)
{
    sql::Transaction transaction(db);
    const std::optional<LedgerPlace> place = takeOutLine(db, kind, lineId);
    post(db, kind, QStringLiteral("m.Move_Kind = ? AND m.Move_LineID = ?"), {kind, lineId}, place);
    transaction.commit();
}

void walkAfter(const QSqlDatabase &db, const QList<LedgerPlace> &taken)
{
    if (!taken.isEmpty()) {
        post(db, QString(), QString(), {}, std::nullopt, taken);
    }
}

void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number)
{
    sql::Transaction transaction(db);
    const std::optional<LedgerPlace> place = takeOutDocument(db, kind, number);
    post(db, kind, QStringLiteral("m.Move_Kind = ? AND m.Move_No = ?"), {kind, number}, place);
    transaction.commit();
}

void walkConversions(const QSqlDatabase &db, const QStringList &numbers)
{
    // Each walk again starts at an entry, after its issue: what it changes lies later among the
    // saves, so the walks come to an end. Where they would not (an order no save gives), the
    // book stays as the last walk left it.
    constexpr int MostWalks = 64;
    QStringList met = numbers;
    for (int walks = 0; !met.isEmpty() && walks < MostWalks; ++walks) {
        const QList<LedgerPlace> again = Conversions(db, met).outOfStep();
        if (again.isEmpty()) {
            return;
        }
        met = walkRound(db, {}, std::nullopt, again);
    }
}

} // namespace stock
