/*
 * Registers the subsystem's dialogs with the window registry under fixed names, each with a
 * factory that builds the dialog for the parent it is given, so that callers can open one by name
 * without including its header. It also gives the dialogs one shared way to find the window whose
 * icon they take.
 */
#include "pickers/pickers.h"

#include "core/documents/linepicker.h"
#include "core/goodspicker.h"
#include "core/goodstypepicker.h"
#include "core/shell/querytarget.h"
#include "core/shell/windowregistry.h"
#include "pickers/goodspickerdialog.h"
#include "pickers/goodstypepickerdialog.h"
#include "pickers/linepickerdialog.h"
#include "pickers/purchaseorderchooser.h"
#include "pickers/querybuilderdialog.h"
#include "pickers/settlementpickerdialog.h"

#include <QWidget>

namespace pickers {

QWidget *mainWindowOf(QWidget *parent)
{
    // The host wins even when a parent is given. Without a host the parent's top-level window is
    // used, and without either the result is null, so callers have to allow for that.
    if (windows::Host *host = windows::host()) {
        return host->hostWidget();
    }
    return parent ? parent->window() : nullptr;
}

void registerWindows()
{
    windows::registerWindow({QLatin1String(windows::QueryBuilderName), QString(),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new QueryBuilderDialog(parent); }});
    windows::registerWindow({QLatin1String(windows::GoodsTypePickerName), QString(),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new GoodsTypePickerDialog(parent); }});
    windows::registerWindow({QLatin1String(windows::GoodsPickerName), QString(),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new GoodsPickerDialog(parent); }});
    registerLinePickers();
    registerSettlementPickers();
    windows::registerWindow({QLatin1String(windows::PurchaseOrderChooserName), QString(),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new PurchaseOrderChooser(parent); }});
}

} // namespace pickers
