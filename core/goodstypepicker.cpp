/*
 * Opens the goods-type picker found in the window registry and returns the type read from the
 * dialog's properties; an unregistered picker, a window that is no dialog and a dialog not
 * accepted all give nothing.
 */
#include "core/goodstypepicker.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"

#include <QDialog>
#include <QVariant>

#include <memory>

namespace windows {

std::optional<GoodsTypeChoice> pickGoodsType(QWidget *caller)
{
    const Entry *entry = findByName(QLatin1String(GoodsTypePickerName));
    if (!entry || !entry->create) {
        return std::nullopt;
    }
    QWidget *parent = caller ? caller : (host() ? host()->hostWidget() : nullptr);
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(entry->create(parent)));
    if (!dialog) {
        return std::nullopt;
    }
    if (msg::exec(dialog.get()) != QDialog::Accepted) {
        return std::nullopt;
    }
    // Both texts are copied out before the unique_ptr deletes the dialog.
    return GoodsTypeChoice{dialog->property("F_GoodsType_ID").toString(),
                           dialog->property("T_GoodsType_Name").toString()};
}

} // namespace windows
