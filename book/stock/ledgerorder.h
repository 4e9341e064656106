// The order of the saves for a book that did not keep it: each document of the stock ledger
// given its place (T005_DocumentPlace), in the order its first save had as far as the book still
// shows it, before the whole ledger is walked by the rule (wholeledger.h). A book of an earlier
// build numbered each goods' movements on its own (or not at all), wrote a changed document's rows
// after every later one, and lost the order its engine wrote rows in when it was restored or
// imported on the server.
#pragma once

#include "book/stock/ledgerpost.h"
#include "book/stock/wholeledger.h"

#include <QList>

#include <functional>

class QSqlDatabase;

namespace stock {

// What the book still shows of the order, from the surest to the least:
// - within a kind, the order of the documents' ids (each taken when the document was first
//   saved; a change keeps its id);
// - each goods' movements in the order they were posted (the number an earlier build gave
//   them, else the order the engine wrote the rows: the embedded engine's row numbers, the
//   server's transactions where no upgrade or restore wrote the rows again), except those of a
//   document that was changed since (a document of the same kind with a later id was written
//   before it, or stamped before its last save), which were written again at its change;
// - the documents' save stamps, a changed one's taken no later than the first stamp of a later
//   document of its kind;
// and the documents' dates and numbers where nothing else tells.
// Each document of the ledger as the walk read it (wholeledger.h) given its place, from 1, in the
// order of `documents`; their headers are read for their ids and stamps.
// `stayAwake` is called now and then as the work goes on.
QList<qint64> orderOfTheSaves(const QSqlDatabase &db, const QList<ReadDocument> &documents,
                              const QList<QList<ReadMovement>> &goods,
                              const std::function<void()> &stayAwake = {});

// A book of an earlier build made what this build makes of the same documents saved in the same
// order: the movements of the kinds that set the cost given back the price and amount their
// lines paid (an earlier build kept some at the cost), and the whole ledger walked
// (wholeledger.h: walkLedger, which hears `progress`), its documents placed anew where a
// document of the ledger has no place (a book of a build that kept none), else at the places the
// book keeps.
void upgradeLedger(const QSqlDatabase &db, const WalkProgress &progress = {});

} // namespace stock
