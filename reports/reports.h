// The report windows of the Reports menu, registered in the window registry: each a row of the
// report window frame (core/reports).
#pragma once

namespace reports {

void registerWindows();

// The payables and receivables, member and front-desk reports and the alert window.
void registerAccountReports();

} // namespace reports
