/*
 * Registers windows for each kind cashKinds() lists, then the reports' windows.
 */
#include "cash/cash.h"

#include "cash/cashkinds.h"
#include "cash/cashreports.h"
#include "core/documents/documentwindows.h"

namespace cash {

void registerWindows()
{
    // The pointers lead to function-local statics, which outlive this temporary list.
    for (const documents::DocumentKind *kind : cashKinds()) {
        documents::registerDocumentWindows(*kind);
    }
    registerReportWindows();
}

} // namespace cash
