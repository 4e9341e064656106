/*
 * Builds the shared connection frame straight onto a caller's dialog. The constructor creates the
 * boxes and the button row; addButton then appends buttons left to right behind a stretch, which
 * keeps them at the right edge. The form object may be a short-lived local, because the widgets
 * belong to the dialog.
 */
#include "core/startup/connectionform.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *addBox(QFormLayout *form, const char *name, const QString &label, int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(220);
    form->addRow(label, edit);
    return edit;
}
} // namespace

ConnectionForm::ConnectionForm(QDialog *dialog, bool withDatabase) : m_dialog(dialog)
{
    auto *frame = new QGroupBox(QStringLiteral("数据库连接"));
    auto *form = new QFormLayout(frame);
    // A host's full name (up to 253 characters) and its port.
    server = addBox(form, "T_SQLSERVER", QStringLiteral("服 务 器"), 255);
    user = addBox(form, "T_USER", QStringLiteral("帐    号"), 50);
    // Any length: the program's login on a server has a long random password.
    password = addBox(form, "T_PASSWORD", QStringLiteral("登录密码"), 32767);
    password->setEchoMode(QLineEdit::Password);
    if (withDatabase) {
        database = addBox(form, "T_DATABASE", QStringLiteral("数 据 库"), 20);
    }

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    // Installing the layout on the dialog makes it the parent of the frame and of buttons added
    // later.
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(frame);
    layout->addLayout(m_buttons);
}

QPushButton *ConnectionForm::addButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // An auto-default button would let QDialog turn Enter in a box into a click.
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}
