// The purchase and supplier, sales and client report windows: rows of the report window frame.
#pragma once

#include "core/reports/reportwindow.h"

namespace reports {

QList<ReportWindowConfig> tradeReportWindows();

} // namespace reports
