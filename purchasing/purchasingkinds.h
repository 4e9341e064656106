// The purchasing documents as rows of the document frame (core/documents): the purchase order
// and the receiving note.
#pragma once

#include "core/documents/documentkind.h"

namespace purchasing {

const documents::DocumentKind &purchaseOrder();
const documents::DocumentKind &receivingNote();

} // namespace purchasing
