#include "core/stock/goodsrules.h"

#include "book/stock/conversions.h"
#include "book/stock/stockrule.h"
#include "core/numbering.h"
#include "core/session.h"
#include "core/stock/otherdocuments.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace stock {
namespace {

double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5) {
        return floor + 1;
    }
    if (rest < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

qint64 wholeQuantity(double quantity)
{
    return qint64(roundHalfEven(quantity));
}

void updateMovingAverageCost(const QSqlDatabase &db, const QString &goodsNo, double quantity,
                             double price)
{
    updateMovingAverageCost(db, QList<CostMovement>{{goodsNo, quantity, price}});
}

namespace {

// A goods row as the cost rule reads and changes it, with its kept stock.
struct CostedGoods
{
    RuledGoods goods;
    StockState state;
    bool changed = false;
};

// The goods rows of the numbers, locked first (see lockGoods), with their stock: read after
// all of them are locked, so that on the server a save that held one of them has ended by now
// and its lines are counted. The stock is the goods' kept one; none when it never moved.
QList<CostedGoods> lockCostedGoods(const QSqlDatabase &db, const QVariantList &numbers)
{
    QStringList locked;
    for (const QVariant &number : numbers) {
        locked.append(number.toString());
    }
    lockGoods(db, locked);
    QList<CostedGoods> rows;
    for (const QVariantList &params : sql::statementParts(db, numbers)) {
        QSqlQuery goods =
            sql::exec(db,
                      QStringLiteral("SELECT %1, k.Stock_Qty, k.Stock_Amount FROM T001_Goods g "
                                     "LEFT JOIN T005_GoodsStock k ON k.Goods_No = g.Goods_No "
                                     "WHERE g.Goods_No IN (%2)")
                          .arg(QLatin1String(RuledGoodsColumns), sql::marks(params.size())),
                      params);
        while (goods.next()) {
            CostedGoods row;
            row.goods = ruledGoods(goods, 0);
            row.state = {toMicros(goods.value(7).toDouble()), toCents(goods.value(8).toDouble()),
                         toMicros(row.goods.cost)};
            bool seen = false;
            for (const CostedGoods &other : std::as_const(rows)) {
                seen = seen || other.goods.id == row.goods.id;
            }
            if (!seen) {
                rows.append(row);
            }
        }
        goods.finish(); // the embedded engine ends the statement only now
    }
    return rows;
}

} // namespace

QList<CostChange> updateMovingAverageCost(const QSqlDatabase &db,
                                          const QList<CostMovement> &movements,
                                          QList<KeptCost> *kept)
{
    if (movements.isEmpty()) {
        return {};
    }
    // Alone, in a transaction of its own; inside a save, the save's undoes it on an error.
    std::optional<sql::Transaction> own;
    if (!sql::inTransaction(db)) {
        own.emplace(db);
    }
    QVariantList numbers;
    QSet<QString> seen;
    for (const CostMovement &movement : movements) {
        const QString number = movement.goodsNo.trimmed();
        if (!seen.contains(number)) {
            seen.insert(number);
            numbers.append(number);
        }
    }
    QList<CostedGoods> rows = lockCostedGoods(db, numbers);
    // Each number to its row as the engine matches them: spelt alike, or alike but for the
    // case of plain letters; any other number is asked of the engine.
    QHash<QString, qsizetype> exact;
    QHash<QString, qsizetype> folded;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        exact.insert(rows.at(i).goods.number, i);
        if (const std::optional<QString> key = sql::caseBlindKey(rows.at(i).goods.number)) {
            folded.insert(*key, i);
        }
    }
    QHash<QString, qsizetype> rowOf;
    for (const QVariant &value : std::as_const(numbers)) {
        const QString number = value.toString();
        qsizetype row = exact.value(number, -1);
        const std::optional<QString> key = sql::caseBlindKey(number);
        if (row < 0 && key) {
            row = folded.value(*key, -1);
        }
        if (row < 0) {
            const QVariant id = sql::scalar(
                db, QStringLiteral("SELECT Goods_ID FROM T001_Goods WHERE Goods_No = ?"), {number});
            for (qsizetype i = 0; !id.isNull() && i < rows.size(); ++i) {
                if (rows.at(i).goods.id == id.toLongLong()) {
                    row = i;
                }
            }
        }
        if (row >= 0) {
            rowOf.insert(number, row);
        }
    }
    QList<Micros> before;
    before.reserve(rows.size());
    for (const CostedGoods &row : std::as_const(rows)) {
        before.append(row.state.cost);
    }
    // In order: a goods met again takes the cost the earlier movement left it.
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const CostMovement &movement = movements.at(i);
        const qsizetype index = rowOf.value(movement.goodsNo.trimmed(), -1);
        if (index < 0 || !rows.at(index).goods.moving) {
            continue;
        }
        CostedGoods &row = rows[index];
        StockState moved = row.state;
        const Micros quantity = toMicros(movement.quantity);
        const Micros price = toMicros(movement.price);
        const MovedStock done =
            moveStock(moved, {quantity, true, price, valueAt(quantity, price)}, true);
        if (!done.costSet && kept) {
            kept->append({i, fromMicros(done.costAfter)});
        }
        row.state.cost = moved.cost;
        row.changed = true;
    }
    QList<GoodsCost> costs;
    QList<CostChange> changes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CostedGoods &row = rows.at(i);
        if (row.changed) {
            const double cost = fromMicros(row.state.cost);
            costs.append({row.goods.id, cost, row.goods.salesPriceAt(cost)});
            changes.append({row.goods.id, fromMicros(before.at(i)), cost});
        }
    }
    writeGoodsCosts(db, costs);
    if (own) {
        own->commit();
    }
    return changes;
}

