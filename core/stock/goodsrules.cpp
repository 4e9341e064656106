#include "core/stock/goodsrules.h"

#include "core/numbering.h"
#include "core/session.h"
#include "core/stock/otherdocuments.h"
#include "core/stock/stockledger.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace stock {
namespace {

struct GoodsFigures
{
    double price = 0;
    double stock = 0;
};

// The goods' sales price and stock, or none when no goods has the number.
std::optional<GoodsFigures> goodsFigures(const QSqlDatabase &db, const QString &goodsNo)
{
    const QVariant price = sql::scalar(
        db, QStringLiteral("SELECT Goods_Price FROM T001_Goods WHERE Goods_No = ?"), {goodsNo});
    if (price.isNull()) {
        return std::nullopt;
    }
    return GoodsFigures{price.toDouble(), goodsSum(db, goodsNo).value_or(0)};
}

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

// One unpacking document, header and line, written and posted.
struct DocumentSide
{
    const char *kind; // OtherIssue, OtherEntry
    int storeId;
    QString goodsNo;
    double quantity;
    double price;
};

QString writeDocument(const QSqlDatabase &db, const DocumentSide &side, const QDate &today)
{
    OtherDocument document;
    document.kind = QLatin1String(side.kind);
    document.number = nextDocumentNo(db, QStringLiteral("T004_") + document.kind + u'A',
                                     document.kind + QStringLiteral("A_No"),
                                     QStringLiteral("BOX-") + today.toString(u"yyyyMMdd"), 4);
    document.date = today;
    document.storeId = side.storeId;
    document.sumQty = side.quantity;
    document.total = side.quantity * side.price;
    document.user = session().currentUserName;
    document.stamp = today;
    OtherDocumentLine line;
    line.goodsNo = side.goodsNo;
    line.qty = side.quantity;
    line.price = side.price;
    line.amount = document.total;
    document.lines = {line};
    writeOtherDocument(db, document);
    return document.number;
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

// Values for statements of one value or row each, at most 512 to a statement. A statement
// whose number of values varies is written for a few sizes only (the server keeps one prepared
// statement per text): each part is filled up with its last value to a power of two.
template <typename T> QList<QList<T>> paddedParts(const QList<T> &all)
{
    constexpr qsizetype PerStatement = 512;
    QList<QList<T>> parts;
    for (qsizetype first = 0; first < all.size(); first += PerStatement) {
        QList<T> part = all.mid(first, PerStatement);
        qsizetype size = 1;
        while (size < part.size()) {
            size *= 2;
        }
        while (part.size() < size) {
            part.append(part.constLast());
        }
        parts.append(part);
    }
    return parts;
}

QString marks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1String(", "));
}

// A goods row as the cost rule reads and changes it.
struct CostedGoods
{
    qint64 id = 0;
    QString number; // as stored
    bool moving = false;
    bool percent = false;
    double cost = 0;
    double salesPrice = 0;
    double percentage = 0;
    double stock = 0;
    bool changed = false;
};

// The goods rows of the numbers, locked first (see lockGoods).
QList<CostedGoods> lockCostedGoods(const QSqlDatabase &db, const QVariantList &numbers)
{
    QStringList locked;
    for (const QVariant &number : numbers) {
        locked.append(number.toString());
    }
    lockGoods(db, locked);
    QList<CostedGoods> rows;
    for (const QVariantList &params : paddedParts(numbers)) {
        QSqlQuery goods =
            sql::exec(db,
                      QStringLiteral("SELECT Goods_ID, Goods_No, Goods_Cost, Goods_Price, "
                                     "Goods_CostType, Goods_PriceType, Goods_PricePer "
                                     "FROM T001_Goods WHERE Goods_No IN (%1)")
                          .arg(marks(params.size())),
                      params);
        while (goods.next()) {
            CostedGoods row;
            row.id = goods.value(0).toLongLong();
            row.number = goods.value(1).toString();
            row.cost = goods.value(2).toDouble();
            row.salesPrice = goods.value(3).toDouble();
            row.moving = goods.value(4).toString() == QString::fromUtf8(MovingAverageCost);
            row.percent = goods.value(5).toString() == QString::fromUtf8(PercentOfCost);
            row.percentage = goods.value(6).toDouble();
            rows.append(row);
        }
        goods.finish(); // the embedded engine ends the statement only now
    }
    return rows;
}

