#include "book/stock/stockwalk.h"

#include <algorithm>

namespace stock {
namespace {

// What the stores at none or below held beyond their quantities at the cost, shared among the
// stores above none in proportion to their quantities (the cents left by the division to the
// largest remainders, the lower store first on a tie).
QList<std::pair<int, Cents>> shares(const WalkedGoods &goods, Cents excess)
{
    QList<std::pair<int, Micros>> holders;
    __int128 held = 0;
    for (auto it = goods.stores.cbegin(); it != goods.stores.cend(); ++it) {
        if (it->quantity > 0) {
            holders.append({it.key(), it->quantity});
            held += it->quantity;
        }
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

// The value each store gives or takes after a movement into or out of `moved`, in the order of
// the rows: the stores at none or below brought to their quantity at the cost, then the stores
// that take what they held beyond it. None where every store holds what it should.
QList<std::pair<int, Cents>> settled(const WalkedGoods &goods, int moved)
{
    bool held = false;
    for (const StoreStock &store : goods.stores) {
        held = held || store.quantity > 0;
    }
    QList<std::pair<int, Cents>> changes;
    Cents excess = 0;
    for (auto it = goods.stores.cbegin(); it != goods.stores.cend(); ++it) {
        // With no store above none, the movement's store is left to hold the cents the others'
        // roundings leave.
        if (it->quantity > 0 || (!held && it.key() == moved)) {
            continue;
        }
        const Cents beyond = it->value - valueAt(it->quantity, goods.state.cost);
        if (beyond != 0) {
            changes.append({it.key(), -beyond});
            excess += beyond;
        }
    }
    if (!held) {
        if (excess != 0) {
            changes.append({moved, excess});
        }
        return changes;
    }
    if (excess != 0) {
        for (const auto &[store, share] : shares(goods, excess)) {
            if (share != 0) {
                changes.append({store, share});
            }
        }
    }
    return changes;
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
        for (const auto &[to, amount] : settled(goods, move.store)) {
            goods.stores[to].value += amount;
            corrections.append({i, nextSide++, to, amount, Valued::BetweenStores});
        }
    }
}

} // namespace stock
