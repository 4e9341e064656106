#pragma once

class QApplication;

namespace core {
// Runs the program from the start-up road to the end of the process; returns its exit code.
int startApplication(QApplication &app);
} // namespace core
