/*
 * Asks for a new password twice and leaves the storing to a subclass through storePassword(). The
 * OK button runs storeTyped() and closes the dialog only when that returns true, so after a
 * refusal or a failed save the boxes stay open for another try.
 */
#include "core/admin/newpassworddialog.h"

#include "platform/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

NewPasswordDialog::NewPasswordDialog(const char *name, const QString &caption,
                                     const QString &cancelCaption, QWidget *parent)
    : QDialog(parent), m_frame(frameDialog(this, name, caption))
{
    m_password1 = addPasswordBox(m_frame.form, "T_user_password1", QStringLiteral("新 密 码"));
    m_password2 = addPasswordBox(m_frame.form, "T_user_password2", QStringLiteral("确认密码"));
    QPushButton *ok = addButton(m_frame.buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = addButton(m_frame.buttons, "CMD_CANCEL", cancelCaption);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (storeTyped()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool NewPasswordDialog::storeTyped()
{
    // The order matters: because || stops at the first true operand, storePassword() is not called
    // for a password that failed the check.
    if (!checkNewPassword(m_password1, m_password2, this) || !storePassword(m_password1->text())) {
        return false;
    }
    msg::warn(QStringLiteral("提示:密码修改成功!"), QStringLiteral("提示"), this);
    return true;
}

} // namespace admin
