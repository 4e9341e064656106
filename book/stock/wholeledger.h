// The whole stock ledger walked again by the stock's rule (stockwalk.h) in the order of the saves:
// after rows were written without the saves (the demonstration book's documents, a rebuild), and
// when a book of an earlier build is brought up to date, whose documents are first given the
// places their first saves had (ledgerorder.h). The walk goes a part of the goods at a time, in
// the order of their numbers: what it holds in memory is one part's movements, and the server's
// session is never idle inside the walk's transaction for long.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <limits>

class QSqlDatabase;

namespace stock {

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
// movements in the order read. Work that goes on for long calls `stayAwake` now and then: the
// walk's server session is not left idle past its bound meanwhile.
using OrderOfSaves = std::function<QList<qint64>(const QList<ReadDocument> &documents,
                                                 const QList<QList<ReadMovement>> &goods,
                                                 const std::function<void()> &stayAwake)>;

// What the walk has done of all its work, in movements: told as it goes, at least every second
// while it works.
using WalkProgress = std::function<void(qint64 done, qint64 all)>;

// Every movement of the ledger walked again in the order of the saves, from each goods' cost
// before its first movement, in the caller's transaction. The documents take the places `order`
// gives them (its evidence read first, a part at a time), else the places the book keeps.
void walkLedger(const QSqlDatabase &db, const WalkProgress &progress = {},
                const OrderOfSaves &order = {});

// The ledger made again from every stored line (the book's P005_StockLedgerRebuild: a movement
// it held keeps its document's place, a new document takes one after every other by its date),
// and then walked whole: after rows were written without the saves.
void rebuildLedger(const QSqlDatabase &db);

// The next place follows the last the ledger holds (after its places were numbered anew).
void followLastPlace(const QSqlDatabase &db);

} // namespace stock
