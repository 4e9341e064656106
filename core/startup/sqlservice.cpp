#include "core/startup/sqlservice.h"

#include "core/process.h"
#include "core/servertasks.h"
#include "platform/sql/engine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace sqlservice {
namespace {

Control &testControl()
{
    static Control c;
    return c;
}

Control control()
{
    Control c = testControl();
    if (!c.isRunning) {
        c.isRunning = [] { return isSqlServiceRunning(); };
    }
    if (!c.start) {
        // The embedded engine needs no service; a server engine starts this computer's.
        c.start = [] { return sql::engine().startService(); };
    }
    if (!c.whyNotRunning) {
        c.whyNotRunning = [] { return sql::engine().whyNotRunning(); };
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

bool ensureRunning()
{
    const Control c = control();
    if (c.isRunning()) {
        return true;
    }
    if (!c.start()) {
        return false; // nothing is coming up: waiting would only keep the user in silence
    }
    QElapsedTimer waited;
    waited.start();
    bool running = false;
    while (!core::processEnding() && !(running = c.isRunning()) && waited.elapsed() < c.boundMs) {
        processEventsFor(250);
    }
    if (running && !core::processEnding()) {
        processEventsFor(c.settleMs);
    }
    return running;
}

QString whyNotRunning()
{
    return control().whyNotRunning();
}

void setControl(Control control)
{
    testControl() = std::move(control);
}

} // namespace sqlservice
