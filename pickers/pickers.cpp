#include "pickers/pickers.h"

#include "core/windowregistry.h"

#include <QWidget>

namespace pickers {

QWidget *mainWindowOf(QWidget *parent)
{
    if (windows::Host *host = windows::host()) {
        return host->hostWidget();
    }
    return parent ? parent->window() : nullptr;
}

void registerWindows()
{
    // The report designer and its tutorial page belong to the report layer: core registers
    // them. The query builder's windows register here.
}

} // namespace pickers
