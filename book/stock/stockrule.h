// The stock's rule, one movement at a time: the moving-average cost and the value each movement
// carries, over a goods' stock in all stores. Every figure the book keeps of a goods' stock is
// made by it: the saves as they post, a change of the past as it walks the later movements
// again, the upgrade and the demonstration book as they walk the whole ledger (stockwalk.h).
//
// The story the rule keeps, after every movement of a goods under the moving average:
// - a stock above none is worth at least none and within half a cent a unit (half a cent for
//   less than a unit) of its quantity at its cost: |value - quantity x cost| <= 0.005 x
//   max(quantity, 1);
// - a stock at none or below is worth its quantity at its cost, to the cent (none holds none);
// - the cost is never below none, and only a movement that brings goods in onto none or less
//   sets it from its own price.
// A movement of a kind that sets the cost (a purchase, its return, opening stock) carries what
// was paid or credited; where that would break the story, a correction on the same line at no
// quantity brings the stock back to it (the gross profit counts it as cost of what was sold).
// A movement at the cost (a sale, a warehouse document) carries its quantity at the average the
// stock holds, and, where it leaves the stock at none or less, whatever the value holds beyond.
//
// The figures are exact: money in whole cents, quantities in millionths of a unit (the six
// decimals a quantity carries) and costs in millionths of a yuan, so that a half cent falls the
// same way on both engines and in every walk.
#pragma once

#include <QtGlobal>

namespace stock {

using Cents = qint64;
using Micros = qint64; // a quantity, a unit price or a cost, in millionths

// A stored figure read as the rule takes it: its decimal form rounded, halves away from none.
Cents toCents(double amount);
Micros toMicros(double figure);
double fromCents(Cents amount);
double fromMicros(Micros figure);

// A goods' stock over all stores: its quantity, its value (the sum of its movements' values)
// and its cost.
struct StockState
{
    Micros quantity = 0;
    Cents value = 0;
    Micros cost = 0;
};

// One movement of a goods.
struct StockMove
{
    Micros quantity = 0; // signed: plus brings goods in, minus takes them out
    // Of a kind that sets the cost: its own price and what was paid (signed as the quantity).
    bool setsCost = false;
    Micros price = 0;
    Cents amount = 0;
};

// How a ledger row's value was made (Ledger_AtCost): a movement's own (it sets the cost), at
// the cost, a correction of a movement that sets the cost (at no quantity, the cost of what was
// sold), or value moved from a store left at none or below to the stores that hold the goods.
enum class Valued { Own = 0, AtCost = 1, Correction = 2, BetweenStores = 3 };

// What a movement did: the value it carries and the correction on its line (none but for a
// movement that sets the cost), the cost it met and the cost after it.
struct MovedStock
{
    Cents amount = 0;
    Cents correction = 0;
    Micros costBefore = 0;
    Micros costAfter = 0;
    Valued valued = Valued::Own;
    bool costSet = false; // a movement that sets the cost set it (else the rule kept it)
};

// The movement applied to the state. `movingAverage`: the goods is costed by the moving average
// (Goods_CostType 移动加权平均法); another goods keeps its cost, and its purchases their own
// value onto a stock above none.
MovedStock moveStock(StockState &state, const StockMove &move, bool movingAverage);

// The value of a quantity at a unit price or cost, to the cent.
Cents valueAt(Micros quantity, Micros price);

// Whether the state keeps the story above (for the tests of the bound and the walks).
bool keepsTheStory(const StockState &state);

} // namespace stock
