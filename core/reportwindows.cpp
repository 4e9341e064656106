/*
 * Registers the template designer and its tutorial page as dialog windows, each with a factory
 * that builds a new dialog per call. The designer's factory also hands it addWaybillStyle, so a
 * style saved there reaches the book's table through the main connection without the designer
 * naming that table.
 */
#include "core/reportwindows.h"

#include "core/windowregistry.h"
#include "platform/report/design/reportdesignerdialog.h"
#include "platform/report/design/reporttutorialdialog.h"
#include "platform/sql/sql.h"

namespace core {
namespace {

// An express-waybill style in the open book: the template file's bytes and extension; empty
// bytes add a style without a file.
void addWaybillStyle(const QByteArray &file, const QString &ext)
{
    // The connection is fetched on each call, so a style goes to the book open at that moment;
    // with none open the call throws before any SQL runs.
    const QSqlDatabase db = sql::mainConnection();
    if (!db.isOpen()) {
        throw sql::Error(QStringLiteral("没有打开帐套。"));
    }
    // With empty bytes the extension is dropped too: a row gets both file columns or neither.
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
    windows::registerWindow({QStringLiteral("F020_ReportSeting"), QString(), windows::Kind::Dialog,
                             [](QWidget *parent) {
                                 auto *designer = new report::ReportDesignerDialog(parent);
                                 designer->setWaybillStyleStore(addWaybillStyle);
                                 return designer;
                             }});
    windows::registerWindow(
        {QStringLiteral("F020_ReportSeting_Show"), QString(), windows::Kind::Dialog,
         [](QWidget *parent) { return new report::ReportTutorialDialog(parent); }});
}

} // namespace core
