// The warehouse documents as rows of the document frame (core/documents): the finished-goods
// entry, the material requisition and return, the other entry and issue, the transfer between
// stores and the stock count.
#pragma once

#include "core/documents/documentkind.h"

#include <QList>

namespace warehouse {

const documents::DocumentKind &storeEntry();
const documents::DocumentKind &storeReceipt();
const documents::DocumentKind &storeCredit();
const documents::DocumentKind &storeOEntry();
const documents::DocumentKind &storeEOut();
const documents::DocumentKind &storeTransfer();
const documents::DocumentKind &storeCount();

// The seven, in the menu's order.
QList<const documents::DocumentKind *> warehouseKinds();

} // namespace warehouse
