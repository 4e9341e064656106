#include "core/startup/startup.h"

#include "core/process.h"
#include "core/session.h"
#include "core/shell/windowregistry.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/signinwindow.h"
#include "platform/ini.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace core {

void readGridFlags()
{
    // A missing or non-numeric flag is 0: the column stays hidden.
    Session &s = session();
    const QString property = QStringLiteral("Property");
    s.isBarCode = iniInt(property, QStringLiteral("IsBarCode"), iniPath());
    s.isDiscount = iniInt(property, QStringLiteral("IsDiscount"), iniPath());
    s.isDPrice = iniInt(property, QStringLiteral("IsDPrice"), iniPath());
}

void registerStartupWindows()
{
    // The main window's log-out opens the sign-in over the same connection.
    windows::registerWindow({QStringLiteral("F000_Login"), QString(), windows::Kind::Dialog,
                             [](QWidget *parent) { return new SignInWindow(parent); }});
}

void startRoad()
{
    readGridFlags();
    registerStartupWindows();
    // Between the windows of the road no window may be on screen for a moment (the splash has
    // gone, the connection window speaks): the road ends the process itself.
    QApplication::setQuitOnLastWindowClosed(false);
    auto *chooser = new BookChooserWindow;
    chooser->showAndLoad();
}

int startApplication(QApplication &app)
{
    // Qt's own dialogs (file, print, colour) in Chinese.
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(translator);
    }
    startRoad();
    if (processEnding()) {
        return processExitCode();
    }
    const int code = app.exec();
    return processEnding() ? processExitCode() : code;
}

} // namespace core