// The stock of each moving-average row, read after all of them are locked: on the server a
// save that held one of them has ended by now, and its lines are read with the rest.
void readStock(const QSqlDatabase &db, QList<CostedGoods> &rows)
{
    QHash<qint64, CostedGoods *> byId;
    for (CostedGoods &row : rows) {
        if (row.moving) {
            byId.insert(row.id, &row);
        }
    }
    QVariantList ids;
    for (const qint64 id : byId.keys()) {
        ids.append(id);
    }
    for (const QVariantList &params : paddedParts(ids)) {
        // Summed as GoodsSum sums it: the ledger's goods numbers compared without case.
        QSqlQuery stock = sql::exec(
            db,
            QStringLiteral("SELECT g.Goods_ID, (SELECT SUM(l.Ledger_Qty) FROM T005_StockLedger l "
                           "WHERE l.Goods_No = g.Goods_No) FROM T001_Goods g "
                           "WHERE g.Goods_ID IN (%1)")
                .arg(marks(params.size())),
            params);
        while (stock.next()) {
            if (CostedGoods *row = byId.value(stock.value(0).toLongLong())) {
                row->stock = stock.value(1).toDouble(); // none when it never moved
            }
        }
    }
}

void writeCosts(const QSqlDatabase &db, const QList<CostedGoods> &rows)
{
    QList<const CostedGoods *> changed;
    for (const CostedGoods &row : rows) {
        if (row.changed) {
            changed.append(&row);
        }
    }
    for (const QList<const CostedGoods *> &part : paddedParts(changed)) {
        const qsizetype size = part.size();
        QVariantList params;
        for (const CostedGoods *row : std::as_const(part)) {
            params << row->id << row->cost;
        }
        for (const CostedGoods *row : std::as_const(part)) {
            params << row->id << row->salesPrice;
        }
        for (const CostedGoods *row : std::as_const(part)) {
            params << row->id;
        }
        const QString when = QStringList(size, QStringLiteral("WHEN ? THEN CAST(? AS DOUBLE "
                                                              "PRECISION)"))
                                 .join(u' ');
        sql::exec(db,
                  QStringLiteral("UPDATE T001_Goods SET Goods_Cost = CASE Goods_ID %1 END, "
                                 "Goods_Price = CASE Goods_ID %1 END WHERE Goods_ID IN (%2)")
                      .arg(when, marks(size)),
                  params);
    }
}

} // namespace

namespace {

// A stock as the rule compares it with none: to the six decimals a quantity carries, so that
// what a sum of the ledger's quantities leaves a hair above or below none counts as none.
double stockToCompare(double stock)
{
    return std::round(stock * 1e6) / 1e6;
}

// The rule applies movements (a document saved) or undoes them (a document changed or deleted,
// its stored lines from the last). Applied: no stock before the movement (none, or less than
// none), the movement's own price; a movement that leaves none or less, the cost as it was (the
// average would divide by a stock near none or below it); otherwise the average. Undone, the
// average alone goes back: where the movement left none or less, or found none, it kept the cost
// or set its own price, and what the cost was before that is not there to go back to.
enum class Direction { Apply, Undo };

QList<CostChange> runCostRule(const QSqlDatabase &db, const QList<CostMovement> &movements,
                              const QList<CostChange> &recorded, Direction direction)
{
    if (movements.isEmpty()) {
        return {};
    }
    // Inside a save the save's transaction undoes everything on an error; alone, its own.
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
        exact.insert(rows.at(i).number, i);
        if (const std::optional<QString> key = sql::caseBlindKey(rows.at(i).number)) {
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
                if (rows.at(i).id == id.toLongLong()) {
                    row = i;
                }
            }
        }
        if (row >= 0) {
            rowOf.insert(number, row);
        }
    }
    bool anyMoving = false;
    for (const CostedGoods &row : std::as_const(rows)) {
        anyMoving = anyMoving || row.moving;
    }
    if (!anyMoving) {
        if (own) {
            own->commit();
        }
        return {};
    }
    readStock(db, rows);
    QList<double> before;
    before.reserve(rows.size());
    for (const CostedGoods &row : std::as_const(rows)) {
        before.append(row.cost);
    }
    // A goods that still holds the cost a recorded change left it goes back to the cost before
    // that change, exactly; the movements then leave it alone.
    QSet<qint64> restored;
    if (!recorded.isEmpty()) {
        QHash<qint64, CostedGoods *> byId;
        for (CostedGoods &row : rows) {
            byId.insert(row.id, &row);
        }
        for (const CostChange &change : recorded) {
            CostedGoods *row = byId.value(change.goodsId);
            if (row && row->moving && std::abs(row->cost - change.after) < 1e-9) {
                row->cost = change.before;
                if (row->percent) {
                    row->salesPrice = row->cost * row->percentage / 100;
                }
                row->changed = true;
                restored.insert(row->id);
            }
        }
    }
    // In order: a goods met again takes the cost the earlier movement left it, against the
    // same stock (none of the movements is in the ledger yet).
    for (const CostMovement &movement : movements) {
        const qsizetype index = rowOf.value(movement.goodsNo.trimmed(), -1);
        if (index < 0 || !rows.at(index).moving) {
            continue;
        }
        CostedGoods &row = rows[index];
        if (restored.contains(row.id)) {
            continue;
        }
        const double q = double(wholeQuantity(movement.quantity));
        const double before = stockToCompare(row.stock);
        const double after = stockToCompare(row.stock + q);
        double cost = row.cost;
        if (before > 0 && after > 0) {
            cost = numericValue(
                formatNumber((row.stock * row.cost + q * movement.price) / (q + row.stock),
                             QStringView(u"0.00")));
        } else if (before <= 0 && direction == Direction::Apply) {
            cost = movement.price;
        }
        row.cost = cost;
        if (row.percent) {
            row.salesPrice = cost * row.percentage / 100;
        }
        row.changed = true;
        row.stock += movement.stockChange;
    }
    writeCosts(db, rows);
    if (own) {
        own->commit();
    }
    QList<CostChange> changes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).changed) {
            changes.append({rows.at(i).id, before.at(i), rows.at(i).cost});
        }
    }
    return changes;
}

} // namespace

