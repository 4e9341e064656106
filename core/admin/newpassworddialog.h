// The frame of the password dialogs: a new password typed twice, checked, stored and confirmed.
#pragma once

#include "core/admin/dialogframe.h"

#include <QDialog>

namespace admin {

// A new password typed twice: OK runs the checks, stores the first box, says so and closes.
class NewPasswordDialog : public QDialog
{
public:
    bool storeTyped();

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
