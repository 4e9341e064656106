#include "core/stock/stockvaluerule.h"

#include "core/stock/goodsrules.h"
#include "platform/numbers.h"

#include <cmath>

namespace stock {

double cents(double value)
{
    return numericValue(formatNumber(value, u"0.00"));
}

double toCompare(double figure)
{
    return std::round(figure * 1e6) / 1e6;
}

MovedStock moveStock(StockState &state, const StockMove &move, bool movingAverage)
{
    const double before = toCompare(state.quantity);
    const double after = toCompare(state.quantity + move.quantity);
    bool atCost = !move.setsCost;
    if (move.setsCost && movingAverage) {
        const double whole = double(wholeQuantity(move.quantity));
        std::optional<double> cost;
        if (before > 0 && toCompare(state.quantity + whole) > 0) {
            // The stock's kept value, not stock x a cost rounded to the cent: the two would drift
            // apart by the cents rounded away at every purchase.
            const double value = state.value + whole * move.price;
            if (toCompare(value) >= 0) {
                cost = cents(value / (state.quantity + whole));
            }
        } else if (before <= 0 && whole > 0 && move.price >= 0) {
            // Nothing to average with: a movement that takes goods out never sets the cost.
            cost = move.price;
        }
        if (cost) {
            state.cost = *cost;
        } else {
            atCost = true;
        }
    }
    MovedStock moved;
    moved.cost = state.cost;
    moved.valued = atCost ? Valued::AtCost : Valued::AtEdge;
    // Nothing before it: no stock, and no value either (which a stock at none holds only where
    // its documents were changed since it reached none).
    const bool nothingBefore = before == 0 && toCompare(state.value) == 0;
    if (!atCost && after > 0 && (before > 0 || nothingBefore)) {
        moved.amount = cents(move.amount);
        moved.price = move.price;
        moved.valued = Valued::Own;
    } else if (before > 0 && after > 0) {
        const double average = move.met.value_or(state.value / state.quantity);
        moved.amount = cents(move.met ? move.quantity * average
                                      : move.quantity * state.value / state.quantity);
        moved.price = average;
    } else if (!atCost && after > 0) {
        // Goods brought in onto none or less fill what the stock lacked at the value it held
        // below none, and bring the rest at their own price.
        moved.amount = cents(cents((state.quantity + move.quantity) * move.price) - state.value);
        moved.price = move.price;
    } else {
        // Left at none or less: the stock is worth its quantity at the cost, no more. What it
        // met is the average the stock held (a change of its document values it at that).
        moved.amount = cents(cents((state.quantity + move.quantity) * state.cost) - state.value);
        moved.price = before > 0 ? state.value / state.quantity : state.cost;
    }
    if (!atCost) {
        moved.price = move.price;
    }
    state.quantity += move.quantity;
    state.value = cents(state.value + moved.amount);
    return moved;
}

std::optional<double> undoMove(StockState &state, double quantity, double amount)
{
    const double before = toCompare(state.quantity);
    const double after = toCompare(state.quantity - quantity);
    const double value = cents(state.value - amount);
    std::optional<double> cost;
    if (before > 0 && after > 0 && toCompare(value) >= 0) {
        cost = cents(value / (state.quantity - quantity));
        state.cost = *cost;
    }
    state.quantity -= quantity;
    state.value = value;
    return cost;
}

} // namespace stock
