// The warehouse document reports of 报表 > 库存报表: transfers, stock counts, finished-goods
// entries, other entries and issues, requisitions and returns, each in a summary and a detail,
// as rows of the report window frame.
#pragma once

#include "core/reports/reportwindow.h"

namespace reports {

QList<ReportWindowConfig> warehouseReports();

} // namespace reports
