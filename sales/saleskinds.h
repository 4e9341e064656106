// The sales documents as rows of the document frame (core/documents): the sales order and the
// sales bill, the cash sale, the sales return, the receipt and the sales prepayment.
#pragma once

#include "core/documents/documentkind.h"

namespace sales {

const documents::DocumentKind &salesOrder();
const documents::DocumentKind &salesBill();
const documents::DocumentKind &salesCash();
const documents::DocumentKind &salesReturn();
const documents::DocumentKind &salesReceive();
const documents::DocumentKind &salesPrior();

} // namespace sales
