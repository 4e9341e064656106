/*
 * Registers the template designer and its tutorial in the window registry and opens the designer
 * on a given template. The designer is handed a function that writes waybill styles, so the insert
 * itself stays here. That function works on the main connection and reports a closed book by
 * throwing. Opening looks the designer up by name, creates it, sets its two properties and runs it
 * modally.
 */
#include "core/shell/reportdesign.h"

#include "core/shell/windowregistry.h"
#include "platform/messages.h"
#include "platform/report/design/reportdesignerdialog.h"
#include "platform/report/design/reporttutorialdialog.h"
#include "platform/sql/sql.h"

#include <QDialog>

#include <memory>

namespace windows {
namespace {

// An express-waybill style in the open book: the template file's bytes and extension; empty
// bytes add a style without a file.
void addWaybillStyle(const QByteArray &file, const QString &ext)
{
    const QSqlDatabase db = sql::mainConnection();
    if (!db.isOpen()) {
        throw sql::Error(QStringLiteral("没有打开帐套。"));
    }
    // The extension is dropped together with the file: the insert leaves out both columns.
    if (file.isEmpty()) {
        sql::exec(db, QStringLiteral("INSERT INTO T021_QuickPrintB (QP_Report_Lei) VALUES (?)"),
                  {QStringLiteral("aa")});
        return;
    }
    sql::exec(db,
              QStringLiteral("INSERT INTO T021_QuickPrintB (QP_Report_Lei, QP_Report_File, "
                             "QP_Report_Ext) VALUES (?, ?, ?)"),
              {QStringLiteral("aa"), file, ext});
}

} // namespace

void registerReportWindows()
{
    registerWindow(
        {QLatin1String(ReportDesignerName), QString(), Kind::Dialog, [](QWidget *parent) {
             auto *designer = new report::ReportDesignerDialog(parent);
             designer->setWaybillStyleStore(addWaybillStyle);
             return designer;
         }});
    registerWindow({QLatin1String(ReportTutorialName), QString(), Kind::Dialog,
                    [](QWidget *parent) { return new report::ReportTutorialDialog(parent); }});
}

void openReportDesigner(QWidget *parent, const QString &rePath, int jobId)
{
    const Entry *entry = findByName(QLatin1String(ReportDesignerName));
    if (!entry || !entry->create) {
        return;
    }
    // Created here rather than through open(), which would run the dialog before its properties
    // could be set. The unique_ptr deletes it on return, also when the modal run throws.
    std::unique_ptr<QDialog> dialog(qobject_cast<QDialog *>(entry->create(parent)));
    if (!dialog) {
        return;
    }
    dialog->setProperty("RePath", rePath);
    dialog->setProperty("IsJobID", jobId);
    msg::exec(dialog.get());
}

} // namespace windows
