/*
 * Builds the common parts of the administration dialogs and shows their shared messages. A dialog
 * calls frameDialog first, then fills the returned form and button row through the add functions,
 * which also set the object names. The later functions are for when the dialog is in use: they
 * check a new password, or run a caller's step and turn its database errors into messages.
 */
#include "core/admin/dialogframe.h"

#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace admin {

// The dialog must not have a layout yet, as Qt keeps the first one set. The dialog owns both
// returned layouts; Frame only points at them.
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
    // Added before the buttons, so the stretch takes the spare width and pushes them to the end of
    // the row.
    buttons->addStretch();
    layout->addLayout(buttons);
    return {form, buttons};
}

QLineEdit *addTextBox(QFormLayout *form, const char *name, const QString &label)
{
    // Made without a parent: adding it to the form, which is already part of the dialog's layout,
    // hands it to the dialog.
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

QLineEdit *addPathBox(QFormLayout *form, const char *name, const QString &label,
                      const char *buttonName, QPushButton **button)
{
    // Filled while still on its own; addRow then takes the layout and its widgets into the dialog.
    auto *row = new QHBoxLayout;
    auto *box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    // The stretch of 1 gives the box the spare width, while the button keeps its fixed one.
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
    // The empty label keeps the check box in the column of the other fields.
    form->addRow(QString(), box);
    return box;
}

QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a box would
    // then press one.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The comparison is exact, so case and spaces count. Two empty boxes are equal and hold no
// apostrophe, so they pass.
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

void refuse(const QString &text, QLineEdit *focus, QWidget *parent)
{
    msg::error(text, MessageTitle, parent);
    focus->setFocus();
}

void showSystemDatabaseError(const QString &error, QWidget *parent)
{
    msg::error(QStringLiteral("提示:系统数据库连接出错,") + error, MessageTitle, parent);
}

// By now the change to the books is over, so a failed reading ends in a message and the caller
// carries on. sql::Error is caught first to show its own message() text rather than what().
void relistBooks(const std::function<void()> &relist, QWidget *parent)
{
    if (!relist) {
        return;
    }
    try {
        relist();
    } catch (const sql::Error &e) {
        showSystemDatabaseError(e.message(), parent);
    } catch (const std::exception &e) {
        showSystemDatabaseError(QString::fromUtf8(e.what()), parent);
    }
}

// The step's result has a fixed meaning: false says the row is gone and brings up that message. A
// step with another kind of negative answer must return true and pass the answer out through a
// captured variable. Only sql::Error is caught; other exceptions reach the caller.
bool withOperatorRow(QWidget *parent, const std::function<bool()> &step)
{
    try {
        if (step()) {
            return true;
        }
        msg::error(QStringLiteral("提示:该操作员已不存在!"), MessageTitle, parent);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, parent, MessageTitle);
    }
    return false;
}

} // namespace admin
