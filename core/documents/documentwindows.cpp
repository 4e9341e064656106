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
    return true;
}

} // namespace documents
