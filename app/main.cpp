#include "catalogs/catalogs.h"
#include "core/adminwindows.h"
#include "core/reportwindows.h"
#include "core/startup.h"
#include "pickers/pickers.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(NORLO_VERSION));
    // Each subsystem registers the windows it provides; the main window opens them by key.
    core::registerAdminWindows();
    core::registerReportWindows();
    catalogs::registerWindows();
    pickers::registerWindows();
    return core::startApplication(app);
}
