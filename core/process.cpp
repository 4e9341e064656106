/*
 * Keeps the first request to end the program, with its exit code, in one static state that can
 * still be read after the event loops have been left.
 */
#include "core/process.h"

#include <QCoreApplication>

namespace core {
namespace {

struct ProcessState
{
    bool intercepted = false;
    bool ending = false;
    int code = 0;
};

ProcessState &state()
{
    static ProcessState s;
    return s;
}

} // namespace

void endProcess(int code)
{
    ProcessState &s = state();
    if (s.ending) {
        return; // the first end wins
    }
    s.ending = true;
    s.code = code;
    if (!s.intercepted) {
        QCoreApplication::exit(code); // leaves nested modal loops too
    }
}

bool processEnding()
{
    return state().ending;
}

int processExitCode()
{
    return state().code;
}

namespace processseam {

void intercept(bool on)
{
    state().intercepted = on;
}

// Lets endProcess take effect again, since a recorded end blocks later calls. The intercept
// setting stays as it is.
void reset()
{
    state().ending = false;
    state().code = 0;
}

} // namespace processseam
} // namespace core
