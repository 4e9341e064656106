/*
 * Opens the goods picker through the window registry and finds the window it should fill.
 * pickGoods passes the request to the dialog as dynamic properties and runs it modally;
 * findGoodsPickerCaller is the way back, from the caller's name to its interface.
 */
#include "core/goodspicker.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"

#include <QDialog>
#include <QWidget>

#include <memory>

namespace windows {

void pickGoods(const GoodsPickRequest &request, QWidget *parent)
{
    const Entry *entry = findByName(QLatin1String(GoodsPickerName));
    if (!entry || !entry->create) {
        return;
    }
    if (!parent && host()) {
        parent = host()->hostWidget();
    }
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(entry->create(parent)));
    if (!dialog) {
        return;
    }
    // The properties must be set before msg::exec, since the dialog is already closed when that
    // returns.
    dialog->setProperty("Get_FrmName", request.callerName);
    dialog->setProperty("Get_IsSplit", request.split ? -1 : 0);
    dialog->setProperty("Get_FG_ROW", QString::number(request.row));
    dialog->setProperty("Get_Item1", request.columnMap);
    dialog->setProperty("ClientID", request.partnerNo);
    dialog->setProperty("SelsLeiID", request.priceMode);
    msg::exec(dialog.get());
}

GoodsPickerCaller *findGoodsPickerCaller(const QString &name)
{
    for (QWidget *w : openWindowsNamed(name)) {
        // The caller's name compares exactly, also among the main window's children.
        if (w->objectName() == name) {
            // A window of that name without the interface is passed over.
            if (auto *caller = dynamic_cast<GoodsPickerCaller *>(w)) {
                return caller;
            }
        }
    }
    return nullptr;
}

} // namespace windows
