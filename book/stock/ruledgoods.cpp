/*
 * Reads T001_Goods rows into the form the rule works on and writes the resulting costs and sales
 * prices back. Both readers take the columns by position in the order of RuledGoodsColumns, so a
 * change to that list must be made in both.
 */
#include "book/stock/ruledgoods.h"

#include "platform/sql/bulk.h"
#include "platform/sql/sql.h"

#include <QSqlQuery>

namespace stock {

QString goodsKey(const QString &number)
{
    const QString trimmed = number.trimmed();
    // Where no folded key comes back, the trimmed number itself is the key.
    return sql::caseBlindKey(trimmed).value_or(trimmed);
}

RuledGoods ruledGoods(const QSqlQuery &row, int first)
{
    RuledGoods goods;
    goods.id = row.value(first).toLongLong();
    goods.number = row.value(first + 1).toString();
    goods.cost = row.value(first + 2).toDouble();
    goods.salesPrice = row.value(first + 3).toDouble();
    // A null id, as an outer join gives where no goods matched, leaves moving false.
    goods.moving = !row.value(first).isNull() &&
                   row.value(first + 4).toString() == QString::fromUtf8(MovingAverageCost);
    goods.percent = row.value(first + 5).toString() == QString::fromUtf8(PercentOfCost);
    goods.percentage = row.value(first + 6).toDouble();
    return goods;
}

RuledGoods ruledGoods(const sql::BulkRow &row)
{
    RuledGoods goods;
    goods.id = row.toInt(0);
    goods.number = row.toString(1);
    goods.cost = row.toDouble(2);
    goods.salesPrice = row.toDouble(3);
    // Compared as UTF-8 bytes, without building a QString for the row.
    goods.moving = row.text(4) == QByteArrayView(MovingAverageCost);
    goods.percent = row.text(5) == QByteArrayView(PercentOfCost);
    goods.percentage = row.toDouble(6);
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
            // Casts on the first row are enough to type the columns of the whole VALUES list; bare
            // placeholders alone would leave the engine to guess.
            values.append(values.isEmpty() ? QStringLiteral("(CAST(? AS BIGINT), CAST(? AS DOUBLE "
                                                            "PRECISION), CAST(? AS DOUBLE "
                                                            "PRECISION))")
                                           : QStringLiteral("(?, ?, ?)"));
        }
        // column1 to column3 are the engine's own names for the VALUES columns, so they follow the
        // order of the parameters: id, cost, sales price.
        sql::exec(db,
                  QStringLiteral("UPDATE T001_Goods SET Goods_Cost = v.column2, Goods_Price = "
                                 "v.column3 FROM (VALUES %1) AS v WHERE T001_Goods.Goods_ID = "
                                 "v.column1")
                      .arg(values.join(QLatin1String(", "))),
                  params);
    }
}

} // namespace stock
