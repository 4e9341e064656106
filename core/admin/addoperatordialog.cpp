/*
 * Gathers the details of a new operator in a form and stores them through operators::add. The add
 * button runs addOperator and then the callback, while the cancel button rejects the dialog.
 * addOperator checks the number, the name and the passwords in that order and stops at the first
 * refusal, so nothing is written before they all pass.
 */
#include "core/admin/addoperatordialog.h"

#include "core/admin/dialogframe.h"
#include "core/admin/operators.h"
#include "platform/entertab.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

AddOperatorDialog::AddOperatorDialog(std::function<void()> operatorsChanged, QWidget *parent)
    : QDialog(parent), m_operatorsChanged(std::move(operatorsChanged))
{
    const admin::Frame f =
        admin::frameDialog(this, "File_AccNum_Add", QStringLiteral("新增操作员"));
    m_no = admin::addTextBox(f.form, "T_User_No", QStringLiteral("用户编号"));
    m_name = admin::addTextBox(f.form, "T_User_Name", QStringLiteral("用户名称"));
    m_remark = admin::addTextBox(f.form, "T_User_Remark", QStringLiteral("描    述"));
    m_password1 = admin::addPasswordBox(f.form, "T_User_Password1", QStringLiteral("密    码"));
    m_password2 = admin::addPasswordBox(f.form, "T_User_Password2", QStringLiteral("确认密码"));
    m_isChangePW =
        admin::addCheckBox(f.form, "Ck_User_IsChangePW", QStringLiteral("操作用户不能更改密码"));
    m_isFalse = admin::addCheckBox(f.form, "Ck_User_IsFalse", QStringLiteral("帐户停用"));
    QPushButton *ok = admin::addButton(f.buttons, "CMD_OK", QStringLiteral("新  增(&A)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    // The result of addOperator is ignored here, so the callback also runs after a refusal and
    // must cope with an unchanged list. The test is needed because calling an empty std::function
    // throws.
    connect(ok, &QPushButton::clicked, this, [this] {
        addOperator();
        if (m_operatorsChanged) {
            m_operatorsChanged();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
}

bool AddOperatorDialog::addOperator()
{
    const QSqlDatabase db = sql::mainConnection();
    try {
        if (m_no->text().trimmed().isEmpty()) {
            admin::refuse(QStringLiteral("提示:用户编号不能为空!"), m_no, this);
            return false;
        }
        // Asked before the name and passwords are looked at, so a taken number is reported first.
        if (operators::accountExists(db, m_no->text())) {
            admin::refuse(QStringLiteral("提示:用户编号重复!"), m_no, this);
            return false;
        }
        if (m_name->text().trimmed().isEmpty()) {
            admin::refuse(QStringLiteral("提示:用户名称不能为空!"), m_name, this);
            return false;
        }
        if (!admin::checkNewPassword(m_password1, m_password2, this)) {
            return false;
        }
        // Only the number is trimmed: " 007 " is stored as "007", while the name and remark go in
        // as typed.
        operators::Operator op;
        op.account = m_no->text().trimmed();
        op.name = m_name->text();
        op.remark = m_remark->text();
        op.mayNotChangePassword = m_isChangePW->isChecked();
        op.disabled = m_isFalse->isChecked();
        if (!operators::add(db, op, m_password1->text())) {
            // Taken by another administrator since the check above.
            admin::refuse(QStringLiteral("提示:用户编号重复!"), m_no, this);
            return false;
        }
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Saving, this, admin::MessageTitle);
        return false;
    }
    // The boxes are not cleared here, so the entries stay for the next operator until they are
    // overtyped.
    msg::warn(QStringLiteral("提示:用户添加成功!"), admin::MessageTitle, this);
    return true;
}
