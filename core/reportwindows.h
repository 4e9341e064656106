// The report layer's windows in the window registry: the template designer F020_ReportSeting,
// which every list and document window opens from its design button, and its tutorial page
// F020_ReportSeting_Show. The designer keeps its express-waybill styles in the open book.
#pragma once

namespace core {

void registerReportWindows();

} // namespace core
