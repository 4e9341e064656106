#include "core/startup/startuproad.h"

#include "book/book.h"
#include "core/process.h"
#include "core/session.h"
#include "core/shell/mainwindow.h"
#include "core/shell/windowregistry.h"
#include "core/startup/bookchooserwindow.h"
#include "core/startup/connectionsettingsdialog.h"
#include "core/startup/connectionwindow.h"
#include "core/startup/signinwindow.h"
#include "core/startup/splashwindow.h"
#include "platform/dates.h"
#include "platform/ini.h"
#include "platform/keyrouting.h"
#include "platform/language.h"
#include "platform/messages.h"

#include <QApplication>
#include <QPointer>

#include <exception>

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
    // The main window's log-out opens the sign-in over the same connection by its name.
    windows::registerWindow({QStringLiteral("F000_Login"), QString(), windows::Kind::Dialog,
                             [](QWidget *parent) { return road::makeSignInAgain(parent); }});
}

void startRoad()
{
    readGridFlags();
    registerStartupWindows();
    // Between the windows of the road no window may be on screen for a moment (the splash has
    // gone, the connection window speaks): the road ends the process itself.
    QApplication::setQuitOnLastWindowClosed(false);
    road::showChooser();
}

int startApplication(QApplication &app)
{
    useChineseLanguage(app);
    takeTypedDates();
    keys::routeReleasesToTheirPress();
    startRoad();
    if (processEnding()) {
        return processExitCode();
    }
    const int code = app.exec();
    return processEnding() ? processExitCode() : code;
}

namespace road {
namespace {

// Whether the chosen book will be upgraded when it is opened; not known (it cannot be reached
// yet) is no: the connection says what stops it.
bool chosenBookNeedsUpgrade()
{
    try {
        const sql::ScopedConnection book(session().currentDatabase);
        return book::needsUpgrade(book.db());
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

BookChooserWindow *showChooser()
{
    QPointer<BookChooserWindow> chooser = new BookChooserWindow;
    QObject::connect(chooser, &BookChooserWindow::bookChosen, chooser,
                     [window = chooser.data()] { showSplash(window); });
    QObject::connect(chooser, &BookChooserWindow::settingsNeeded, chooser,
                     [window = chooser.data()] { correctSettings(window); });
    chooser->showAndLoad();
    return chooser.data();
}

SplashWindow *showSplash(QWidget *chooser)
{
    auto *splash = new SplashWindow;
    QObject::connect(splash, &SplashWindow::finished, splash, [] { showConnectionWindow(); });
    splash->start();
    // A book of an earlier build shows its upgrade at once: the splash, which lives a second at
    // most and only says that the program connects, goes as soon as that is known (on the
    // screen meanwhile, where the book takes its time to answer).
    if (chosenBookNeedsUpgrade()) {
        if (chooser) {
            chooser->hide();
        }
        splash->finish();
    }
    return splash;
}

ConnectionWindow *showConnectionWindow()
{
    QPointer<ConnectionWindow> window = new ConnectionWindow;
    QObject::connect(window, &ConnectionWindow::connected, window, [] { showSignIn(); });
    QObject::connect(window, &ConnectionWindow::bookRefused, window, [] { showChooser(); });
    window->connectToBook();
    return window.data();
}

SignInWindow *showSignIn()
{
    auto *signIn = new SignInWindow;
    QObject::connect(signIn, &SignInWindow::signedIn, signIn, [] { enterMainWindow(); });
    signIn->showModeless();
    return signIn;
}

SignInWindow *makeSignInAgain(QWidget *parent)
{
    auto *signIn = new SignInWindow(parent);
    QObject::connect(signIn, &SignInWindow::signedIn, signIn, [] { enterMainWindow(); });
    return signIn;
}

void enterMainWindow()
{
    QApplication::setQuitOnLastWindowClosed(true);
    showMainWindow();
}

void correctSettings(QWidget *chooser)
{
    ConnectionSettingsDialog settings(chooser);
    msg::exec(&settings);
}

} // namespace road
} // namespace core
