#include "app/programwindows.h"
#include "core/startup/startuproad.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(NORLO_VERSION));
    // The desktop matches the windows to the menu entry (share/applications/norlo.desktop).
    QApplication::setDesktopFileName(QStringLiteral("norlo"));
    registerProgramWindows();
    return core::startApplication(app);
}
