// 修改套帐管理员密码 (F000_AdminPw): a new password for the administrator that passed the gate.
#pragma once

#include "core/admin/newpassworddialog.h"

class AdministratorPasswordDialog : public admin::NewPasswordDialog
{
    Q_OBJECT
public:
    // account: the trimmed account that passed the gate.
    explicit AdministratorPasswordDialog(const QString &account, QWidget *parent = nullptr);

protected:
    bool storePassword(const QString &password) override;

private:
    QString m_account;
};
