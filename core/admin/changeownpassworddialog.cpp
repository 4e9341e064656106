/*
 * Asks for the old password and twice for the new one, then stores the new one for the signed-in
 * operator. save() relies on checkInput, which hands back the operator's id for the write. The
 * database steps run inside admin::withOperatorRow, which shows its own message on failure, so the
 * code here just returns.
 */
#include "core/admin/changeownpassworddialog.h"

#include "core/admin/dialogframe.h"
#include "core/admin/operators.h"
#include "core/rights.h"
#include "core/session.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ChangeOwnPasswordDialog::ChangeOwnPasswordDialog(QWidget *parent) : QDialog(parent)
{
    const admin::Frame f = admin::frameDialog(this, "File_ChangePWS", QStringLiteral("修改密码"));
    m_old = admin::addPasswordBox(f.form, "T_pw_old", QStringLiteral("旧 密 码"));
    m_new1 = admin::addPasswordBox(f.form, "T_pw_new1", QStringLiteral("新 密 码"));
    m_new2 = admin::addPasswordBox(f.form, "T_pw_new2", QStringLiteral("确认密码"));
    QPushButton *ok = admin::addButton(f.buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(ok, &QPushButton::clicked, this, &ChangeOwnPasswordDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The order matters: the built-in super user is turned away before a row is looked up, and the row
// must be found before its flag and id can be used. The old password is verified before the new
// one is looked at. A null userId runs the checks alone.
bool ChangeOwnPasswordDialog::checkInput(int *userId)
{
    if (isBuiltInSuperUser()) {
        // Its password is a setting of the installation, not a row of the book.
        msg::error(QStringLiteral("提示:内置超级用户的密码不能在此修改!"), admin::MessageTitle,
                   this);
        return false;
    }
    const QSqlDatabase db = sql::mainConnection();
    std::optional<operators::Operator> op;
    // An account without a row makes the step return false, which is reported as an operator that
    // is gone. Past this point op holds a value.
    if (!admin::withOperatorRow(this, [&] {
            op = operators::findByAccount(db, session().currentUserNo);
            return op.has_value();
        })) {
        return false;
    }
    if (op->mayNotChangePassword) {
        msg::error(QStringLiteral("提示:操作用户不能更改密码!"), admin::MessageTitle, this);
        return false;
    }
    bool matches = false;
    // Returns true whatever the comparison gives, because false would be reported as a missing
    // operator. The verdict travels in `matches` and gets its own message below.
    if (!admin::withOperatorRow(this, [&] {
            matches = operators::passwordMatches(db, op->id, m_old->text());
            return true;
        })) {
        return false;
    }
    if (!matches) {
        admin::refuse(QStringLiteral("提示:密码错误!"), m_old, this);
        return false;
    }
    if (!admin::checkNewPassword(m_new1, m_new2, this)) {
        return false;
    }
    // Written only once the checks have passed; after a refusal the caller's value is untouched.
    if (userId) {
        *userId = op->id;
    }
    return true;
}

void ChangeOwnPasswordDialog::save()
{
    int userId = 0;
    // The || keeps setPassword from running with the initial id 0 when a check fails. A false from
    // setPassword is reported as an operator that no longer exists.
    if (!checkInput(&userId) || !admin::withOperatorRow(this, [&] {
            return operators::setPassword(sql::mainConnection(), userId, m_new1->text(), false);
        })) {
        return;
    }
    msg::show(QStringLiteral("提示:密码修改成功!"), admin::MessageTitle, msg::Icon::None, msg::Ok,
              msg::NoButton, this);
}
