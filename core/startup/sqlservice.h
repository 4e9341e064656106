// Making sure the database service of this computer runs before the start-up uses it.
#pragma once

#include <QString>

#include <functional>

namespace sqlservice {

struct Control
{
    std::function<bool()> isRunning;
    // Starts the service; false when nothing was started that could come up (a server of
    // another computer, a server this computer may not start).
    std::function<bool()> start;
    int boundMs = 30000; // how long to wait for a started service
    int settleMs = 2000; // the further wait once a started service answers
    // Why the service does not answer, in its engine's words (empty: nothing more to say).
    std::function<QString()> whyNotRunning = {};
};

// True when the service runs. When it does not: starts it where this program can, and asks
// again and again, window events going on meanwhile, until it runs or the bound has passed,
// then waits settleMs more. Nothing started: false at once, without waiting.
bool ensureRunning();

// Once ensureRunning said no: why the service does not answer, as its engine says it (a name
// that is not found, a port nobody listens on); empty when it says nothing more.
QString whyNotRunning();

// Tests: the service check and start in place of the real ones; an empty Control restores them.
void setControl(Control control);

} // namespace sqlservice
