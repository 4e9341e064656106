/*
 * Runs the main window: an MDI area, a menu bar built from mainMenu(), a status bar with a clock,
 * and the host through which windows are opened as children. showMainWindow replaces any earlier
 * window, and the constructor makes the new one the host before load() applies the rights, fills
 * the status bar and opens the first windows. Menu items go to windows::open by key, to runCommand
 * or to arrange. Closing the window ends the process, while logging out deletes it and opens the
 * sign-in window again.
 */
#include "core/shell/mainwindow.h"

#include "core/appsettings.h"
#include "core/company.h"
#include "core/process.h"
#include "core/rights.h"
#include "core/session.h"
#include "core/shell/aboutdialog.h"
#include "core/shell/guidepage.h"
#include "core/shell/mainmenu.h"
#include "platform/failures.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/privatefiles.h"
#include "platform/sql/sql.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QSysInfo>
#include <QTimer>

#include <cmath>

namespace {

// QPointer turns null by itself when the window is deleted, so mainWindow() can tell after a
// log-out that none is left. Returning a reference lets the constructor store the new window here.
QPointer<MainWindow> &currentMain()
{
    static QPointer<MainWindow> window;
    return window;
}

// The guide page and the About box belong to the core; every other window is registered by the
// subsystem that provides it.
void registerCoreWindows()
{
    windows::registerWindow({QStringLiteral("F008_Guide"), QStringLiteral("M008_Guide"),
                             windows::Kind::Child,
                             [](QWidget *parent) { return new GuidePage(parent); }});
    windows::registerWindow({QStringLiteral("F009_About"), QStringLiteral("M009_About"),
                             windows::Kind::Dialog,
                             [](QWidget *parent) { return new AboutDialog(parent); }});
}

// The version as the settings file keeps it: major + minor x 0.1 + revision x 0.01.
QString versionSetting(const QString &version)
{
    // For example 2.3.4 gives 2 + 0.3 + 0.04 = 2.34. Missing or non-numeric parts count as 0, and
    // parts after the third are ignored.
    const QStringList parts = version.split(QLatin1Char('.'));
    const auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    // Rounding to hundredths removes the binary remainder of the sum, so the shortest form stays
    // short.
    const double value = std::round((part(0) + part(1) * 0.1 + part(2) * 0.01) * 100) / 100;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Draws the icon in code, so it needs no picture file. A new pixmap has undefined content, hence
// the transparent fill before the rounded square.
QIcon programIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x17, 0x71, 0xA5));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("N"));
    return QIcon(pixmap);
}

// load() finds the labels by object name to fill in their text. The label gets its parent when the
// status bar adds it.
QLabel *statusPanel(const char *name)
{
    auto *panel = new QLabel;
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
    return panel;
}

// A load step that fails is reported and the load goes on with the next one.
template <typename Step> void loadStep(Step step)
{
    // Only sql::Error is caught; any other exception breaks off the load.
    try {
        step();
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading);
    }
}

} // namespace

namespace core {

void showMainWindow()
{
    if (MainWindow *old = currentMain()) {
        // Deleting instead of closing keeps MainWindow::closeEvent, which would end the process,
        // from running.
        delete old;
    }
    // On the screen the sign-in was on (the active window), else the one under the pointer.
    QScreen *screen = nullptr;
    if (const QWidget *active = QApplication::activeWindow()) {
        screen = active->screen();
    }
    if (!screen) {
        // This gives null when the pointer is on no screen; the window is then maximised without a
        // chosen screen.
        screen = QGuiApplication::screenAt(QCursor::pos());
    }
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (screen) {
        // Filling the screen's room also where no window manager maximises it.
        window->setScreen(screen);
        window->setGeometry(screen->availableGeometry());
    }
    window->showMaximized();
}

MainWindow *mainWindow()
{
    return currentMain();
}

} // namespace core

// The order counts: host and browse check have to be set, and menu, status bar and timer built,
// before load() uses them and opens windows.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFrm_Main"));
    setWindowIcon(programIcon());
    // Stored this early so that mainWindow() already answers while load() runs.
    currentMain() = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setBackground(QColor(0xE8, 0xEE, 0xF3));
    setCentralWidget(m_mdi);

    registerCoreWindows();
    windows::setHost(this);
    // The user is read from the session on each check, not fixed when the window is built.
    windows::setBrowseCheck(
        [](const QString &menuKey) { return canBrowse(session().currentUserId, menuKey); });

    buildMenu();
    buildStatusBar();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The clock shows whole seconds; ten updates a second keep it about a tenth behind at most.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::showClock);
    load();
}

MainWindow::~MainWindow()
{
    // Gives up the host role only if this window still has it, so another host's registration is
    // left alone.
    if (windows::host() == this) {
        windows::setHost(nullptr);
    }
}

