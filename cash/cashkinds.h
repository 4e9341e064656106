// The cash-and-bank documents as rows of the document frame (core/documents): the transfer
// between two accounts, the other expense and the other receipt. Each is a header without
// lines.
#pragma once

#include "core/documents/documentkind.h"

#include <QList>

namespace cash {

const documents::DocumentKind &accountTurn();
const documents::DocumentKind &otherExpense();
const documents::DocumentKind &otherReceipt();

// The three, in the menu's order.
QList<const documents::DocumentKind *> cashKinds();

} // namespace cash
