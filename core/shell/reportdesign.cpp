#include "core/shell/reportdesign.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"

#include <QDialog>

#include <memory>

namespace windows {

void openReportDesigner(QWidget *parent, const QString &rePath, int jobId)
{
    const Entry *entry = findByName(QLatin1String(ReportDesignerName));
    if (!entry || !entry->create) {
        return;
    }
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(entry->create(parent)));
    if (!dialog) {
        return;
    }
    dialog->setProperty("RePath", rePath);
    dialog->setProperty("IsJobID", jobId);
    msg::exec(dialog.get());
}

} // namespace windows
