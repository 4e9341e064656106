/*
 * Gathers the registration calls of the subsystems behind one function, so a caller needs none of
 * their headers. main() runs it after creating the QApplication and before
 * core::startApplication(). A new subsystem needs both its include and its call added here.
 */
#include "app/programwindows.h"

#include "cash/cash.h"
#include "catalogs/catalogs.h"
#include "core/admin/adminwindows.h"
#include "core/shell/reportdesign.h"
#include "goods/goods.h"
#include "goods/opening/openingwindows.h"
#include "goods/partners/partnerwindows.h"
#include "goods/staff/staffwindows.h"
#include "pickers/pickers.h"
#include "purchasing/purchasing.h"
#include "reports/reports.h"
#include "sales/sales.h"
#include "warehouse/warehouse.h"

void registerProgramWindows()
{
    // Each subsystem registers the windows it provides; the main window opens them by key.
    core::registerAdminWindows();
    // A different function from reports::registerWindows() at the end, despite the similar name.
    windows::registerReportWindows();
    catalogs::registerWindows();
    goods::registerWindows();
    partners::registerWindows();
    staff::registerWindows();
    opening::registerWindows();
    pickers::registerWindows();
    purchasing::registerWindows();
    sales::registerWindows();
    warehouse::registerWindows();
    cash::registerWindows();
    reports::registerWindows();
}
