// A goods' movements walked by the stock's rule (stockrule.h) in the order of the saves: the
// value each movement carries, the corrections on its line, and the goods' stock, value and cost
// over all stores and per store. The one walk of the rule: the saves walk the movements they post
// (and, for a change of the past, every later movement of their goods), the upgrade and the
// demonstration book the whole ledger, and the tests call it as their model.
#pragma once

#include "book/stock/stockrule.h"

#include <QList>
#include <QMap>
#include <QString>

namespace stock {

// A goods' stock in one store.
struct StoreStock
{
    Micros quantity = 0;
    Cents value = 0;
};

// A goods as the walk meets it: under the moving average or not, and its stock (its quantity,
// value and cost over all stores, and per store).
struct WalkedGoods
{
    bool movingAverage = false;
    StockState state;
    QMap<int, StoreStock> stores;
};

// One movement in the order of the saves: a line's side of a document, in a store.
struct WalkMove
{
    QString kind;    // the ledger's kind (ReceivingNote, SalesBill, ...)
    qint64 line = 0; // the line's id within its kind
    int side = 0;    // 0, or 1 for a transfer's way into its second store
    int store = 0;
    Micros quantity = 0;
    // Of a kind that sets the cost: its own price and amount (what was paid or credited).
    bool setsCost = false;
    Micros price = 0;
    Cents amount = 0;

    // What the walk made of it: the value it carries (its own amount where it sets the cost),
    // the cost it met and the cost after it, and how its value was made.
    Cents value = 0;
    Micros costBefore = 0;
    Micros costAfter = 0;
    Valued valued = Valued::AtCost;
};

// A row the walk adds on a movement's line at no quantity: the correction of a movement that set
// the cost, or value moved between stores.
struct WalkCorrection
{
    qsizetype move = 0; // the movement's place in the walk
    int side = 0;       // the row's side: 2 a correction, 3, 4, ... value between stores
    int store = 0;
    Cents amount = 0;
    Valued valued = Valued::Correction;
};

// The movements walked in their order, each against the stock the ones before it left: their
// values and costs, and the corrections on their lines appended to `corrections`. A transfer's
// second side brings into its store what its first took out.
// A store with none holds none: after every movement, each store of the goods at none or below
// holds its quantity x the cost, to the cent, and the stores above none hold the rest. What a
// store at none or below held beyond its quantity x the cost (left by the movement, or by one
// that changed the cost since) moves to the stores above none in proportion to their quantities,
// the cents the division leaves to the largest remainders, the lower store first on a tie; what
// a store above none holds is otherwise left as it is. Where no store is above none, the goods'
// value (its quantity over all stores x the cost) and the stores' quantities x the cost, each
// rounded to the cent, may part by a cent or so: the store of the movement holds them, every
// other store its quantity x the cost. The value moves on the movement's line at no quantity
// (sides 3, 4, ...: the stores that give, then those that take, each in store order); none
// where every store already holds what it should.
void walkGoods(WalkedGoods &goods, QList<WalkMove> &moves, QList<WalkCorrection> &corrections);

} // namespace stock
