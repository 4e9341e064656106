/*
 * Shows one operator's row for editing and writes it back. The constructor builds the boxes and
 * then calls load(), which fills them from the main connection. save() collects the boxes into a
 * fresh Operator carrying the same id and passes it to operators::update(). The id is fixed for
 * the life of the dialog.
 */
#include "core/admin/operatorpropertiesdialog.h"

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

OperatorPropertiesDialog::OperatorPropertiesDialog(int userId, QWidget *parent)
    : QDialog(parent), m_userId(userId)
{
    const admin::Frame f = admin::frameDialog(this, "File_AccNum_Attr", QStringLiteral("属性"));
    m_no = admin::addTextBox(f.form, "T_User_No", QStringLiteral("用户编号"));
    m_no->setEnabled(false);
    m_name = admin::addTextBox(f.form, "T_User_Name", QStringLiteral("用户名称"));
    m_remark = admin::addTextBox(f.form, "T_User_Remark", QStringLiteral("描    述"));
    m_isChangePW =
        admin::addCheckBox(f.form, "Ck_User_IsChangePW", QStringLiteral("操作用户不能更改密码"));
    m_isFalse = admin::addCheckBox(f.form, "Ck_User_IsFalse", QStringLiteral("帐户停用"));
    QPushButton *ok = admin::addButton(f.buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(ok, &QPushButton::clicked, this, &OperatorPropertiesDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
    // Comes last because load() writes into the boxes created above.
    load();
}

void OperatorPropertiesDialog::load()
{
    try {
        const auto op = operators::find(sql::mainConnection(), m_userId);
        if (!op) {
            // An operator that no longer exists leaves the boxes blank. save() then refuses the
            // empty name, and if one is typed, update() finds no row to change.
            return;
        }
        m_no->setText(op->account);
        m_name->setText(op->name);
        m_remark->setText(op->remark);
        m_isChangePW->setChecked(op->mayNotChangePassword);
        m_isFalse->setChecked(op->disabled);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this, admin::MessageTitle);
    }
}

bool OperatorPropertiesDialog::save()
{
    if (m_name->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:用户名称不能为空!"), m_name, this);
        return false;
    }
    // The account is left empty on purpose: update() does not write it, so the stored one
    // survives.
    operators::Operator op;
    op.id = m_userId;
    op.name = m_name->text();
    op.remark = m_remark->text();
    op.mayNotChangePassword = m_isChangePW->isChecked();
    op.disabled = m_isFalse->isChecked();
    // The lambda gives false when no row has this id any more and may throw sql::Error. The
    // success message below is reached only after a true result.
    if (!admin::withOperatorRow(this,
                                [&] { return operators::update(sql::mainConnection(), op); })) {
        return false;
    }
    msg::warn(QStringLiteral("提示:用户修改成功!"), admin::MessageTitle, this);
    return true;
}
