#include "core/documents/documentwindows.h"

#include "core/documents/documentlistwindow.h"
#include "core/shell/windowregistry.h"

namespace documents {

bool registerDocumentWindows(const DocumentKind &kind)
{
    if (!registerDocumentKind(kind)) {
        return false; // no window is offered that could not open
    }
    windows::registerWindow(
        {kind.listWindow, kind.menuKey, windows::Kind::Child, [kind](QWidget *parent) -> QWidget * {
             auto *window = new DocumentListWindow(kind, parent);
             window->load();
             return window;
         }});
    // The other lists open by name only (the menu item opens the kind's own), under the
    // kind's rights.
    for (const DocumentList &list : kind.otherLists) {
        windows::registerWindow({list.window, QString(), windows::Kind::Child,
                                 [kind, list](QWidget *parent) -> QWidget * {
                                     auto *window = new DocumentListWindow(kind, list, parent);
                                     window->load();
                                     return window;
                                 },
                                 kind.menuKey});
    }
    return true;
}

} // namespace documents
