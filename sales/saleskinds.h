// The sales documents as rows of the document frame (core/documents): the sales order and the
// sales bill.
#pragma once

#include "core/documents/documentkind.h"

namespace sales {

const documents::DocumentKind &salesOrder();
const documents::DocumentKind &salesBill();

} // namespace sales
