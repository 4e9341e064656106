/*
 * Passes the six purchasing document kinds to the shared registration one by one; asking for a
 * kind here also builds it if nothing did before.
 */
#include "purchasing/purchasing.h"

#include "core/documents/documentwindows.h"
#include "purchasing/purchasingkinds.h"

namespace purchasing {

void registerWindows()
{
    documents::registerDocumentWindows(purchaseOrder());
    documents::registerDocumentWindows(receivingNote());
    documents::registerDocumentWindows(purchaseReturn());
    documents::registerDocumentWindows(cashOrder());
    documents::registerDocumentWindows(payment());
    documents::registerDocumentWindows(priorPay());
}

} // namespace purchasing