QList<CostChange> updateMovingAverageCost(const QSqlDatabase &db,
                                          const QList<CostMovement> &movements)
{
    return runCostRule(db, movements, {}, Direction::Apply);
}

void undoMovingAverageCost(const QSqlDatabase &db, const QList<CostMovement> &applied,
                           const QList<CostChange> &recorded)
{
    QList<CostMovement> undone;
    undone.reserve(applied.size());
    for (auto line = applied.crbegin(); line != applied.crend(); ++line) {
        undone.append({line->goodsNo, -line->quantity, line->price, -line->stockChange});
    }
    runCostRule(db, undone, recorded, Direction::Undo);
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
    for (const QVariantList &params : paddedParts(all)) {
        // The rows are locked in the order the sort hands them on.
        sql::exec(db,
                  QStringLiteral("SELECT Goods_ID FROM T001_Goods WHERE Goods_No IN (%1) "
                                 "ORDER BY Goods_No %2")
                      .arg(marks(params.size()), lock == GoodsLock::Moving
                                                     ? QLatin1String("FOR UPDATE")
                                                     : QLatin1String("FOR KEY SHARE")),
                  params)
            .finish();
    }
}

std::optional<Unpacking> autoUnpackBoxes(const QSqlDatabase &db, const QString &goodsNo,
                                         double quantity, const QDate &today)
{
    const QString small = goodsNo.trimmed();
    sql::Transaction transaction(db); // a savepoint of the sale's save
    QSqlQuery rule = sql::exec(db,
                               QStringLiteral("SELECT GoodsBox_BgoodsID, GoodsBox_Bstore, "
                                              "GoodsBox_Sstore, GoodsBox_SumQty FROM "
                                              "T001_GoodsBOX WHERE GoodsBox_SgoodsID = ? "
                                              "ORDER BY GoodsBox_ID LIMIT 1"),
                               {small});
    if (!rule.next()) {
        return std::nullopt;
    }
    const QString big = rule.value(0).toString().trimmed();
    const int bigStore = rule.value(1).toInt();
    const int smallStore = rule.value(2).toInt();
    const double ratio = rule.value(3).toDouble();
    // Two sales short of the same goods open boxes one after the other.
    lockGoods(db, {small, big});
    const GoodsFigures smallGoods = goodsFigures(db, small).value_or(GoodsFigures{});
    if (quantity <= smallGoods.stock) {
        return std::nullopt;
    }
    const std::optional<GoodsFigures> bigGoods = goodsFigures(db, big);
    // A ratio of none or less is no packing rule: nothing divides by it.
    if (!bigGoods || !(ratio > 0)) {
        return std::nullopt;
    }
    const double boxes = roundHalfEven((quantity - smallGoods.stock) / ratio + 0.4);
    if (boxes <= 0 || bigGoods->stock < boxes) {
        return std::nullopt;
    }
    Unpacking done;
    done.boxes = qint64(boxes);
    done.units = ratio * boxes;
    done.issueNo = writeDocument(db, {OtherIssue, bigStore, big, boxes, bigGoods->price}, today);
    done.entryNo =
        writeDocument(db, {OtherEntry, smallStore, small, done.units, smallGoods.price}, today);
    transaction.commit();
    return done;
}

} // namespace stock
