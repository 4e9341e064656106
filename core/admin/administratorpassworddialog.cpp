#include "core/admin/administratorpassworddialog.h"

#include "core/admin/bookadmin.h"
#include "core/admin/dialogframe.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QHBoxLayout>
#include <QPushButton>

AdministratorPasswordDialog::AdministratorPasswordDialog(const QString &account, QWidget *parent)
    : NewPasswordDialog("F000_AdminPw", QStringLiteral("修改套帐管理员密码"),
                        QStringLiteral("退  出(&X)"), parent),
      m_account(account)
{
    // Has no action; stands apart from OK and cancel.
    QPushButton *add = admin::addButton(m_frame.buttons, "CMD_ADD", QStringLiteral("新  增(&A)"));
    m_frame.buttons->removeWidget(add);
    m_frame.buttons->insertWidget(0, add);
}

bool AdministratorPasswordDialog::storePassword(const QString &password)
{
    try {
        if (!bookadmin::setAdministratorPassword(m_account, password)) {
            // The built-in super user passes the gate without a row: its password is a
            // setting of the installation.
            msg::error(QStringLiteral("提示:该帐号不是套帐管理员,密码不能在此修改!"),
                       admin::MessageTitle, this);
            return false;
        }
    } catch (const sql::Error &e) {
        admin::showSystemDatabaseError(e.message(), this);
        return false;
    }
    return true;
}
