// The stock ledger's rows (T005_StockLedger) as a walk of the stock's rule reads and writes them,
// for the walk of a save (ledgerpost.h) and the walk of the whole ledger (wholeledger.h): a
// goods' movements put in the order of the saves, walked (stockwalk.h), and what that changed
// gathered and written: the rows' values, the corrections on their lines, the kept stocks over
// all stores (T005_GoodsStock) and per store (T005_StoreGoodsStock), the goods' costs and what
// each document that sets the cost recorded of them (T005_DocumentCost).
#pragma once

#include "book/stock/conversions.h"
#include "book/stock/ruledgoods.h"
#include "book/stock/stockwalk.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;
class QSqlQuery;

namespace stock {

// A row of the ledger, as read from it or made from a kind's view.
struct Row
{
    QString kind;
    qint64 line = 0;
    int side = 0;
    QString number;
    QString type;
    QVariant date;
    int store = 0;
    QString goods;
    double qty = 0;
    double price = 0;
    double amount = 0;
    QString partner;
    int atCost = 0;
    qint64 seq = 0;

    // The values of ledgerColumns.
    QVariantList values() const
    {
        return {kind,  line, side,  number, type,    date,  store,
                goods, qty,  price, amount, partner, atCost};
    }
};

} // namespace stock

Q_DECLARE_TYPEINFO(stock::Row, Q_RELOCATABLE_TYPE);

namespace stock {

const QStringList &ledgerColumns();

// The ledger's rows (l) beside their documents' places (p): a document is its kind and number,
// an opening entry, which has none, its line.
inline constexpr char PlacedRows[] =
    "T005_StockLedger l LEFT JOIN T005_DocumentPlace p ON p.Place_Kind = l.Ledger_Kind AND "
    "p.Place_No = l.Ledger_No AND p.Place_Line = CASE WHEN l.Ledger_No = '' THEN "
    "l.Ledger_LineID ELSE 0 END";
// The columns of ledgerColumns from PlacedRows, and the place (none: 0, before every other).
const QString &placedColumns();

// The row from a statement whose first columns are those of ledgerColumns (or a view's
// movement columns), and the place after them.
Row rowOf(const QSqlQuery &q, bool withSeq);

// A row at no quantity the rule added on a line (Ledger_Side 2 and up).
inline bool isCorrection(const Row &row)
{
    return row.side >= 2;
}

// A goods as one walk meets it: its row (none for a number the goods lack), its stock as kept
// before the walk, and the movements walked with the rows they are (or become).
struct Walk
{
    RuledGoods goods;
    bool exists = false;
    WalkedGoods walked;
    qint64 moves = 0; // ledger rows the kept stock counts
    QHash<int, qint64> storeMoves;
    qint64 lastSeq = 0;
    // The place the walk starts at (later movements walked again); none for the whole ledger,
    // whose recorded costs the walk replaces itself.
    qint64 from = -1;
    QList<WalkMove> walkMoves;
    QList<double> ownPrices;   // beside walkMoves: the price a movement that sets the cost shows
    QList<Row> rows;           // beside walkMoves
    QList<bool> fresh;         // beside walkMoves: a row to write, not one the ledger holds
    QList<Row> oldCorrections; // the corrections the ledger holds on the lines walked
};

// The walk's rows in the order of the saves (a document's by its lines and sides).
void inOrder(Walk &w);

// What a document that sets the cost did to a goods' cost: the cost its first movement of the
// goods found and the cost its last left.
struct RecordedCost
{
    QString kind;
    QString number;
    qint64 goodsId = 0;
    qint64 seq = 0;
    double before = 0;
    double after = 0;
};

// What a walk writes, gathered over its goods.
struct Writes
{
    QList<QVariantList> inserts;         // ledger rows
    QList<QVariantList> updates;         // kind, line, side, price, amount, atCost
    QList<QVariantList> correctionsGone; // kind, line, side
    QList<QVariantList> keptGoods;       // goods, qty, moves, amount, seq
    QList<QVariantList> keptStores;      // goods, store, qty, moves, amount
    QList<GoodsCost> costs;
    QList<QVariantList> documentCostsGone; // goods id, from place
    QList<RecordedCost> documentCosts;
    QList<QVariantList> places; // place, kind, number, line
};

const QStringList &keptGoodsColumns();
const QStringList &keptStoresColumns();
const QStringList &documentCostColumns();
const QStringList &placeColumns();

// The walk of one goods (its rows in order), its rows written into `writes`: a conversion's entry
// brings in what `conversions` says its issue took out, and the issues it walks tell them.
void walkOne(Walk &w, Writes &writes, Conversions &conversions);

// The corrections of the keys (kind, line, side) deleted from the ledger.
void deleteCorrections(const QSqlDatabase &db, const QList<QVariantList> &gone);

// The writes applied row by row: ledger rows, kept stocks, costs and what documents recorded of
// them, and the documents' places.
void apply(const QSqlDatabase &db, const Writes &writes);

} // namespace stock
