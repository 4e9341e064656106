// The moving-average cost and the value of a goods' stock, one movement at a time: the rule the
// saves run as they post a goods' movements to the stock ledger, and the replay of the ledger
// (the book's P005_StockCostReplay) runs over its movements in the order of the saves. The two
// tell one story: the cost averages the stock's kept value (the sum of its movements' values),
// a movement at the cost carries its quantity at the average the stock holds, and the movement
// that leaves the stock at none or less carries whatever the value holds beyond quantity x cost,
// so that a goods with no stock holds no value and a stock below none is valued at its cost.
#pragma once

#include <optional>

namespace stock {

// A goods' stock over all stores as the rule reads it: its quantity and value (the kept stock)
// and its cost.
struct StockState
{
    double quantity = 0;
    double value = 0;
    double cost = 0;
};

// One movement of a goods.
struct StockMove
{
    double quantity = 0; // signed: plus brings goods in, minus takes them out
    // Of a kind that sets the cost (purchases, their returns, opening stock): the rule takes its
    // quantity (whole) at its own price, and it keeps its own value (amount, signed as the
    // quantity: the line's) where the stock is above none before and after it.
    bool setsCost = false;
    double price = 0;
    double amount = 0;
    // The average a changed document's movement of this goods met when it was first saved: a
    // later cost does not revalue what the document already took at the cost.
    std::optional<double> met;
};

// How a movement's value was made: its own (a movement that sets the cost, onto a stock above
// none that it leaves above none), at the cost it met (it set none), or by the rule at the
// stock's edge (one that sets the cost, or of a goods outside the rule, onto none or less or
// leaving none or less). The ledger keeps it (Ledger_AtCost: 0, 1, 2), so that a replay of the
// rules knows a movement's own value: its amount where kept as its own, else its quantity at its
// price.
enum class Valued { Own = 0, AtCost = 1, AtEdge = 2 };

// What a movement did: the cost after it, the value it carries and its unit price (its own for a
// movement that sets the cost, else the cost it met), and how its value was made.
struct MovedStock
{
    double cost = 0;
    double amount = 0;
    double price = 0;
    Valued valued = Valued::Own;
};

// A figure rounded to the cent as the book rounds it: halves away from none on its decimal form.
double cents(double value);

// A stock or value as the rule compares it with none: to the six decimals a quantity carries.
double toCompare(double figure);

// The movement applied to the stock (moved by its quantity and the value it carries). The cost,
// for a goods under the rule (`movingAverage`) and a movement that sets it: onto a stock above
// none that it leaves above none, (value + q x price) / (stock + q), to the cent, q its whole
// quantity (halves to the even one); onto none or less, a movement that brings goods in takes its
// own price (not one below none); otherwise, or where the stock would be left a value below
// none, the cost stays and the movement is valued at it.
MovedStock moveStock(StockState &state, const StockMove &move, bool movingAverage);

// The cost a goods goes back to when a movement that set it is undone (its quantity and the value
// it carried leave the stock, which still holds them): the average of what stays, while the stock
// before and after is above none and that average is not below none; none otherwise (the cost
// stays as it is). The state moves back by the movement.
std::optional<double> undoMove(StockState &state, double quantity, double amount);

} // namespace stock
