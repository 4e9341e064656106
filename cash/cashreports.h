// The cash and income-and-expense reports (daily cash journal and its summary, the other
// incomes and expenses in detail and summed): rows of the report window frame (core/reports),
// each showing a procedure of the account book over a date range.
#pragma once

#include "core/reports/reportwindow.h"

#include <QList>

namespace cash {

QList<reports::ReportWindowConfig> reportConfigs();
void registerReportWindows();

} // namespace cash
