// The quotation (报价单, F003_Quotation and F003_Quotation_Auto) as a row of the document frame,
// with its pages: the client's earlier quotations and dealings, and the four print remarks
// every printed quotation shows (T001_Company.Company_Text1 to 4).
#pragma once

#include "core/documents/documentkind.h"

namespace sales {

const documents::DocumentKind &quotation();

} // namespace sales
