// The stock ledger as the saves post to it, inside their own transaction, so that stock read
// later in the same save (the unpacking of a sale) already holds what it posted: one row per
// document line and store side that moves stock, as the book's views V005_Move_<kind> define a
// movement (a transfer's line posts out of one store and into another), valued by the walk of the
// stock's rule (stockwalk.h) in the order of the saves, each document at its place
// (T005_DocumentPlace). A new document takes a place after every movement so far; a changed one
// keeps the place of its first save, and its goods' later movements are walked again, as they
// are after a delete, so that the book holds what a fresh book would with its documents saved in
// the same order. The saves hold their goods first (their rows locked in one order on the server)
// for the whole walk.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace stock {

// The kinds of document whose lines move stock that the goods subsystem writes itself: the <kind>
// of the book's V005_Move_<kind>.
inline constexpr const char *OpeningStock = "InitialStorage"; // in, one row per line
inline constexpr const char *OtherEntry = "StoreOEntry";      // in
inline constexpr const char *OtherIssue = "StoreEOut";        // out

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

// Lines a save wrote and has not posted yet (the documents of an unpacking, written before the
// sale's own lines), and the places of documents it took out meanwhile: posted with its own
// lines, in one walk.
struct Unposted
{
    QList<WrittenLines> lines;
    QList<LedgerPlace> taken;
};

// The rows `condition` picks on T005_StockLedger (one document's, or an opening entry's, with
// the corrections on its lines) taken out of the ledger and the kept stocks; their place, none
// when it picks none. The walk that follows (post) walks their goods from there.
std::optional<LedgerPlace> takeOut(const QSqlDatabase &db, const QString &condition,
                                   const QVariantList &params);
// The document's movements (a kind's rows under its number), or one line's (opening stock: one
// row is one line), taken out while its stored lines change or go.
std::optional<LedgerPlace> takeOutDocument(const QSqlDatabase &db, const QString &kind,
                                           const QString &number);
std::optional<LedgerPlace> takeOutLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);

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

// The movements of the lines just written under the ids firstLineId..lastLineId, posted at the
// place of the document they change, or each document at a new place; the goods of `taken`
// (documents taken out in the same save) walked with theirs; the lines of `before` posted
// first, each document at a new place.
void postNewLines(const QSqlDatabase &db, const QString &kind, qint64 firstLineId,
                  qint64 lastLineId, const std::optional<LedgerPlace> &changed = std::nullopt,
                  const QList<LedgerPlace> &taken = {}, const Unposted &before = {});

// A document a save writes anew, as the ledger holds it meanwhile: its stored movements taken
// out with the place of its first save, which its new lines take (under the number it is saved
// with, when that changed), and the movements some other document left under that number taken
// out too, their goods walked with its own.
class RewrittenDocument
{
public:
    // `storedNumber`: the number the document is stored under (empty: a new document);
    // `number`: the one it is saved under.
    RewrittenDocument(const QSqlDatabase &db, const QString &kind, const QString &storedNumber,
                      const QString &number);
    // Its new lines, under the ids first..last (none when last < first), posted after the lines
    // of `before` (an unpacking it made).
    void post(qint64 firstLineId, qint64 lastLineId, const Unposted &before = {}) const;

private:
    QSqlDatabase m_db;
    QString m_kind;
    std::optional<LedgerPlace> m_place;
    QList<LedgerPlace> m_taken;
};

// A deleted document's movements taken out for good, and its goods walked from its place.
void removeDocument(const QSqlDatabase &db, const QString &kind, const QString &number);

// One line's movement as its stored line gives it now (none when it is gone), at the place it
// had (opening stock: one row is one line): taken out and posted again.
void postLine(const QSqlDatabase &db, const QString &kind, qint64 lineId);
// The goods of documents taken out for good (a delete) walked from their places.
void walkAfter(const QSqlDatabase &db, const QList<LedgerPlace> &taken);
// The document's movements as its stored lines give them now (none when they are gone), at the
// place it had: taken out and posted again.
void postDocument(const QSqlDatabase &db, const QString &kind, const QString &number);

// The conversions (conversions.h) of the numbers brought in step: every entry whose rows are not
// what its issue gives is walked again from its place, with every later movement of its goods,
// until none is.
void walkConversions(const QSqlDatabase &db, const QStringList &numbers);

} // namespace stock
