// The stock ledger: one row per document line and store side that moves stock (its kind, line
// id, side, document number, store, goods, signed quantity, date), as the book's view
// V005_StockMovement defines a movement: a transfer's line posts out of one store and into
// another. Every stock figure reads the ledger; the saves that write lines post them to it,
// inside their own transaction, so that stock read later in the same save (the cost rule of
// the next line, the unpacking of a sale) already holds them. Beside it each goods' stock over
// all stores is kept (T005_GoodsStock, the sum of the goods' rows), which the cost rule reads:
// whatever writes or deletes ledger rows moves it in the same transaction (below).
#pragma once

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace stock {

// The kinds of document whose lines move stock: the <kind> of the book's V005_Move_<kind>.
inline constexpr const char *OpeningStock = "InitialStorage"; // in, one row per line
inline constexpr const char *OtherEntry = "StoreOEntry";      // in
inline constexpr const char *OtherIssue = "StoreEOut";        // out

// The document's movements as its stored lines give them now: after its lines are written,
// and after they are deleted (which removes them).
void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number);
// One line's movement as the stored line gives it now (opening stock: one row is one line).
void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// One line's movement taken out while its stored line still stands: a change of opening stock
// takes the old quantity out of the stock before the new one is averaged in.
void removeLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// The movements of the lines just written under the new ids firstLineId..lastLineId, which
// the ledger cannot hold yet: one statement.
void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId);
// The ledger rows `condition` picks (a condition on T005_StockLedger, its values in params)
// deleted, their quantities taken out of their goods' kept stock first.
void deleteLedgerRows(const QSqlDatabase &db, const QString &condition, const QVariantList &params);
// The quantities of the ledger rows just written that `condition` picks added to their goods'
// kept stock.
void keepStockOfWrittenRows(const QSqlDatabase &db, const QString &condition,
                            const QVariantList &params);
// The cost a document's movements met, per goods and store side, as the ledger keeps them
// (the first line of a goods where two met different costs).
struct MetCost
{
    QString goodsNo;
    int side = 0;
    double price = 0;
};
QList<MetCost> documentMetCosts(const QSqlDatabase &db, const QString &kind, const QString &number);
// The movements of the new lines firstLineId..lastLineId of a goods and side the document had
// before its change are valued at the cost that goods met then, not at the cost it has now.
void keepMetCosts(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const QList<MetCost> &met);
// The movements of lines of a kind that sets the cost which the cost rule kept the cost for
// (they set none: a return that left no stock, or would have left a value below none), valued
// at the cost each met, as a movement that sets no cost is; the ledger marks them so.
struct LineCost
{
    qint64 lineId = 0;
    double cost = 0;
};
void valueLinesAtCost(const QSqlDatabase &db, const QString &kind, const QList<LineCost> &lines);
// Every movement made again from the stored lines; a movement valued at cost that the ledger
// held keeps the cost it met. The goods' kept stock is made again from the new ledger.
void rebuildLedger(const QSqlDatabase &db);

// dbo.GoodsSum (the book's procedure GoodsSum): the goods' stock over all stores, none when it
// has never moved. Read inside a write transaction it holds that transaction's own posted lines.
std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo);

} // namespace stock
