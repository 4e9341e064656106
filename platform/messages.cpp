/*
 * Runs message boxes and modal dialogs for real or, once test mode is enabled, from queues in one
 * shared state. A box then takes the front answer, a dialog the front callback or else the
 * standing one for its object name. Queued items carry the scope they were queued in, and every
 * box, dialog or queueing first drops and reports those of other scopes. Queueing does not itself
 * turn test mode on.
 */
#include "platform/messages.h"

#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

#include <deque>
#include <optional>

namespace msg {
namespace {

// An answer or a dialog handler waiting in the queue, with who queued it and where.
template <typename T> struct Queued
{
    T item;
    QString what; // "the answer Yes queued at tst_x.cpp:12"
    // The scope's name at the time of queueing; empty when no scope function was set.
    QString scope;
};

struct SeamState
{
    bool enabled = false;
    std::deque<Queued<int>> answers;
    QList<seam::Shown> shown;
    std::deque<Queued<std::function<void(QDialog *)>>> dialogHandlers;
    // Not used up by a dialog, unlike the queues; a queued callback goes first.
    QHash<QString, std::function<void(QDialog *)>> standingHandlers;
    QList<QString> unhandledDialogs;
    std::function<QString()> scope;
    seam::LeftOver leftOver;
    seam::Unanswered unanswered;
};

SeamState &state()
{
    static SeamState s;
    return s;
}

QString queuedAt(const QString &what, const std::source_location &where)
{
    return QStringLiteral("%1 queued at %2:%3")
        .arg(what, QFileInfo(QString::fromUtf8(where.file_name())).fileName())
        .arg(where.line());
}

QString buttonName(int button)
{
    switch (button) {
    case Ok:
        return QStringLiteral("Ok");
    case Yes:
        return QStringLiteral("Yes");
    case No:
        return QStringLiteral("No");
    case Cancel:
        return QStringLiteral("Cancel");
    default:
        return QString::number(button);
    }
}

// Without a scope, every queued item is another scope's.
template <typename T>
void takeOtherScopes(std::deque<Queued<T>> &queue, const std::optional<QString> &scope,
                     QList<std::pair<QString, QString>> &left)
{
    for (auto it = queue.begin(); it != queue.end();) {
        // erase already yields the following item, so the iterator is advanced only past items
        // that are kept.
        if (!scope || it->scope != *scope) {
            left.append({it->scope, it->what});
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops (and reports) what scopes other than the current one left queued; closing, everything
// queued.
void dropEarlierScopes(bool closing = false)
{
    SeamState &s = state();
    // Without a scope function nothing is dropped or reported here, not even when closing.
    if (!s.scope) {
        return;
    }
    // Stays unset when closing, which makes every queued item count as another scope's.
    std::optional<QString> current;
    if (!closing) {
        current = s.scope();
    }
    QList<std::pair<QString, QString>> left;
    takeOtherScopes(s.answers, current, left);
    takeOtherScopes(s.dialogHandlers, current, left);
    // One report for each scope, in order of first appearance: items left by A, B and A again give
    // A with two texts, then B with one.
    while (!left.isEmpty()) {
        // A copy, since the entry it comes from is erased in the loop below.
        const QString scope = left.constFirst().first;
        QStringList whats;
        for (auto it = left.begin(); it != left.end();) {
            if (it->first == scope) {
                whats.append(it->second);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        if (s.leftOver) {
            s.leftOver(scope, whats);
        }
    }
}

QString currentScope()
{
    return state().scope ? state().scope() : QString();
}

int safeAnswer(int buttons, int defaultButton)
{
    // A default counts only when the box has that button. Yes | No without a default gives No;
    // with Yes as default it gives Yes.
    if (defaultButton != NoButton && (buttons & defaultButton)) {
        return defaultButton;
    }
    for (int b : {int(Ok), int(No), int(Cancel), int(Yes)}) {
        if (buttons & b) {
            return b;
        }
    }
    return Ok;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int show(const QString &text, const QString &title, Icon icon, int buttons, int defaultButton,
         QWidget *parent)
{
    SeamState &s = state();
    if (s.enabled) {
        dropEarlierScopes();
        int answer = safeAnswer(buttons, defaultButton);
        if (!s.answers.empty()) {
            answer = s.answers.front().item;
            s.answers.pop_front();
        }
        s.shown.append({text, title, icon, buttons, defaultButton, answer});
        return answer;
    }
    QMessageBox box(toQt(icon), title, text,
                    QMessageBox::StandardButtons(QMessageBox::StandardButton(buttons)), parent);
    if (defaultButton != NoButton) {
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    }
    // Chinese captions whatever translations the system has installed.
    const std::pair<int, const char *> captions[] = {
        {Ok, "确定"}, {Yes, "是"}, {No, "否"}, {Cancel, "取消"}};
    for (const auto &[b, caption] : captions) {
        // button() returns null for a button the box does not have.
        if (QAbstractButton *btn = box.button(QMessageBox::StandardButton(b))) {
            btn->setText(QString::fromUtf8(caption));
        }
    }
    return box.exec();
}

bool ask(const QString &text, const QString &title, Icon icon, QWidget *parent, int defaultButton)
{
    // Any result but Yes is false. In test mode, with no answer queued and no default, the box
    // yields No.
    return show(text, title, icon, Yes | No, defaultButton, parent) == Yes;
}

int exec(QDialog *dialog)
{
    SeamState &s = state();
    if (!s.enabled) {
        return dialog->exec();
    }
    dropEarlierScopes();
    std::function<void(QDialog *)> handler;
    if (!s.dialogHandlers.empty()) {
        // Taken off the queue before it runs, so a callback may itself queue another or open a
        // further dialog.
        handler = std::move(s.dialogHandlers.front().item);
        s.dialogHandlers.pop_front();
    } else {
        handler = s.standingHandlers.value(dialog->objectName());
    }
    if (!handler) {
        // Recorded and rejected before the handler is told. A dialog without an object name is
        // recorded as empty, while the message gives its class name instead.
        s.unhandledDialogs.append(dialog->objectName());
        dialog->reject();
        if (s.unanswered) {
            s.unanswered(QStringLiteral("the dialog %1 opened with no dialog callback queued")
                             .arg(dialog->objectName().isEmpty()
                                      ? QString::fromLatin1(dialog->metaObject()->className())
                                      : dialog->objectName()));
        }
        return dialog->result();
    }
    // Clears the result of an earlier run, so that a callback which merely hides the dialog does
    // not return an old Accepted.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    handler(dialog);
    // accept() and reject() hide the dialog, so a result the callback chose is kept.
    if (dialog->isVisible()) {
        dialog->reject();
    }
    return dialog->result();
}

namespace seam {

void enable()
{
    state().enabled = true;
}

bool enabled()
{
    return state().enabled;
}

void reset()
{
    // What is still queued was left unused: reported, not silently dropped.
    dropEarlierScopes(true);
    SeamState &s = state();
    // The queues are cleared here too, for when no scope is set. Test mode, the scope function and
    // the reporting handlers stay as they are.
    s.answers.clear();
    s.shown.clear();
    s.dialogHandlers.clear();
    s.standingHandlers.clear();
    s.unhandledDialogs.clear();
}

void setNextAnswer(int button, std::source_location where)
{
    // Dropping comes first, so with a scope set the new answer stands behind those of its own
    // scope only. The position reported is the caller's, as the default argument is evaluated
    // there.
    dropEarlierScopes();
    state().answers.push_back({button,
                               queuedAt(QStringLiteral("the answer ") + buttonName(button), where),
                               currentScope()});
}

// Refers to the live list: later boxes add to it, and takeShown() and reset() empty it.
const QList<Shown> &shown()
{
    return state().shown;
}

QList<Shown> takeShown()
{
    QList<Shown> out;
    // The swap leaves the shared list empty, so the next call returns only boxes shown since this
    // one.
    out.swap(state().shown);
    return out;
}

QString lastText()
{
    return state().shown.isEmpty() ? QString() : state().shown.constLast().text;
}

void onNextDialog(std::function<void(QDialog *)> handler, std::source_location where)
{
    dropEarlierScopes();
    state().dialogHandlers.push_back({std::move(handler),
                                      queuedAt(QStringLiteral("the dialog callback"), where),
                                      currentScope()});
}

void onAnyDialog(const QString &objectName, std::function<void(QDialog *)> handler)
{
    // Replaces an earlier handler for the same name. It carries no scope, so a change of scope
    // does not remove it.
    state().standingHandlers.insert(objectName, std::move(handler));
}

const QList<QString> &unhandledDialogs()
{
    return state().unhandledDialogs;
}

QStringList queued()
{
    // Lists answers first, then dialog callbacks, each in queue order. It uses up nothing and does
    // not drop other scopes' items.
    QStringList out;
    for (const auto &answer : state().answers) {
        out.append(answer.what);
    }
    for (const auto &handler : state().dialogHandlers) {
        out.append(handler.what);
    }
    return out;
}

void setScope(std::function<QString()> current, LeftOver leftOver)
{
    // The function is kept and called at each check, so it must name the scope running at that
    // moment.
    state().scope = std::move(current);
    state().leftOver = std::move(leftOver);
}

void setUnanswered(Unanswered handler)
{
    state().unanswered = std::move(handler);
}

void closeScope()
{
    // Unlike reset(), this keeps the record of shown boxes and the standing handlers.
    dropEarlierScopes(true);
}

} // namespace seam
} // namespace msg
