// 设置密码 (File_ChangePW): an administrator sets another operator's password; no old password
// is asked.
#pragma once

#include "core/admin/newpassworddialog.h"

class SetOperatorPasswordDialog : public admin::NewPasswordDialog
{
    Q_OBJECT
public:
    SetOperatorPasswordDialog(int userId, QWidget *parent = nullptr);

    int userId() const { return m_userId; }

protected:
    bool storePassword(const QString &password) override;

private:
    int m_userId;
};
