// The report template designer (F020_ReportSeting) as the list, report and document windows of
// every subsystem open it from their design button, without including the pickers' headers:
// the pickers subsystem registers the dialog in the window registry under its name, and the
// dialog takes the template's path and the job as its properties RePath and IsJobID.
#pragma once

#include <QString>

class QWidget;

namespace windows {

inline constexpr const char *ReportDesignerName = "F020_ReportSeting";

// Shows the designer modally on the template file; the sales and warehouse document windows
// pass jobId 1. Nothing happens while no subsystem has registered the designer.
void openReportDesigner(QWidget *parent, const QString &rePath, int jobId = 0);

} // namespace windows
