/*
 * Sets the password of one operator, chosen by id. The base dialog compares the two entries and
 * calls storePassword, whose result decides whether the dialog closes or stays open for another
 * try.
 */
#include "core/admin/setoperatorpassworddialog.h"

#include "core/admin/dialogframe.h"
#include "core/admin/operators.h"
#include "platform/entertab.h"
#include "platform/sql/sql.h"

SetOperatorPasswordDialog::SetOperatorPasswordDialog(int userId, QWidget *parent)
    : NewPasswordDialog("File_ChangePW", QStringLiteral("设置密码"), QStringLiteral("取  消(&X)"),
                        parent),
      m_userId(userId)
{
    EnterAsTab::install(this);
}

bool SetOperatorPasswordDialog::storePassword(const QString &password)
{
    return admin::withOperatorRow(this, [&] {
        return operators::setPassword(sql::mainConnection(), m_userId, password, true);
    });
}
