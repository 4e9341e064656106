// The start of the program: the start-up road from the account-book chooser to the main window.
#pragma once

class QApplication;

namespace core {
// Runs the program from the start-up road to the end of the process; returns its exit code.
int startApplication(QApplication &app);

// The start of the road without the event loop: reads the grid flags, registers the windows of
// the road and shows the account-book chooser after its load. Tests drive the road from here.
void startRoad();

// Grid flags of system.ini, read once at start.
void readGridFlags();
void registerStartupWindows();
} // namespace core