void lockGoods(const QSqlDatabase &db, const QStringList &goodsNumbers, GoodsLock lock)
{
    if (!sql::isServer(db) || goodsNumbers.isEmpty()) {
        return;
    }
    // Sorted here as the server sorts them (case folded), so that the parts of a long list
    // follow one another in the server's order too.
    QStringList numbers;
    QSet<QString> seen;
    for (const QString &goodsNo : goodsNumbers) {
        const QString number = goodsNo.trimmed();
        const QString key = sql::caseBlindKey(number).value_or(number);
        if (!seen.contains(key)) {
            seen.insert(key);
            numbers.append(number);
        }
    }
    std::sort(numbers.begin(), numbers.end(), [](const QString &a, const QString &b) {
        return sql::caseBlindKey(a).value_or(a) < sql::caseBlindKey(b).value_or(b);
    });
    QVariantList all;
    for (const QString &number : std::as_const(numbers)) {
        all.append(number);
    }
    for (const QVariantList &params : sql::statementParts(db, all)) {
        // The rows are locked in the order the sort hands them on. Saves that move the goods
        // take turns (as the cost rule's own update of the rows would); one that names them only
        // waits for none of them, and a deletion of the goods waits for both.
        sql::exec(db,
                  QStringLiteral("SELECT Goods_ID FROM T001_Goods WHERE Goods_No IN (%1) "
                                 "ORDER BY Goods_No %2")
                      .arg(sql::marks(params.size()), lock == GoodsLock::Moving
                                                          ? QLatin1String("FOR NO KEY UPDATE")
                                                          : QLatin1String("FOR KEY SHARE")),
                  params)
            .finish();
    }
}

