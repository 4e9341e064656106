/*
 * Hands the six sales document kinds, from the order to the prepayment, to the document frame,
 * which registers the windows belonging to them.
 */
#include "sales/sales.h"

#include "core/documents/documentwindows.h"
#include "sales/saleskinds.h"

namespace sales {

void registerWindows()
{
    documents::registerDocumentWindows(salesOrder());
    documents::registerDocumentWindows(salesBill());
    documents::registerDocumentWindows(salesCash());
    documents::registerDocumentWindows(salesReturn());
    documents::registerDocumentWindows(salesReceive());
    documents::registerDocumentWindows(salesPrior());
}

} // namespace sales
