// Building blocks of the administration dialogs (account books, operators, passwords): labelled
// boxes, password boxes as the sign-in window has them, buttons that Enter never presses on its
// own, the checks every new password passes and the refusals they share.
#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace admin {

inline constexpr int PasswordLength = 20;

// The frame of a dialog: its name and caption, a form of labelled boxes over a row of buttons.
struct Frame
{
    QFormLayout *form;
    QHBoxLayout *buttons;
};
Frame frameDialog(QDialog *dialog, const char *name, const QString &caption);

QLineEdit *addTextBox(QFormLayout *form, const char *name, const QString &label);
// Shows "*" for each character and takes at most 20.
QLineEdit *addPasswordBox(QFormLayout *form, const char *name, const QString &label);
// A text box with a "..." button beside it.
QLineEdit *addPathBox(QFormLayout *form, const char *name, const QString &label,
                      const char *buttonName, QPushButton **button);
QCheckBox *addCheckBox(QFormLayout *form, const char *name, const QString &caption);
// A button of the dialog's button row; Enter in a box does not press it.
QPushButton *addButton(QBoxLayout *row, const char *name, const QString &caption);

// The checks of a new password typed twice, each refusal with its message (error icon) and the
// focus on the first box: the two entries differ, then an apostrophe. True when both pass.
bool checkNewPassword(QLineEdit *first, QLineEdit *second, QWidget *parent);

// The captions of the administration dialogs' messages and of their outcomes.
inline const QString MessageTitle = QStringLiteral("提示");
inline const QString ResultTitle = QStringLiteral("提示信息");

// A refusal of what was typed: the message (error icon), then the focus on the box to correct.
void refuse(const QString &text, QLineEdit *focus, QWidget *parent);

// Reads or writes the row of one operator of the chosen book: false, after its message, when
// the database fails or the operator is gone.
bool withOperatorRow(QWidget *parent, const std::function<bool()> &step);

// A failure of the system database, said with its description.
void showSystemDatabaseError(const QString &error, QWidget *parent);

// The chooser's list after a change to the books; a list that cannot be read is said, never
// fatal.
void relistBooks(const std::function<void()> &relist, QWidget *parent);

} // namespace admin