// Turns the table into menus in one pass, with the menus made so far kept by key. The branches for
// items and separators need a parentMenu, so a parent has to come earlier in the table than its
// entries.
void MainWindow::buildMenu()
{
    QHash<QString, QMenu *> menus;
    m_arrange = new QActionGroup(this);
    m_arrange->setExclusive(true);
    for (const core::MenuEntry &entry : core::mainMenu()) {
        const QString key = QLatin1String(entry.key);
        const QString caption = QString::fromUtf8(entry.caption);
        QMenu *parentMenu = entry.parent ? menus.value(QLatin1String(entry.parent)) : nullptr;
        switch (entry.kind) {
        case core::MenuKind::Top:
        case core::MenuKind::Submenu: {
            QMenu *menu = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(key);
            // enableMenuByRights searches for QAction objects by key, and a menu is enabled
            // through its menuAction, so the action needs the name as well as the menu.
            menu->menuAction()->setObjectName(key);
            menus.insert(key, menu);
            break;
        }
        case core::MenuKind::Separator:
            parentMenu->addSeparator();
            break;
        case core::MenuKind::Window: {
            QAction *action = parentMenu->addAction(caption);
            action->setObjectName(key);
            connect(action, &QAction::triggered, this, [key] { windows::open(key); });
            break;
        }
        case core::MenuKind::Command: {
            QAction *action = parentMenu->addAction(caption);
            action->setObjectName(key);
            connect(action, &QAction::triggered, this, [this, key] { runCommand(key); });
            break;
        }
        case core::MenuKind::Arrange: {
            // The number of arrange actions so far gives the items 0, 1 and 2, the values
            // arrange() tells apart.
            const int index = int(m_arrange->actions().size());
            QAction *action = parentMenu->addAction(caption);
            action->setObjectName(key);
            action->setProperty("index", index);
            action->setCheckable(true);
            m_arrange->addAction(action);
            connect(action, &QAction::triggered, this, [this, index] { arrange(index); });
            break;
        }
        }
    }
}

// The second argument is the stretch, so the panels share the width 2:3:3:2. Only the time label
// is kept in a member, since showClock rewrites it on every tick; load() finds the others by name.
void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("Sb_buttom"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusPanel("SB_USER"), 2);
    m_time = statusPanel("SB_TIME");
    statusBar()->addWidget(m_time, 3);
    statusBar()->addWidget(statusPanel("SB_DATABASE"), 3);
    statusBar()->addWidget(statusPanel("SB_COMPUTER"), 2);
}

void MainWindow::load()
{
    // Each of these steps has its own loadStep, so a failed rights query does not keep the company
    // data or the first windows from loading.
    loadStep([this] { enableMenuByRights(); });
    loadStep([] { loadCompanyInfo(); });
    // An existing folder is no error, a failure is ignored; a new one is this user's alone.
    privatefiles::makeFolder(core::backupFolder());

    setWindowTitle(QStringLiteral("Norlo企业管理系统 "));
    findChild<QLabel *>(QStringLiteral("SB_USER"))
        ->setText(QStringLiteral("当前用户:") + session().currentUserName);
    findChild<QLabel *>(QStringLiteral("SB_DATABASE"))
        ->setText(QStringLiteral("当前套帐:[") + session().currentBookName + QLatin1Char(']'));
    findChild<QLabel *>(QStringLiteral("SB_COMPUTER"))
        ->setText(QStringLiteral("计算机:") + QSysInfo::machineHostName());
    // Shown once directly, so that the panel is not blank until the first tick.
    showClock();
    m_timer->start();

    const QString version = QCoreApplication::applicationVersion();
    // Without an application version the settings file keeps the value it has.
    if (!version.isEmpty()) {
        writeIniValue(QStringLiteral("system"), QStringLiteral("VERSION"), versionSetting(version),
                      iniPath());
    }
    windows::open(QStringLiteral("M008_Guide"));
    loadStep([this] { openAlertWindow(); });
    session().listRefreshOnSave = true;
}

// The built-in super user gets every item without a query. For others the always-usable keys come
// before the menu rule, so a rights row cannot disable them.
void MainWindow::enableMenuByRights()
{
    const bool everything = isBuiltInSuperUser();
    QHash<QString, QString> rights;
    if (!everything) {
        rights = core::menuRights(session().currentUserId);
    }
    for (const core::MenuEntry &entry : core::mainMenu()) {
        if (entry.kind == core::MenuKind::Separator) {
            continue;
        }
        const QString key = QLatin1String(entry.key);
        const bool enabled = entry.kind == core::MenuKind::Top || everything || alwaysUsable(key) ||
                             core::menuItemEnabled(rights, key);
        // Several actions can share a key, as the arrange items do, so all matches are set.
        for (QAction *action : findChildren<QAction *>(key)) {
            action->setEnabled(enabled);
        }
    }
}

