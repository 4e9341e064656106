// The stock ledger: one row per document line and store side that moves stock (its kind, line
// id, side, document number, store, goods, signed quantity, date), as the book's view
// V005_StockMovement defines a movement: a transfer's line posts out of one store and into
// another. Every stock figure reads the ledger; the saves that write lines post them to it,
// inside their own transaction, so that stock read later in the same save (the cost rule of
// the next line, the unpacking of a sale) already holds them. Beside it the stock is kept per
// goods over all stores (T005_GoodsStock, the sum of the goods' rows), which the cost rule and
// every figure of the stock as it is now read, and per goods and store (T005_StoreGoodsStock):
// whatever writes or deletes ledger rows moves both in the same transaction (below).
#pragma once

#include "core/stock/goodsrules.h"

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace stock {

// The kinds of document whose lines move stock: the <kind> of the book's V005_Move_<kind>.
inline constexpr const char *OpeningStock = "InitialStorage"; // in, one row per line
inline constexpr const char *OtherEntry = "StoreOEntry";      // in
inline constexpr const char *OtherIssue = "StoreEOut";        // out

// Posting runs the stock's two rules on each movement as it reaches the ledger, in the order of
// its lines (stockvaluerule.h): the moving-average cost, for the movements of the kinds that
// set it, and the value each movement carries, against the goods' kept stock and value (held:
// the saves lock their goods first, see lockGoods). Each goods' movements are numbered in the
// order they are posted (Ledger_Seq), the order the book's replay of the rules walks them in.
// The costs the rules set are written; each returns what it did to the cost of each goods
// under the rule that a movement of a cost-setting kind met (for T005_DocumentCost).

// The cost a document's movements met, per goods and store side, as the ledger keeps them
// (the first line of a goods where two met different costs): a changed document's new lines of
// a goods and side it had are valued at it, not at the average the stock holds now.
struct MetCost
{
    QString goodsNo;
    int side = 0;
    double price = 0;
};
QList<MetCost> documentMetCosts(const QSqlDatabase &db, const QString &kind, const QString &number);

// The document's movements as its stored lines give them now: after its lines are written,
// and after they are deleted (which removes them).
QList<CostChange> postDocument(const QSqlDatabase &db, const QString &kind, const QString &number);
// One line's movement as the stored line gives it now (opening stock: one row is one line).
QList<CostChange> postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// One line's movement taken out while its stored line still stands: a change of opening stock
// takes the old quantity out of the stock before the new one is averaged in.
void removeLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// The movements of the lines just written under the new ids firstLineId..lastLineId, which
// the ledger cannot hold yet.
QList<CostChange> postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                               qint64 lastLineId, const QList<MetCost> &met = {});
// The ledger rows `condition` picks (a condition on T005_StockLedger, its values in params)
// deleted, their quantities taken out of their goods' kept stocks first.
void deleteLedgerRows(const QSqlDatabase &db, const QString &condition, const QVariantList &params);
// The quantities of the ledger rows just written that `condition` picks added to their goods'
// kept stocks.
void keepStockOfWrittenRows(const QSqlDatabase &db, const QString &condition,
                            const QVariantList &params);
// The cost undone for the movements of a cost-setting kind that `condition` picks, while the
// ledger still holds them (a document changed, before its new lines, or deleted): from the last
// to the first, each goods under the rule goes back to the average of what stays (undoMove). A
// goods of `recorded` whose cost is still the change's `after` takes its `before` instead,
// exactly: the average of what stays is that only where nothing moved the goods since.
void undoPostedCosts(const QSqlDatabase &db, const QString &condition, const QVariantList &params,
                     const QList<CostChange> &recorded = {});
// Every movement made again from the stored lines; a movement valued at cost that the ledger
// held keeps its value. The goods' kept stocks are made again from the new ledger.
void rebuildLedger(const QSqlDatabase &db);

// dbo.GoodsSum (the book's procedure GoodsSum): the goods' stock over all stores, none when it
// has never moved. Read inside a write transaction it holds that transaction's own posted lines.
std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo);

} // namespace stock
