// A goods row as the stock's rule (stockrule.h) reads it: whether the moving average costs it,
// its cost, and its sales price where that follows the cost; and the cost and sales price the
// rule leaves it, written back.
#pragma once

#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace sql {
class BulkRow;
}

namespace stock {

// Goods_CostType and Goods_PriceType values the rule acts on, compared exactly.
inline constexpr const char *MovingAverageCost = "移动加权平均法";
inline constexpr const char *NoCosting = "不核算成本";
inline constexpr const char *PercentOfCost = "销售百分比";
inline constexpr const char *FixedPrice = "指定销售价";

// The key under which a goods number is matched: its letters folded as both engines fold them
// (a number beyond ASCII as it is, which only the engine folds).
QString goodsKey(const QString &number);

struct RuledGoods
{
    qint64 id = 0;
    QString number; // as stored
    bool moving = false;
    bool percent = false;
    double percentage = 0;
    double salesPrice = 0;
    double cost = 0;

    // The sales price of a goods priced at a percentage of its cost follows the cost.
    double salesPriceAt(double newCost) const
    {
        return percent ? newCost * percentage / 100 : salesPrice;
    }
};
// The columns ruledGoods reads, of T001_Goods g, from the row's `first`.
inline constexpr const char *RuledGoodsColumns =
    "g.Goods_ID, g.Goods_No, g.Goods_Cost, g.Goods_Price, g.Goods_CostType, g.Goods_PriceType, "
    "g.Goods_PricePer";
RuledGoods ruledGoods(const QSqlQuery &row, int first);
// From a row of sql::readEach, the columns from its first.
RuledGoods ruledGoods(const sql::BulkRow &row);

// A goods' cost and sales price as the rule leaves them, written in one statement a part.
struct GoodsCost
{
    qint64 goodsId = 0;
    double cost = 0;
    double salesPrice = 0;
};
void writeGoodsCosts(const QSqlDatabase &db, const QList<GoodsCost> &costs);

} // namespace stock
