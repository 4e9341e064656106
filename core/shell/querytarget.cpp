/*
 * Appends a builder's condition to a query, finds the open window that takes such a condition, and
 * runs the builder dialog from the window registry.
 */
#include "core/shell/querytarget.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"

#include <QDialog>
#include <QWidget>

namespace windows {

void QueryCondition::appendTo(QString &statement, QVariantList &params) const
{
    if (isEmpty()) {
        return;
    }
    // "WHERE a=?" with value 1 and text "And b=?" with value 2 becomes "WHERE a=? And b=?" with 1,
    // 2, so marks and values stay aligned.
    statement += u' ';
    statement += text;
    params += values;
}

QueryTarget *findQueryTarget(const QString &name)
{
    for (QWidget *w : openWindowsNamed(name)) {
        if (auto *target = dynamic_cast<QueryTarget *>(w)) {
            return target;
        }
    }
    return nullptr;
}

void openQueryBuilder(const QString &callerName)
{
    const Entry *entry = findByName(QLatin1String(QueryBuilderName));
    if (!entry || !entry->create) {
        return;
    }
    Host *h = host();
    auto *dialog = qobject_cast<QDialog *>(entry->create(h ? h->hostWidget() : nullptr));
    if (!dialog) {
        return;
    }
    dialog->setProperty("Get_FrmName", callerName);
    msg::exec(dialog);
    dialog->deleteLater();
}

} // namespace windows
