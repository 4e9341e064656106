// The one seam through which every message box and modal dialog of the system runs, so that
// tests can answer boxes in advance, read back what was shown, and act on modal dialogs without
// a blocking event loop.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <source_location>

class QDialog;
class QWidget;

namespace msg {

enum class Icon { None, Information, Warning, Critical, Question };

// Same values as QMessageBox::StandardButton, so answers compare with either.
enum Button : int {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Yes = 0x00004000,
    No = 0x00010000,
    Cancel = 0x00400000,
};

// Shows a modal message box and returns the button that closed it. The title defaults to the
// system's usual "提示".
int show(const QString &text, const QString &title = QStringLiteral("提示"),
         Icon icon = Icon::Information, int buttons = Ok, int defaultButton = NoButton,
         QWidget *parent = nullptr);

inline void info(const QString &text, const QString &title = QStringLiteral("提示"),
                 QWidget *parent = nullptr)
{
    show(text, title, Icon::Information, Ok, NoButton, parent);
}

inline void warn(const QString &text, const QString &title = QStringLiteral("提示"),
                 QWidget *parent = nullptr)
{
    show(text, title, Icon::Warning, Ok, NoButton, parent);
}

inline void error(const QString &text, const QString &title = QStringLiteral("提示"),
                  QWidget *parent = nullptr)
{
    show(text, title, Icon::Critical, Ok, NoButton, parent);
}

// A Yes/No question; true when the user answers Yes. A question whose Yes destroys something
// (a delete, a restore, a replaced file) takes No as its default button, so that Enter keeps.
bool ask(const QString &text, const QString &title = QStringLiteral("提示"),
         Icon icon = Icon::Question, QWidget *parent = nullptr, int defaultButton = NoButton);

// Runs a dialog modally and returns its result (QDialog::Accepted or Rejected).
int exec(QDialog *dialog);

namespace seam {

struct Shown
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    int buttons = 0;
    int defaultButton = 0; // NoButton: the box's own choice
    int answer = 0;
};

// Test mode: no real box is shown. A box takes the next queued answer; with none queued it
// takes the safe answer (Ok, else No, else Cancel, else its first button).
void enable();
bool enabled();
// Forgets what was shown and queued; what is still queued goes to leftOver first (setScope).
void reset();

void setNextAnswer(int button, std::source_location where = std::source_location::current());
const QList<Shown> &shown();
QList<Shown> takeShown();
// The text of the last box shown, or empty when none.
QString lastText();

// Test mode: the next modal dialog is shown (not exec'd) and handed to this function, which
// acts on it like a user and may accept() or reject() it. A dialog still open afterwards is
// rejected. A dialog with no handler queued is rejected, its objectName recorded and handed
// to the unanswered handler (setUnanswered): a test that did not expect it fails.
void onNextDialog(std::function<void(QDialog *)> handler,
                  std::source_location where = std::source_location::current());
const QList<QString> &unhandledDialogs();

// Test mode: each dialog of that objectName that opens with no callback queued goes to this
// handler, however often one opens, none included: for a dialog the test does not look at and
// that opens on some engines only (a server's one-time notice). Forgotten at reset().
void onAnyDialog(const QString &objectName, std::function<void(QDialog *)> handler);

// Test mode: called with what opened ("the dialog F_X opened with no dialog callback queued")
// when a dialog finds no handler queued; the test main fails the running test with it.
using Unanswered = std::function<void(const QString &what)>;
void setUnanswered(Unanswered handler);

// Test mode: the answers and dialog handlers queued and not yet used, each said with where it
// was queued ("the dialog callback queued at tst_x.cpp:40").
QStringList queued();

// Test mode: answers and handlers belong to the scope that queued them (the test main makes the
// running test function the scope). A handler that no dialog used must not pass unnoticed, nor
// act on the next test's dialog: at the next box, dialog or queueing of another scope, what an
// earlier scope left queued is dropped and handed to leftOver with that scope's name.
using LeftOver = std::function<void(const QString &scope, const QStringList &left)>;
void setScope(std::function<QString()> current, LeftOver leftOver);
// Hands whatever is still queued, of any scope, to leftOver and drops it (the test main: after a
// test class's last function).
void closeScope();

} // namespace seam
} // namespace msg
