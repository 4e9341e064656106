#include "book/stock/stockrule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stock {
namespace {

using Wide = __int128;

constexpr Micros Unit = 1000000;
// Micros x Micros is in 1e-12 of a yuan: a cent is 1e10 of them.
constexpr Wide CentInProduct = 10000000000LL;

// n / d rounded to the nearest whole number, halves away from none.
Wide roundDiv(Wide n, Wide d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    const Wide r = n % d;
    if (2 * (r < 0 ? -r : r) >= d) {
        q += n < 0 ? -1 : 1;
    }
    return q;
}

Wide floorDiv(Wide n, Wide d)
{
    Wide q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) {
        --q;
    }
    return q;
}

Wide ceilDiv(Wide n, Wide d)
{
    return -floorDiv(-n, d);
}

// The figure's shortest decimal form (the one that reads back as the same double, as the
// engines and the windows write it) scaled by 10^decimals, halves away from none.
qint64 scaled(double figure, int decimals)
{
    if (!std::isfinite(figure)) {
        return 0;
    }
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, figure);
    if (error != std::errc()) {
        return qint64(std::llround(figure * std::pow(10.0, decimals)));
    }
    const char *p = text;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    // Digits of the mantissa without its point, and where the point stood.
    char digits[64];
    int count = 0;
    int point = -1;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = count;
        } else if (count < int(sizeof digits)) {
            digits[count++] = *p;
        }
    }
    if (point < 0) {
        point = count;
    }
    if (p < end && *p == 'e') {
        point += std::atoi(p + 1);
    }
    // The value is 0.d1d2... x 10^point: keep the digits up to `decimals` after the point.
    const int keep = point + decimals; // digits that stay left of the rounding
    Wide whole = 0;
    for (int i = 0; i < keep && i < count; ++i) {
        whole = whole * 10 + (digits[i] - '0');
    }
    for (int i = count; i < keep; ++i) {
        whole *= 10;
    }
    if (keep >= 0 && keep < count && digits[keep] >= '5') {
        whole += 1;
    }
    if (keep < 0) {
        whole = 0;
    }
    return qint64(negative ? -whole : whole);
}

// The values a stock of the quantity at the cost may hold: above none, within half a cent a
// unit (half a cent below a unit) of quantity x cost; none or below, quantity x cost.
struct Allowed
{
    Cents lowest = 0;
    Cents highest = 0;
};

Allowed allowed(Micros quantity, Micros cost)
{
    const Wide exact = Wide(quantity) * cost;
    if (quantity <= 0) {
        const Cents at = Cents(roundDiv(exact, CentInProduct));
        return {at, at};
    }
    const Wide slack = Wide(5000) * std::max<Micros>(quantity, Unit);
    Cents lowest = Cents(ceilDiv(exact - slack, CentInProduct));
    const Cents highest = Cents(floorDiv(exact + slack, CentInProduct));
    if (highest >= 0) {
        lowest = std::max<Cents>(lowest, 0);
    }
    return {std::min(lowest, highest), highest};
}

Cents within(Cents value, const Allowed &range)
{
    return std::clamp(value, range.lowest, range.highest);
}

} // namespace

Cents toCents(double amount)
{
    return scaled(amount, 2);
}

Micros toMicros(double figure)
{
    return scaled(figure, 6);
}

double fromCents(Cents amount)
{
    return double(amount) / 100.0;
}

double fromMicros(Micros figure)
{
    return double(figure) / 1e6;
}

Cents valueAt(Micros quantity, Micros price)
{
    return Cents(roundDiv(Wide(quantity) * price, CentInProduct));
}

namespace {

// What a movement at the cost brings the value to before the story bounds it: its quantity at
// the average the stock holds, or at the cost where the stock holds none or less.
Cents valueMovedAtCost(const StockState &state, Micros quantity)
{
    if (state.quantity > 0 && state.quantity + quantity > 0) {
        return state.value + Cents(roundDiv(Wide(quantity) * state.value, state.quantity));
    }
    return state.value + valueAt(quantity, state.cost);
}

} // namespace

MovedStock moveStock(StockState &state, const StockMove &move, bool movingAverage)
{
    const Micros before = state.quantity;
    const Micros after = before + move.quantity;
    // A goods outside the moving average keeps its movements' values while it holds stock.
    const bool heldBefore = before > 0 || (before == 0 && state.value == 0);
    MovedStock moved;
    moved.costBefore = state.cost;
    Cents value = 0;
    if (move.setsCost) {
        const Cents paid = state.value + move.amount;
        // Where the rule keeps the cost, the goods leave or arrive at it as any other would.
        Cents target = valueMovedAtCost(state, move.quantity);
        if (movingAverage) {
            if (before > 0 && after > 0 && paid >= 0) {
                // The average of the value the stock keeps, to the cent.
                state.cost = Micros(roundDiv(Wide(paid) * Unit, after)) * 10000;
                target = paid;
                moved.costSet = true;
            } else if (before <= 0 && move.quantity > 0 && move.price >= 0) {
                // Nothing to average with: goods brought in onto none or less take their price,
                // and fill what the stock lacked at it.
                state.cost = move.price;
                target = before == 0 && state.value == 0 ? paid : valueAt(after, move.price);
                moved.costSet = true;
            }
        } else if (heldBefore && after > 0) {
            target = paid;
        }
        value = movingAverage || !(heldBefore && after > 0)
                    ? within(target, allowed(after, state.cost))
                    : target;
        moved.amount = move.amount;
        moved.correction = value - paid;
        moved.valued = Valued::Own;
    } else {
        value = state.value;
        if (move.quantity != 0) {
            value = valueMovedAtCost(state, move.quantity);
            if (movingAverage || !(before > 0 && after > 0)) {
                value = within(value, allowed(after, state.cost));
            }
        }
        moved.amount = value - state.value;
        moved.valued = Valued::AtCost;
    }
    state.quantity = after;
    state.value = value;
    moved.costAfter = state.cost;
    return moved;
}

bool keepsTheStory(const StockState &state)
{
    if (state.cost < 0) {
        return false;
    }
    const Allowed range = allowed(state.quantity, state.cost);
    return state.value >= range.lowest && state.value <= range.highest;
}

} // namespace stock
