// Making sure the database service of this computer runs before the start-up uses it.
#pragma once

#include <functional>

namespace sqlservice {

struct Control
{
    std::function<bool()> isRunning;
    std::function<void()> start;
    int boundMs = 30000; // how long to wait for a started service
    int settleMs = 2000; // the further wait once it answers (or the bound has passed)
};

// When the service does not run: starts it and asks again and again, window events going on
// meanwhile, until it runs or the bound has passed; then waits settleMs more. A service that
// does not come up is left to fail the next step that needs it.
void ensureRunning();

// Tests: the service check and start in place of the real ones; an empty Control restores them.
void setControl(Control control);

} // namespace sqlservice