namespace {

// The key under which a goods number is matched with the rows read for it: its letters folded
// as both engines fold them; none beyond ASCII, where only the engine can say (such a number
// is asked of it alone).
std::optional<QString> asciiGoodsKey(const QString &number)
{
    return sql::caseBlindKey(number.trimmed());
}

// A packing rule as the unpacking reads it.
struct PackingRule
{
    QString big;
    int bigStore = 0;
    int smallStore = 0;
    double ratio = 0;
};

const char RuleColumns[] =
    "GoodsBox_SgoodsID, GoodsBox_BgoodsID, GoodsBox_Bstore, GoodsBox_Sstore, GoodsBox_SumQty";

PackingRule ruleOf(const QSqlQuery &row)
{
    return {row.value(1).toString().trimmed(), row.value(2).toInt(), row.value(3).toInt(),
            row.value(4).toDouble()};
}

// The first rule (by its id) naming each goods as its small package, by the goods' key (or
// number, beyond ASCII).
QHash<QString, PackingRule> packingRules(const QSqlDatabase &db, const QStringList &smalls)
{
    QHash<QString, PackingRule> rules;
    QVariantList plain;
    for (const QString &small : smalls) {
        if (asciiGoodsKey(small)) {
            plain.append(small);
            continue;
        }
        QSqlQuery row = sql::exec(db,
                                  QStringLiteral("SELECT %1 FROM T001_GoodsBOX WHERE "
                                                 "GoodsBox_SgoodsID = ? ORDER BY GoodsBox_ID "
                                                 "LIMIT 1")
                                      .arg(QLatin1String(RuleColumns)),
                                  {small});
        if (row.next()) {
            rules.insert(small, ruleOf(row));
        }
    }
    for (const QVariantList &params : sql::statementParts(db, plain)) {
        QSqlQuery rows = sql::exec(db,
                                   QStringLiteral("SELECT %1 FROM T001_GoodsBOX WHERE "
                                                  "GoodsBox_SgoodsID IN (%2) ORDER BY "
                                                  "GoodsBox_ID")
                                       .arg(QLatin1String(RuleColumns), sql::marks(params.size())),
                                   params);
        while (rows.next()) {
            const std::optional<QString> key = asciiGoodsKey(rows.value(0).toString());
            if (key && !rules.contains(*key)) {
                rules.insert(*key, ruleOf(rows));
            }
        }
    }
    return rules;
}

struct GoodsFigures
{
    double price = 0;
    double stock = 0;
};

// The sales price and stock (GoodsSum: the goods' kept stock) of each goods that exists, by its
// key (or number).
QHash<QString, GoodsFigures> goodsFigures(const QSqlDatabase &db, const QStringList &numbers)
{
    const QString select = QStringLiteral(
        "SELECT g.Goods_No, g.Goods_Price, (SELECT s.Stock_Qty FROM T005_GoodsStock s "
        "WHERE s.Goods_No = g.Goods_No) FROM T001_Goods g WHERE g.Goods_No ");
    QHash<QString, GoodsFigures> figures;
    QVariantList plain;
    for (const QString &number : numbers) {
        if (asciiGoodsKey(number)) {
            plain.append(number);
            continue;
        }
        QSqlQuery row = sql::exec(db, select + QStringLiteral("= ?"), {number});
        if (row.next()) {
            figures.insert(number, {row.value(1).toDouble(), row.value(2).toDouble()});
        }
    }
    for (const QVariantList &params : sql::statementParts(db, plain)) {
        QSqlQuery rows = sql::exec(
            db, select + QStringLiteral("IN (%1)").arg(sql::marks(params.size())), params);
        while (rows.next()) {
            if (const std::optional<QString> key = asciiGoodsKey(rows.value(0).toString())) {
                figures.insert(*key, {rows.value(1).toDouble(), rows.value(2).toDouble()});
            }
        }
    }
    return figures;
}

// One opening of boxes, before it is numbered.
struct Opening
{
    QString small;
    PackingRule rule;
    double boxes = 0;
    double smallPrice = 0;
    double bigPrice = 0;
};

OtherDocument unpackingDocument(const char *kind, const QString &number, int storeId,
                                const QString &goodsNo, double quantity, double price,
                                const QDate &today)
{
    OtherDocument document;
    document.kind = QLatin1String(kind);
    document.number = number;
    document.date = today;
    document.storeId = storeId;
    document.sumQty = quantity;
    document.total = quantity * price;
    document.user = session().currentUserName;
    document.stamp = today;
    OtherDocumentLine line;
    line.goodsNo = goodsNo;
    line.qty = quantity;
    line.price = price;
    line.amount = document.total;
    document.lines = {line};
    return document;
}

// The numbers of the day for count openings of boxes, following the numbers of the other issues
// and the other entries, taken together (past four digits too): each opening's issue and entry
// share one, by which the entry takes the value its issue took out.
QStringList boxNumbers(const QSqlDatabase &db, const QString &prefix, qsizetype count)
{
    if (count == 0) {
        return {};
    }
    QStringList numbers;
    for (const char *kind : {OtherIssue, OtherEntry}) {
        const OtherDocumentTables &t = otherDocumentTables(QLatin1String(kind));
        const QStringList next = nextDocumentNumbers(db, t.header, t.number, prefix, 4, count);
        // One prefix: the longer serial is the larger, then the text order.
        const QString &first = next.constFirst();
        if (numbers.isEmpty() || first.size() > numbers.constFirst().size() ||
            (first.size() == numbers.constFirst().size() && first > numbers.constFirst())) {
            numbers = next;
        }
    }
    return numbers;
}

} // namespace

