#include "core/documents/documentwindows.h"

namespace documents {

void registerDocumentWindows(const DocumentKind &kind)
{
    registerDocumentKind(kind);
}

} // namespace documents
