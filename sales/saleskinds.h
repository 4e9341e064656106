// The sales documents as rows of the document frame (core/documents): the sales order and the
// sales bill, the cash sale, the sales return, the receipt and the sales prepayment.
#pragma once

#include "core/documents/documentkind.h"

namespace sales {

// The sales frame's button row, the title after the caption, and the client box whose
// typed-over name drops the pick.
void useSalesFrame(documents::DocumentKind &k);

const documents::DocumentKind &salesOrder();
const documents::DocumentKind &salesBill();
const documents::DocumentKind &salesCash();
const documents::DocumentKind &salesReturn();
const documents::DocumentKind &salesReceive();
const documents::DocumentKind &salesPrior();

} // namespace sales
