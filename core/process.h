// Ending the process. Every window that ends the program calls endProcess, so that tests can
// see the end without the test executable itself going away.
#pragma once

namespace core {

// Leaves every running event loop with this exit code; startApplication then returns it. Code
// that runs after a modal step checks processEnding() before it goes on.
void endProcess(int code = 0);
bool processEnding();
int processExitCode();

namespace processseam {
// Tests: the end is only recorded, no event loop is left.
void intercept(bool on);
// Forgets a recorded end.
void reset();
} // namespace processseam

} // namespace core
