// Registers a document kind's windows: its list window under its menu key, its other lists and
// its edit window by name, all made from the kind's row; false (nothing registered) when the kind's
// row is refused (registerDocumentKind).
#pragma once

#include "core/documents/documentkind.h"

namespace documents {

bool registerDocumentWindows(const DocumentKind &kind);

} // namespace documents
