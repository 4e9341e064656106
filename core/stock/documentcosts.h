// What a document's save did to the moving-average cost of the goods it changed, kept per
// document and goods (T005_DocumentCost) and written in the save's transaction, so that the
// document's undo (a delete, or a change before its new lines) puts each cost back exactly
// where it was: the rule's own undo rounds to the cent at every line and so drifts where a
// document is much larger than the stock before it.
#pragma once

#include "core/stock/goodsrules.h"

#include <QList>
#include <QString>

class QSqlDatabase;

namespace stock {

// The changes of the document (its kind and number) as its save made them, after any change
// of another document's save.
void recordDocumentCosts(const QSqlDatabase &db, const QString &kind, const QString &number,
                         const QList<CostChange> &changes);

// The document's recorded changes that no later save recorded over for the same goods: those
// its undo may put back (undoMovingAverageCost does while the goods still hold the cost after).
// None for a document saved before the book kept them.
QList<CostChange> documentCostsToRestore(const QSqlDatabase &db, const QString &kind,
                                         const QString &number);

// The document's records gone with its lines.
void forgetDocumentCosts(const QSqlDatabase &db, const QString &kind, const QString &number);

} // namespace stock
