#include "core/documents/documentwindows.h"

#include "core/documents/documentlistwindow.h"
#include "core/shell/windowregistry.h"

namespace documents {

void registerDocumentWindows(const DocumentKind &kind)
{
    registerDocumentKind(kind);
    windows::registerWindow(
        {kind.listWindow, kind.menuKey, windows::Kind::Child, [kind](QWidget *parent) -> QWidget * {
             auto *window = new DocumentListWindow(kind, parent);
             window->load();
             return window;
         }});
}

} // namespace documents
