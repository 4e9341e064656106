/*
 * Starts the SQL service when it is not running and waits for it while the windows stay
 * responsive. The functions and times come from a replaceable Control, whose missing functions
 * fall back to the real service calls.
 */
#include "core/sqlservice.h"
#include "core/pending_book.h"

#include "core/process.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace sqlservice {
namespace {

Control & override()
{
    static Control c;
    return c;
}

Control control()
{
    Control c = override();
    if (!c.isRunning) {
        c.isRunning = [] { return IsSqlServiceRunning(); };
    }
    if (!c.start) {
        c.start = [] { StartSqlService(); };
    }
    return c;
}

// Lets the windows paint and answer for a while.
void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void ensureRunning()
{
    const Control c = control();
    if (c.isRunning()) {
        return;
    }
    c.start();
    QElapsedTimer waited;
    waited.start();
    // Events handled during a wait may end the process, hence the test each round. With boundMs
    // 1000 it polls about four times.
    while (!core::processEnding() && !c.isRunning() && waited.elapsed() < c.boundMs) {
        processEventsFor(250);
    }
    if (!core::processEnding()) {
        processEventsFor(c.settleMs);
    }
}

void setControl(Control control)
{
    override() = std::move(control);
}

} // namespace sqlservice
