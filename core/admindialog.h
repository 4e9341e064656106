// Building blocks of the administration dialogs (account books, operators, passwords): labelled
// boxes, password boxes as the sign-in window has them, buttons that Enter never presses on its
// own, and the checks every new password passes.
#pragma once

#include <QDialog>
#include <QString>

class QBoxLayout;
class QCheckBox;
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

// A new password typed twice: OK runs the checks, stores the first box, says so and closes.
class NewPasswordDialog : public QDialog
{
public:
    bool uEditRs();

protected:
    NewPasswordDialog(const char *name, const QString &caption, const QString &cancelCaption,
                      QWidget *parent);
    // Stores the password; false, after its own message, when nothing was stored.
    virtual bool storePassword(const QString &password) = 0;

    Frame m_frame;
    QLineEdit *m_password1;
    QLineEdit *m_password2;
};

} // namespace admin
