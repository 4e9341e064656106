// Registers a document kind's windows: its list window under its menu key and its edit window
// by name, both made from the kind's row.
#pragma once

#include "core/documents/documentkind.h"

namespace documents {

void registerDocumentWindows(const DocumentKind &kind);

} // namespace documents
