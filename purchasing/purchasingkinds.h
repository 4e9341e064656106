// The purchasing documents as rows of the document frame (core/documents): the purchase order,
// the receiving note, the purchase return, the cash purchase, the supplier payment and the
// purchase prepayment.
#pragma once

#include "core/documents/documentkind.h"

namespace purchasing {

const documents::DocumentKind &purchaseOrder();
const documents::DocumentKind &receivingNote();
const documents::DocumentKind &purchaseReturn();
const documents::DocumentKind &cashOrder();
const documents::DocumentKind &payment();
const documents::DocumentKind &priorPay();

} // namespace purchasing
