// The stock ledger (T005_StockLedger) as the walk of the stock's rule (stockwalk.h) writes it:
// one row per document line and store side that moves stock, its value made by the rule in the
// order of the saves (each document's place, T005_DocumentPlace, kept from its first save), with
// the corrections the rule adds on a line at no quantity (Ledger_Side 2 and up). Beside it, kept in
// the same transaction: each goods' stock over all stores (T005_GoodsStock) and per store
// (T005_StoreGoodsStock), its cost (T001_Goods), and what each document of a kind that sets the
// cost did to the cost of each goods under the moving average (T005_DocumentCost, by place),
// from which a walk that starts at a place reads the cost the goods had there.
//
// A save posts its documents' movements; a change of a document takes its rows out and posts
// its new ones at the place it had, and a delete takes them out: each time every later movement
// of their goods is walked again, so that the book holds what a fresh book would with its
// documents saved in the same order. The caller holds the goods (their rows locked in one
// order on the server) for the whole transaction.
#pragma once

#include "book/stock/stockwalk.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <limits>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace stock {

// The kinds of document whose lines move stock that the goods subsystem writes itself: the <kind>
// of the book's V005_Move_<kind>.
inline constexpr const char *OpeningStock = "InitialStorage"; // in, one row per line
inline constexpr const char *OtherEntry = "StoreOEntry";      // in
inline constexpr const char *OtherIssue = "StoreEOut";        // out

// Goods_CostType and Goods_PriceType values the rule acts on, compared exactly.
inline constexpr const char *MovingAverageCost = "移动加权平均法";
inline constexpr const char *NoCosting = "不核算成本";
inline constexpr const char *PercentOfCost = "销售百分比";
inline constexpr const char *FixedPrice = "指定销售价";

// The key under which a goods number is matched: its letters folded as both engines fold them
// (a number beyond ASCII as it is, which only the engine folds).
QString goodsKey(const QString &number);

// A goods row as the rule reads it: whether the moving average costs it, its cost, and its
// sales price and whether that follows the cost (a percentage of it).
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

// A goods' cost and sales price as the rule leaves them, written in one statement a part.
struct GoodsCost
{
    qint64 goodsId = 0;
    double cost = 0;
    double salesPrice = 0;
};
void writeGoodsCosts(const QSqlDatabase &db, const QList<GoodsCost> &costs);

// Where a document's movements stood in the order of the saves, and the goods they moved.
struct LedgerPlace
{
    qint64 seq = 0;
    QStringList goods;
    // The document: its kind and number (an opening entry, which has none, by its line).
    QString kind;
    QString number;
    qint64 line = 0;
};

// Lines of a kind just written, under the ids first..last, to be posted.
struct WrittenLines
{
    QString kind;
    qint64 first = 0;
    qint64 last = 0;
};

// The rows `condition` picks on T005_StockLedger (one document's, or an opening entry's, with
// the corrections on its lines) taken out of the ledger and the kept stocks; their place, none
// when it picks none. The walk that follows (post) walks their goods from there.
std::optional<LedgerPlace> takeOut(const QSqlDatabase &db, const QString &condition,
                                   const QVariantList &params);

// The movements of `kind` that `moveCondition` picks on its view (V005_Move_<kind> m, its
// values in params; an empty condition picks none) posted: at `changed`'s place (a changed
// document's new lines), or each document (by its number, an opening entry by its line) at a
// new place after every movement so far. Their goods, and those of `changed` and `alsoTaken`,
// are walked from the earliest place that moved them: every later movement valued again, the
// kept stocks, the goods' costs and what the documents recorded of them written.
void post(const QSqlDatabase &db, const QString &kind, const QString &moveCondition,
          const QVariantList &params, const std::optional<LedgerPlace> &changed = std::nullopt,
          const QList<LedgerPlace> &alsoTaken = {});

// The movements of the lines just written, of one kind or several (a sale's and the unpacking
// it made), posted together as post does, in the order given: the lines of the document
// `changed` names at its place, the others each document at a new one.
void postLines(const QSqlDatabase &db, const QList<WrittenLines> &lines,
               const std::optional<LedgerPlace> &changed = std::nullopt,
               const QList<LedgerPlace> &alsoTaken = {});

// Not known (a row's order, a document's date).
inline constexpr qint64 Unknown = std::numeric_limits<qint64>::max();

// A document as the ledger and its places name it, as one key: its kind and number with their
// letters folded as both engines fold them (ASCII), an opening entry (no number) by its line.
QByteArray documentKey(QByteArrayView kind, QByteArrayView number, qint64 line);

// A document of the ledger as the walk of the whole ledger reads it, for the order of the saves
// to be made from where the book kept none (ledgerorder.h).
struct ReadDocument
{
    QString kind;
    QString number; // as the ledger holds it; empty: an opening entry, told by its line
    qint64 line = 0;
    QByteArray date;          // as the engine gives it
    qint64 written = Unknown; // the first of its rows the engine wrote, where that is known
    QByteArray key;           // documentKey
};

// A goods' movement (not a correction) as the walk reads it.
struct ReadMovement
{
    qsizetype document = 0;  // in the documents read
    qint64 posted = Unknown; // the number an earlier build gave it within its goods
    qint64 written = Unknown;
    qint64 line = 0;
    int side = 0;
};

// Each document's place, from 1, in the order of `documents`, from them and each goods'
// movements in the order read.
using OrderOfSaves = std::function<QList<qint64>(const QList<ReadDocument> &documents,
                                                 const QList<QList<ReadMovement>> &goods)>;

// Every movement of the ledger walked again in the order of the saves, from each goods' cost
// before its first movement: after rows were written without the saves (the demonstration
// book's documents, a rebuild) and when a book of an earlier build is brought up to date, whose
// documents take the places `order` gives them (else the places the book keeps). `progress`
// hears the goods walked of all, now and then.
void walkLedger(const QSqlDatabase &db,
                const std::function<void(qint64 done, qint64 all)> &progress = {},
                const OrderOfSaves &order = {});

// The ledger made again from every stored line (the book's P005_StockLedgerRebuild: a movement
// it held keeps its document's place, a new document takes one after every other by its date),
// and then walked whole: after rows were written without the saves.
void rebuildLedger(const QSqlDatabase &db);

// The next place follows the last the ledger holds (after its places were numbered anew).
void followLastPlace(const QSqlDatabase &db);

} // namespace stock
