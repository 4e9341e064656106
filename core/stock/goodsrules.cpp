#include "core/stock/goodsrules.h"

#include "core/numbering.h"
#include "core/session.h"
#include "core/stock/otherdocuments.h"
#include "core/stock/stockledger.h"
#include "platform/numbers.h"
#include "platform/sql/sql.h"

#include <QSqlRecord>

#include <cmath>

namespace stock {
namespace {

struct GoodsFigures
{
    double price = 0;
    double stock = 0;
};

// On the server a second save of the same goods waits here until this one ends, and then
// reads the stock with this one's lines; the embedded engine's write transaction holds the
// whole book already. False when no goods has the number.
bool lockGoods(const QSqlDatabase &db, const QString &goodsNo)
{
    return sql::exec(db,
                     QStringLiteral("UPDATE T001_Goods SET Goods_Cost = Goods_Cost "
                                    "WHERE Goods_No = ?"),
                     {goodsNo})
               .numRowsAffected() > 0;
}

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
    const QString number = goodsNo.trimmed();
    // Inside a save the save's transaction undoes everything on an error; alone, its own.
    std::optional<sql::Transaction> own;
    if (!sql::inTransaction(db)) {
        own.emplace(db);
    }
    // Locks the goods row as it reads it: on the server a second save of the same goods waits
    // here until this one ends, and then reads the stock with this one's lines.
    QSqlQuery goods = sql::exec(db,
                                QStringLiteral("UPDATE T001_Goods SET Goods_Cost = Goods_Cost "
                                               "WHERE Goods_No = ? RETURNING Goods_Cost, "
                                               "Goods_Price, Goods_CostType, Goods_PriceType, "
                                               "Goods_PricePer"),
                                {number});
    const bool found = goods.next();
    const bool moving = found && goods.value(2).toString() == QString::fromUtf8(MovingAverageCost);
    const double oldCost = found ? goods.value(0).toDouble() : 0;
    double salesPrice = found ? goods.value(1).toDouble() : 0;
    const bool percent = found && goods.value(3).toString() == QString::fromUtf8(PercentOfCost);
    const double percentage = found ? goods.value(4).toDouble() : 0;
    goods.finish(); // the embedded engine ends the statement only now
    if (!moving) {
        if (own) {
            own->commit();
        }
        return;
    }
    const double q = double(wholeQuantity(quantity));
    const double stock = goodsSum(db, number).value_or(0);
    double cost = price;
    // No stock before the movement (none, or less than none): the movement's own price, as
    // when the movement takes the stock to exactly none.
    if (stock > 0 && q + stock != 0) {
        cost = numericValue(
            formatNumber((stock * oldCost + q * price) / (q + stock), QStringView(u"0.00")));
    }
    if (percent) {
        salesPrice = cost * percentage / 100;
    }
    sql::exec(db,
              QStringLiteral("UPDATE T001_Goods SET Goods_Cost = ?, Goods_Price = ? "
                             "WHERE Goods_No = ?"),
              {cost, salesPrice, number});
    if (own) {
        own->commit();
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
    lockGoods(db, small);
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
