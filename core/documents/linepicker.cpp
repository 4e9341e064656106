/*
 * Opens dialogs that other parts have registered by name and hands them their input as dynamic
 * properties, set before the modal loop starts. The dialog lives only as long as the call, so a
 * result has to reach the caller's window, which findLinePickerCaller can find by name, before the
 * loop ends.
 */
#include "core/documents/linepicker.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"

#include <QDialog>
#include <QWidget>

#include <memory>

namespace windows {
namespace {

// The registered dialog of that name with its properties set, or none.
std::unique_ptr<QDialog> makeDialog(const QString &name, QWidget *&parent)
{
    const Entry *entry = findByName(name);
    if (!entry || !entry->create) {
        return nullptr;
    }
    // Without a parent the host's widget, if there is a host, takes its place.
    if (!parent && host()) {
        parent = host()->hostWidget();
    }
    return std::unique_ptr<QDialog>(qobject_cast<QDialog *>(entry->create(parent)));
}

} // namespace

void pickLines(const LinePickRequest &request, QWidget *parent)
{
    std::unique_ptr<QDialog> dialog = makeDialog(request.picker, parent);
    if (!dialog) {
        return;
    }
    dialog->setProperty("Get_FrmName", request.callerName);
    dialog->setProperty("Get_FG_ROW", QString::number(request.row));
    dialog->setProperty("Get_Item1", request.columnMap);
    dialog->setProperty("Get_Item2", request.partnerNo);
    msg::exec(dialog.get());
}

LinePickerCaller *findLinePickerCaller(const QString &name)
{
    for (QWidget *w : openWindowsNamed(name)) {
        // Compared case-sensitively; a window of that name without the LinePickerCaller interface
        // is passed over and the search goes on.
        if (w->objectName() == name) {
            if (auto *caller = dynamic_cast<LinePickerCaller *>(w)) {
                return caller;
            }
        }
    }
    return nullptr;
}

void openChooser(const QString &chooser, const QString &callerName, QWidget *parent)
{
    std::unique_ptr<QDialog> dialog = makeDialog(chooser, parent);
    if (!dialog) {
        return;
    }
    dialog->setProperty("Get_FrmName", callerName);
    msg::exec(dialog.get());
}

} // namespace windows