// Stricter than the menu rule: a missing rights row means no window here, whereas menuItemEnabled
// lets such an item through.
void MainWindow::openAlertWindow()
{
    if (session().messOff != 0) {
        return;
    }
    if (!isBuiltInSuperUser()) {
        // menuRights returns lower-case keys, so this literal has to be lower-case too. A missing
        // key gives an empty string, which fails the test below.
        const QString row =
            core::menuRights(session().currentUserId).value(QStringLiteral("m005_message"));
        if (!row.startsWith(QLatin1Char('1'))) {
            return; // no row, or no browse right
        }
    }
    windows::open(QStringLiteral("M005_Message"));
}

void MainWindow::backupDatabase()
{
    windows::open(QStringLiteral("M_BackupDatabase"));
}

void MainWindow::showClock()
{
    m_time->setText(QStringLiteral("当前时间:") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void MainWindow::runCommand(const QString &key)
{
    if (key == QLatin1String("M_Logout")) {
        logout();
    } else if (key == QLatin1String("M_EXIT")) {
        exitSystem();
    } else if (key == QLatin1String("M_AutoUpdate")) {
        autoUpdate();
    } else if (key == QLatin1String("M009_Help")) {
        openHelp();
    } else if (key == QLatin1String("M009_OnLine")) {
        core::openAddress(core::supportAddress());
    }
    // M_Log has no action.
}

void MainWindow::arrange(int index)
{
    for (QAction *action : m_arrange->actions()) {
        action->setChecked(action->property("index").toInt() == index);
    }
    if (index == 0) {
        m_mdi->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        // Hidden and minimised windows stay as they are and take no share of the area.
        if (sub->isVisible() && !sub->isMinimized()) {
            shown.append(sub);
        }
    }
    if (shown.isEmpty()) {
        return;
    }
    // Tile horizontally: one band per window from top to bottom; vertically: side by side.
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing spreads the rounding: three windows in a height of 602 start
        // at 0, 200 and 401, each 200 high.
        QRect r = index == 1 ? QRect(0, area.height() * i / n, area.width(), area.height() / n)
                             : QRect(area.width() * i / n, 0, area.width() / n, area.height());
        // A maximised window has to go back to normal before it can take a tile's geometry.
        shown[i]->showNormal();
        shown[i]->setGeometry(r);
    }
}

void MainWindow::logout()
{
    // Set before anything is closed, so that a close event reaching this window no longer ends the
    // process.
    m_loggingOut = true;
    // Runs once the menu's own event handling is over, so the window is not deleted under it.
    QTimer::singleShot(0, qApp, [self = QPointer<MainWindow>(this)] {
        // The timer's context is qApp, not the window, so the call still runs if the window is
        // already gone, and self is then null. After the delete no member may be touched.
        if (self) {
            self->m_mdi->closeAllSubWindows();
            delete self.data();
        }
        const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
        // The sign-in window can be the last one open, and closing it would otherwise make Qt quit
        // before the check below. The earlier setting is put back afterwards.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        windows::open(QStringLiteral("F000_Login")); // a sign-in shows a new main window
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        // This test relies on open() returning only once the sign-in is over.
        if (!core::mainWindow()) {
            core::endProcess(0); // nobody signed in again
        }
    });
}

void MainWindow::exitSystem()
{
    if (msg::ask(QStringLiteral("提示：确认要退出系统吗?"), QStringLiteral("提示"),
                 msg::Icon::Question, this)) {
        core::endProcess(0);
    }
}

void MainWindow::openHelp()
{
    core::openOutsideFile(
        core::programFileSetting(QStringLiteral("HelpFile"), QStringLiteral("Help.chm")),
        QStringLiteral("帮助文件"));
}

void MainWindow::autoUpdate()
{
    core::startOutsideProgram(
        core::programFileSetting(QStringLiteral("UpdateProgram"), QStringLiteral("update")),
        QStringLiteral("升级程序"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_timer->stop();
    event->accept();
    if (!m_loggingOut) {
        core::endProcess(0); // the close box ends the process without asking
    }
}

// addSubWindow wraps the widget in a QMdiSubWindow that becomes its parent, so the widget is
// destroyed together with its frame. The frame has to be shown explicitly, as the area may already
// be visible.
void MainWindow::addChild(QWidget *window)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    sub->setWindowIcon(windowIcon());
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

// Compares the object name of the inner widget, not of the frame around it, and ignores letter
// case. Returns the first match, or null when there is none.
QWidget *MainWindow::findChildWindow(const QString &name)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            return sub->widget();
        }
    }
    return nullptr;
}

// Does nothing for a widget that is not in the area. A minimised window is restored first, since
// activating it alone would leave it minimised.
void MainWindow::activateChild(QWidget *window)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() == window) {
            if (sub->isMinimized()) {
                sub->showNormal();
            }
            m_mdi->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
    }
}
