#include "book/stock/stockwalk.h"

#include <algorithm>

namespace stock {
namespace {

// What a store left at none or below holds beyond its quantity at the cost, shared among the
// stores that hold the goods in proportion to their quantities (the cents left by the division
// to the largest remainders, the lower store first on a tie). None where no other store holds
// any.
QList<std::pair<int, Cents>> shares(const WalkedGoods &goods, int emptied, Cents excess)
{
    QList<std::pair<int, Micros>> holders;
    __int128 held = 0;
    for (auto it = goods.stores.cbegin(); it != goods.stores.cend(); ++it) {
        if (it.key() != emptied && it->quantity > 0) {
            holders.append({it.key(), it->quantity});
            held += it->quantity;
        }
    }
    if (holders.isEmpty()) {
        return {};
    }
    const Cents whole = excess < 0 ? -excess : excess;
    QList<std::pair<int, Cents>> out;
    QList<std::pair<__int128, qsizetype>> remainders;
    Cents given = 0;
    for (qsizetype i = 0; i < holders.size(); ++i) {
        const __int128 part = __int128(whole) * holders.at(i).second;
        const Cents share = Cents(part / held);
        out.append({holders.at(i).first, share});
        remainders.append({part % held, i});
        given += share;
    }
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 0; given < whole; ++i, ++given) {
        out[remainders.at(i % remainders.size()).second].second += 1;
    }
    if (excess < 0) {
        for (auto &share : out) {
            share.second = -share.second;
        }
    }
    return out;
}

} // namespace

void walkGoods(WalkedGoods &goods, QList<WalkMove> &moves, QList<WalkCorrection> &corrections)
{
    const WalkMove *line = nullptr; // the movement that opened the current line
    // A line's correction of what it paid is its side 2 (a line sets the cost once); value moved
    // between stores takes the sides after it.
    int nextSide = 3;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        WalkMove &move = moves[i];
        const bool sameLine = line && line->kind == move.kind && line->line == move.line;
        if (!sameLine) {
            nextSide = 3;
        }
        move.costBefore = goods.state.cost;
        Cents correction = 0;
        if (move.side > 0 && sameLine && line->side == 0) {
            // A transfer's way in brings what its way out took: the goods' stock over all
            // stores is as it was.
            move.value = -line->value;
            move.valued = Valued::AtCost;
            goods.state.quantity += move.quantity;
            goods.state.value += move.value;
        } else {
            const MovedStock moved =
                moveStock(goods.state, {move.quantity, move.setsCost, move.price, move.amount},
                          goods.movingAverage);
            move.value = moved.amount;
            move.valued = moved.valued;
            correction = moved.correction;
        }
        if (!sameLine) {
            line = &move;
        }
        move.costAfter = goods.state.cost;
        StoreStock &store = goods.stores[move.store];
        store.quantity += move.quantity;
        store.value += move.value;
        if (correction != 0) {
            store.value += correction;
            corrections.append({i, 2, move.store, correction, Valued::Correction});
        }
        if (store.quantity > 0) {
            continue;
        }
        const Cents excess = store.value - valueAt(store.quantity, goods.state.cost);
        if (excess == 0) {
            continue;
        }
        const QList<std::pair<int, Cents>> given = shares(goods, move.store, excess);
        if (given.isEmpty()) {
            continue;
        }
        goods.stores[move.store].value -= excess;
        corrections.append({i, nextSide++, move.store, -excess, Valued::BetweenStores});
        for (const auto &[to, amount] : given) {
            if (amount != 0) {
                goods.stores[to].value += amount;
                corrections.append({i, nextSide++, to, amount, Valued::BetweenStores});
            }
        }
    }
}

} // namespace stock
