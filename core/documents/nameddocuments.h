// What the lines of a document name of earlier documents, as a save finds it inside its
// transaction: the line a return takes back or the order line a receiving note or bill
// executes, by the line's id (no other line is ever given it, core/numbering.h); the bills and
// returns a receipt or payment settles, by the document its pick read (table and id) still
// under the number the line names. A line names the very document it picked: one deleted, its
// number or id taken again by another since, is gone. Every document named is held on the
// server until the save ends, so a delete on another computer waits for it.
#pragma once

#include "core/documents/documentdraft.h"
#include "core/documents/documentkind.h"

#include <QString>

#include <optional>

class QSqlDatabase;

namespace documents {

// The first line naming an earlier document that is gone (a source line gone while the
// document the window found it in, DocumentLine::sourceId, is still there under its number: the
// document was changed since the pick, and the refusal says so), or a return taking back more
// than its source line has left besides the other documents of the kind (those under `number`,
// the document's own stored lines, not counted): refused, its cell named. None when every line
// names what is there. Run after the save's locks.
std::optional<Refusal> namedDocumentRefusal(const QSqlDatabase &db, const DocumentKind &kind,
                                            const DocumentDraft &draft, const QString &number);

} // namespace documents
