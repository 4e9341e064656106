#include "core/taskprogresswindow.h"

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

#include <algorithm>
#include <cmath>

namespace {
// How long the window waits for the window system to put it on the screen before the task goes
// on regardless (a display that never says so).
constexpr int ShownWithinMs = 2000;
} // namespace

TaskProgressWindow::TaskProgressWindow(const char *name, const QString &caption,
                                       const QString &doing, const QString &note, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // The window says what the program works on: the server's waiting panel keeps off it.
    setProperty(sql::ShowsItsWorkProperty, true);

    auto *doingLabel = new QLabel(doing);
    doingLabel->setObjectName(QStringLiteral("L_Doing"));
    QFont bold = doingLabel->font();
    bold.setBold(true);
    doingLabel->setFont(bold);
    auto *why = new QLabel(note);
    why->setObjectName(QStringLiteral("L_Note"));
    why->setWordWrap(true);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("PB_Progress"));
    m_bar->setTextVisible(false);
    m_step = new QLabel;
    m_step->setObjectName(QStringLiteral("L_Step"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(doingLabel);
    layout->addWidget(why);
    layout->addWidget(m_bar);
    layout->addWidget(m_step);
    setFixedSize(440, sizeHint().height());
    centerOnScreen(this);
}

void TaskProgressWindow::showProgress(int done, int steps, double within)
{
    const int units = std::max(steps, 1) * StepUnits;
    const int part = int(std::floor(std::clamp(within, 0.0, 1.0) * StepUnits));
    m_bar->setRange(0, units);
    m_bar->setValue(std::clamp(done * StepUnits + part, 0, units));
    m_step->setText(
        steps > 0 ? QStringLiteral("第 %1 步, 共 %2 步").arg(std::min(done + 1, steps)).arg(steps)
                  : QString());
    if (!isVisible()) {
        showOnScreen();
    }
    // The task goes on on this thread at once: painted now, not when it is done.
    repaint();
}

void TaskProgressWindow::showOnScreen()
{
    show();
    // A window is painted only once the window system has said it is on the screen; that news
    // comes with the events, which are read here until it does (input excluded: the task takes
    // none), as a splash screen waits for its own.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < ShownWithinMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!windowHandle()->isExposed()) {
            QThread::msleep(5);
        }
    }
}

void TaskProgressWindow::reject()
{
    // Esc does not stop the task: it ends when it ends.
}

void TaskProgressWindow::closeEvent(QCloseEvent *event)
{
    // Nor does the window system's close: the window goes with the task.
    event->ignore();
}
