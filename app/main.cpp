#include "app/windows.h"
#include "core/startup/startuproad.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(NORLO_VERSION));
    // The desktop matches the windows to the menu entry (share/applications/norlo.desktop).
    QApplication::setDesktopFileName(QStringLiteral("norlo"));
    // Each subsystem registers the windows it provides; the main window opens them by key.
    app::registerAllWindows();
    return core::startApplication(app);
}