std::optional<Unpacking> autoUnpackBoxes(const QSqlDatabase &db, const QString &goodsNo,
                                         double quantity, const QDate &today)
{
    std::optional<sql::Transaction> own;
    if (!sql::inTransaction(db)) {
        own.emplace(db);
    }
    // Two sales short of the same goods open boxes one after the other.
    const QString small = goodsNo.trimmed();
    const QHash<QString, PackingRule> rules = packingRules(db, {small});
    if (!rules.isEmpty()) {
        lockGoods(db, {small, rules.cbegin()->big});
    }
    const QList<Unpacking> done = autoUnpackBoxes(db, {{goodsNo, quantity}}, today);
    if (own) {
        own->commit();
    }
    if (done.isEmpty()) {
        return std::nullopt;
    }
    return done.constFirst();
}

QList<Unpacking> autoUnpackBoxes(const QSqlDatabase &db, const QList<SoldGoods> &sold,
                                 const QDate &today, Unposted *unposted)
{
    // Inside a sale the sale's transaction undoes everything on an error; alone, its own.
    std::optional<sql::Transaction> own;
    if (!sql::inTransaction(db)) {
        own.emplace(db);
    }
    QStringList smalls;
    for (const SoldGoods &goods : sold) {
        smalls.append(goods.goodsNo.trimmed());
    }
    const QHash<QString, PackingRule> rules = packingRules(db, smalls);
    if (rules.isEmpty()) {
        if (own) {
            own->commit();
        }
        return {};
    }
    const auto keyOf = [](const QString &number) { return asciiGoodsKey(number).value_or(number); };
    QStringList asked;
    for (const QString &small : std::as_const(smalls)) {
        if (const auto rule = rules.constFind(keyOf(small)); rule != rules.constEnd()) {
            asked << small << rule->big;
        }
    }
    QHash<QString, GoodsFigures> figures = goodsFigures(db, asked);
    // In the sale's order, each against the stock the openings before it left.
    QList<Opening> openings;
    for (qsizetype i = 0; i < sold.size(); ++i) {
        const QString &small = smalls.at(i);
        const auto rule = rules.constFind(keyOf(small));
        if (rule == rules.constEnd()) {
            continue;
        }
        const GoodsFigures smallGoods = figures.value(keyOf(small));
        const double quantity = sold.at(i).quantity;
        if (quantity <= smallGoods.stock) {
            continue;
        }
        const auto bigGoods = figures.constFind(keyOf(rule->big));
        // A ratio of none or less is no packing rule: nothing divides by it.
        if (bigGoods == figures.constEnd() || !(rule->ratio > 0)) {
            continue;
        }
        const double boxes = roundHalfEven((quantity - smallGoods.stock) / rule->ratio + 0.4);
        if (boxes <= 0 || bigGoods->stock < boxes) {
            continue;
        }
        openings.append({small, *rule, boxes, smallGoods.price, bigGoods->price});
        figures[keyOf(rule->big)].stock -= boxes;
        if (figures.contains(keyOf(small))) {
            figures[keyOf(small)].stock += rule->ratio * boxes;
        }
    }
    const QString prefix = QLatin1String(UnpackingPrefix) + today.toString(u"yyyyMMdd");
    const QStringList numbers = boxNumbers(db, prefix, openings.size());
    QList<Unpacking> done;
    QList<OtherDocument> documents;
    for (qsizetype i = 0; i < openings.size(); ++i) {
        const Opening &o = openings.at(i);
        Unpacking unpacking{qint64(o.boxes), o.rule.ratio * o.boxes, numbers.at(i), numbers.at(i)};
        documents += {unpackingDocument(OtherIssue, unpacking.issueNo, o.rule.bigStore, o.rule.big,
                                        o.boxes, o.bigPrice, today),
                      unpackingDocument(OtherEntry, unpacking.entryNo, o.rule.smallStore, o.small,
                                        unpacking.units, o.smallPrice, today)};
        done.append(unpacking);
    }
    writeOtherDocuments(db, documents, unposted);
    if (own) {
        own->commit();
    }
    return done;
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
