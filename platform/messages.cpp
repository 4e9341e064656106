#include "platform/messages.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace msg {
namespace {

struct SeamState
{
    bool enabled = false;
    std::deque<int> answers;
    QList<seam::Shown> shown;
    std::deque<std::function<void(QDialog *)>> dialogHandlers;
    QList<QString> unhandledDialogs;
};

SeamState &state()
{
    static SeamState s;
    return s;
}

int safeAnswer(int buttons, int defaultButton)
{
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
        int answer = safeAnswer(buttons, defaultButton);
        if (!s.answers.empty()) {
            answer = s.answers.front();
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
        if (QAbstractButton *btn = box.button(QMessageBox::StandardButton(b))) {
            btn->setText(QString::fromUtf8(caption));
        }
    }
    return box.exec();
}

bool ask(const QString &text, const QString &title, Icon icon, QWidget *parent, int defaultButton)
{
    return show(text, title, icon, Yes | No, defaultButton, parent) == Yes;
}

int exec(QDialog *dialog)
{
    SeamState &s = state();
    if (!s.enabled) {
        return dialog->exec();
    }
    if (s.dialogHandlers.empty()) {
        s.unhandledDialogs.append(dialog->objectName());
        dialog->reject();
        return dialog->result();
    }
    auto handler = std::move(s.dialogHandlers.front());
    s.dialogHandlers.pop_front();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    handler(dialog);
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
    SeamState &s = state();
    s.answers.clear();
    s.shown.clear();
    s.dialogHandlers.clear();
    s.unhandledDialogs.clear();
}

void setNextAnswer(int button)
{
    state().answers.push_back(button);
}

const QList<Shown> &shown()
{
    return state().shown;
}

QList<Shown> takeShown()
{
    QList<Shown> out;
    out.swap(state().shown);
    return out;
}

QString lastText()
{
    return state().shown.isEmpty() ? QString() : state().shown.constLast().text;
}

void onNextDialog(std::function<void(QDialog *)> handler)
{
    state().dialogHandlers.push_back(std::move(handler));
}

const QList<QString> &unhandledDialogs()
{
    return state().unhandledDialogs;
}

} // namespace seam
} // namespace msg
