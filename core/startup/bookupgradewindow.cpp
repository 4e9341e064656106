#include "core/startup/bookupgradewindow.h"

#include "platform/files.h"
#include "platform/sql/serverwait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// How long the window waits for the window system to put it on the screen before the upgrade
// goes on regardless (a display that never says so).
constexpr int ShownWithinMs = 2000;
} // namespace

BookUpgradeWindow::BookUpgradeWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("F000_BookUpgrade"));
    setWindowTitle(QStringLiteral("升级套帐"));
    setWindowModality(Qt::ApplicationModal);
    // The window says what the program works on: the server's waiting panel keeps off it.
    setProperty(sql::ShowsItsWorkProperty, true);

    auto *doing = new QLabel(QStringLiteral("正在升级套帐……"));
    doing->setObjectName(QStringLiteral("L_Upgrade"));
    QFont bold = doing->font();
    bold.setBold(true);
    doing->setFont(bold);
    auto *why = new QLabel(QStringLiteral("这个套帐是较早版本的程序建立的, 要先升级到本程序的"
                                          "版本才能打开. 套帐较大时需要一些时间, 请稍候."));
    why->setObjectName(QStringLiteral("L_Note"));
    why->setWordWrap(true);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("PB_Upgrade"));
    m_bar->setTextVisible(false);
    m_step = new QLabel;
    m_step->setObjectName(QStringLiteral("L_Step"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(doing);
    layout->addWidget(why);
    layout->addWidget(m_bar);
    layout->addWidget(m_step);
    setFixedSize(440, sizeHint().height());
    centerOnScreen(this);
}

book::UpgradeProgress BookUpgradeWindow::shownIn(std::unique_ptr<BookUpgradeWindow> &window)
{
    return [&window](int done, int steps, double within) {
        if (!window) {
            window = std::make_unique<BookUpgradeWindow>();
        }
        window->showProgress(done, steps, within);
    };
}

void BookUpgradeWindow::showProgress(int done, int steps, double within)
{
    // A long step moves the bar as it goes: a step is a hundred of the bar's units.
    const int units = std::max(steps, 1) * 100;
    m_bar->setRange(0, units);
    m_bar->setValue(std::clamp(done * 100 + int(std::clamp(within, 0.0, 1.0) * 100), 0, units));
    m_step->setText(
        steps > 0 ? QStringLiteral("第 %1 步, 共 %2 步").arg(std::min(done + 1, steps)).arg(steps)
                  : QString());
    if (!isVisible()) {
        showOnScreen();
    }
    // The upgrade goes on on this thread at once: painted now, not when it is done.
    repaint();
}

void BookUpgradeWindow::showOnScreen()
{
    show();
    // A window is painted only once the window system has said it is on the screen; that news
    // comes with the events, which are read here until it does (input excluded: the upgrade
    // takes none), as a splash screen waits for its own.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < ShownWithinMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!windowHandle()->isExposed()) {
            QThread::msleep(5);
        }
    }
}

void BookUpgradeWindow::reject()
{
    // Esc does not stop an upgrade: it ends when it ends.
}

void BookUpgradeWindow::closeEvent(QCloseEvent *event)
{
    // Nor does the window system's close: the window goes with the upgrade.
    event->ignore();
}
