// The rows of the report windows that files of their own register with the payables and
// receivables reports.
#pragma once

#include "core/reports/reportwindow.h"

namespace reports {

// The member sales and front-desk report windows.
QList<ReportWindowConfig> memberReports();

} // namespace reports
