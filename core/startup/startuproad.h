// The start-up road in one place: which window follows which. Each window of the road only says
// that its part is done; the road shows the next window before the last one goes, so that the
// program never runs without a window:
//
//   book chooser -> splash -> connection -> sign-in -> main window
//   the main window's log-out -> sign-in (modal, opened by its name through the window
//   registry) -> a new main window; leaving that sign-in ends the program
//
// The error road of the chooser's load: the connection settings, which start the program again.
#pragma once

class BookChooserWindow;
class ConnectionWindow;
class QApplication;
class QWidget;
class SignInWindow;
class SplashWindow;

namespace core {

// Runs the program from the start-up road to the end of the process; returns its exit code.
int startApplication(QApplication &app);

// The start of the road without the event loop: reads the grid flags, registers the windows of
// the road and shows the account-book chooser after its load. Tests drive the road from here.
void startRoad();

// Grid flags of system.ini, read once at start.
void readGridFlags();

// The sign-in of the log-out, registered as F000_Login.
void registerStartupWindows();

namespace road {

// Each step shows its window, already wired to the step after it. A window is returned while
// it is still there (nullptr once the process ends or the window has gone at once).
BookChooserWindow *showChooser();
// The splash lives its second; for a book that will be upgraded it goes at once, and the chooser
// it was shown from with it, so that the upgrade's window comes up without waiting.
SplashWindow *showSplash(QWidget *chooser = nullptr);
// Connects at once; the window is only seen when that fails.
ConnectionWindow *showConnectionWindow();
SignInWindow *showSignIn();
// The sign-in over the same connection, for the log-out: modal, owned by the caller.
SignInWindow *makeSignInAgain(QWidget *parent);
// After a sign-in: from here on closing the main window ends the program.
void enterMainWindow();
// The chooser's load failed: the settings, modal over the chooser.
void correctSettings(QWidget *chooser);

} // namespace road
} // namespace core
