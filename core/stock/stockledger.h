// The stock ledger as the saves post to it, inside their own transaction, so that stock read
// later in the same save (the unpacking of a sale) already holds what it posted: one row per
// document line and store side that moves stock, as the book's view V005_StockMovement defines
// a movement (a transfer's line posts out of one store and into another), valued by the walk
// of the stock's rule in the order of the saves (book/stock/ledgerwalk.h), beside the goods'
// kept stocks and costs. A new document takes a place after every movement so far; a changed
// one keeps the place of its first save, and its goods' later movements are walked again, as
// they are after a delete. The saves hold their goods first (lockGoods) for the whole walk.
#pragma once

#include "book/stock/ledgerwalk.h"

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace stock {

// The document's movements (a kind's rows under its number), or one line's (opening stock: one
// row is one line), taken out of the ledger and the kept stocks while its stored lines change or
// go: its place, for its new lines or for the walk of its goods after it.
std::optional<LedgerPlace> takeOutDocument(const QSqlDatabase &db, const QString &kind,
                                           const QString &number);
std::optional<LedgerPlace> takeOutLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);

// Lines a save wrote and has not posted yet (the documents of an unpacking, written before the
// sale's own lines), and the places of documents it took out meanwhile: posted with its own
// lines, in one walk.
struct Unposted
{
    QList<WrittenLines> lines;
    QList<LedgerPlace> taken;
};

// The movements of the lines just written under the ids firstLineId..lastLineId, posted at the
// place of the document they change, or each document at a new place; the goods of `taken`
// (documents taken out in the same save) walked with theirs; the lines of `before` posted
// first, each document at a new place.
void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const std::optional<LedgerPlace> &changed = std::nullopt,
                  const QList<LedgerPlace> &taken = {}, const Unposted &before = {});
// One line's movement as its stored line gives it now (none when it is gone), at the place it
// had (opening stock: one row is one line): taken out and posted again.
void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// The goods of documents taken out for good (a delete) walked from their places.
void walkAfter(const QSqlDatabase &db, const QList<LedgerPlace> &taken);
// The document's movements as its stored lines give them now (none when they are gone), at the
// place it had: taken out and posted again.
void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number);

// dbo.GoodsSum (the book's procedure GoodsSum): the goods' stock over all stores, none when it
// has never moved. Read inside a write transaction it holds that transaction's own posted lines.
std::optional<double> goodsSum(const QSqlDatabase &db, const QString &goodsNo);

} // namespace stock
