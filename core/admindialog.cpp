/*
 * Builds the common parts of the administration dialogs and runs the entry of a new password. A
 * dialog calls frameDialog once, fills the returned form through the add functions and puts its
 * buttons in the returned row. NewPasswordDialog does this for two password boxes; on OK the text
 * goes through checkNewPassword to the derived class's storePassword, and only a stored password
 * closes the dialog.
 */
#include "core/admindialog.h"

#include "platform/messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

// Call this once per dialog and before any box is added: it installs the dialog's layout, and Qt
// refuses a second one. The layouts returned belong to that layout, so the caller must not delete
// them.
Frame frameDialog(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QWidget *owner = dialog->parentWidget()) {
        dialog->setWindowIcon(owner->windowIcon());
    }
    dialog->setMinimumWidth(340);
    auto *layout = new QVBoxLayout(dialog);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    // The stretch comes first in the row, so buttons appended later stand at the right edge.
    buttons->addStretch();
    layout->addLayout(buttons);
    return {form, buttons};
}

QLineEdit *addTextBox(QFormLayout *form, const char *name, const QString &label)
{
    // Made without a parent; the form, already part of the dialog's layout, gives the box to the
    // dialog.
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    form->addRow(label, box);
    return box;
}

QLineEdit *addPasswordBox(QFormLayout *form, const char *name, const QString &label)
{
    QLineEdit *box = addTextBox(form, name, label);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(PasswordLength);
    return box;
}

// Hands the button back through the pointer, which must not be null, so that the caller can
// connect it; nothing is connected here.
QLineEdit *addPathBox(QFormLayout *form, const char *name, const QString &label,
                      const char *buttonName, QPushButton **button)
{
    auto *row = new QHBoxLayout;
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    row->addWidget(box, 1);
    *button = addButton(row, buttonName, QStringLiteral("..."));
    (*button)->setFixedWidth((*button)->fontMetrics().horizontalAdvance(QStringLiteral("...")) +
                             24);
    form->addRow(label, row);
    return box;
}

QCheckBox *addCheckBox(QFormLayout *form, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    // The empty label keeps the check box in line with the text boxes of the other rows.
    form->addRow(QString(), box);
    return box;
}

QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Has to be said outright: a push button inside a QDialog is otherwise auto-default, and Enter
    // in a box could press it.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

bool checkNewPassword(QLineEdit *first, QLineEdit *second, QWidget *parent)
{
    QString refusal;
    if (first->text() != second->text()) {
        refusal = QStringLiteral("提示:两次输入密码不一样!");
    } else if (first->text().contains(u'\'')) {
        refusal = QStringLiteral("提示:密码含有非法字符!");
    } else {
        return true;
    }
    msg::error(refusal, QStringLiteral("提示"), parent);
    first->setFocus();
    return false;
}

// The frame is built in the initialiser list, because the rows below need its form. storePassword
// is pure virtual here and is called only from a click, when the derived object is complete.
NewPasswordDialog::NewPasswordDialog(const char *name, const QString &caption,
                                     const QString &cancelCaption, QWidget *parent)
    : QDialog(parent), m_frame(frameDialog(this, name, caption))
{
    m_password1 = addPasswordBox(m_frame.form, "T_user_password1", QStringLiteral("新 密 码"));
    m_password2 = addPasswordBox(m_frame.form, "T_user_password2", QStringLiteral("确认密码"));
    QPushButton *ok = addButton(m_frame.buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = addButton(m_frame.buttons, "CMD_CANCEL", cancelCaption);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (uEditRs()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool NewPasswordDialog::uEditRs()
{
    // The order matters: the short circuit keeps storePassword from seeing a password the checks
    // refused.
    if (!checkNewPassword(m_password1, m_password2, this) || !storePassword(m_password1->text())) {
        return false;
    }
    msg::warn(QStringLiteral("提示:密码修改成功!"), QStringLiteral("提示"), this);
    return true;
}

} // namespace admin
