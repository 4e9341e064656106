// The report windows of the Reports menu, registered in the window registry: each a row of the
// report window frame (core/reports).
#pragma once

namespace reports {

void registerWindows();

} // namespace reports
