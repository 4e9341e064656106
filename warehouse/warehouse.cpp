/*
 * Passes each kind listed by warehouseKinds() to the document frame, which registers its windows.
 */
#include "warehouse/warehouse.h"

#include "core/documents/documentwindows.h"
#include "warehouse/warehousekinds.h"

namespace warehouse {

void registerWindows()
{
    for (const documents::DocumentKind *kind : warehouseKinds()) {
        documents::registerDocumentWindows(*kind);
    }
}

} // namespace warehouse
