// The report template designer (F020_ReportSeting) as the list, report and document windows of
// every subsystem open it from their design button, and its tutorial page
// (F020_ReportSeting_Show). Both belong to the report layer (platform/report/design); core
// registers them in the window registry under their names, and the designer takes the
// template's path and the job as its properties RePath and IsJobID. The designer keeps the
// express-waybill styles (job 2) in the open book.
#pragma once

#include <QString>

class QWidget;

namespace windows {

inline constexpr const char *ReportDesignerName = "F020_ReportSeting";
inline constexpr const char *ReportTutorialName = "F020_ReportSeting_Show";

// Registers the designer and its tutorial page; called once at start-up.
void registerReportWindows();

// Shows the designer modally on the template file; the sales and warehouse document windows
// pass jobId 1. Nothing happens while no subsystem has registered the designer.
void openReportDesigner(QWidget *parent, const QString &rePath, int jobId = 0);

} // namespace windows
