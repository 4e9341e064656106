/*
 * Four windows that gather operator data in boxes and pass it to the operators functions on the
 * main connection. The shared helpers above them keep failure handling in one shape: refuse names
 * a bad box and returns the focus to it, and withOperatorRow turns both a vanished operator and a
 * database error into a message and false. A button press therefore runs the checks first, then
 * one write, then the success message, and a false result means the user has already been told
 * why. Two of the windows know their operator by the id given at construction, while the
 * own-password window finds it through the session's account.
 */
#include "core/operatordialogs.h"

#include "core/admindialog.h"
#include "core/operators.h"
#include "core/rights.h"
#include "core/session.h"
#include "platform/entertab.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("提示");

// The message comes first and the focus second, so that the cursor stands in the offending box
// once the message has been dismissed.
void refuse(const QString &text, QLineEdit *focus, QWidget *parent)
{
    msg::error(text, Title, parent);
    focus->setFocus();
}

void showDatabaseError(const sql::Error &e, QWidget *parent)
{
    msg::error(e.message(), Title, parent);
}

// Reads or writes the row of one operator: false, after its message, when the database fails or
// the operator is gone.
bool withOperatorRow(QWidget *parent, const std::function<bool()> &step)
{
    try {
        // A false step means that the row was not there, while a database failure arrives as an
        // exception. Both end in the same false after their own message, so callers return without
        // adding another one.
        if (step()) {
            return true;
        }
        msg::error(QStringLiteral("提示:该操作员已不存在!"), Title, parent);
    } catch (const sql::Error &e) {
        showDatabaseError(e, parent);
    }
    return false;
}

} // namespace

File_AccNum_Add::File_AccNum_Add(std::function<void()> operatorsChanged, QWidget *parent)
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
    // The result of uAddRs is not looked at, so the callback runs after a refused add as well. The
    // test before the call is needed because the callback defaults to an empty std::function, and
    // calling an empty one throws std::bad_function_call.
    connect(ok, &QPushButton::clicked, this, [this] {
        uAddRs();
        if (m_operatorsChanged) {
            m_operatorsChanged();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
}

// The checks run from cheap to final: account present, account free, name present, passwords
// accepted, then the insert. The first one that fails ends the call, so the user sees one message
// per press and nothing has been written by then.
bool File_AccNum_Add::uAddRs()
{
    const QSqlDatabase db = sql::mainConnection();
    try {
        if (m_no->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("提示:用户编号不能为空!"), m_no, this);
            return false;
        }
        if (operators::accountExists(db, m_no->text())) {
            refuse(QStringLiteral("提示:用户编号重复!"), m_no, this);
            return false;
        }
        if (m_name->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("提示:用户名称不能为空!"), m_name, this);
            return false;
        }
        if (!admin::checkNewPassword(m_password1, m_password2, this)) {
            return false;
        }
        // The account is stored trimmed, so " 007 " becomes "007", while name and remark go in as
        // typed. The name check trims just for its test, which means that a name of blanks is
        // refused but blanks around a real name are kept.
        operators::Operator op;
        op.account = m_no->text().trimmed();
        op.name = m_name->text();
        op.remark = m_remark->text();
        op.mayNotChangePassword = m_isChangePW->isChecked();
        op.disabled = m_isFalse->isChecked();
        // A false result here is the deciding answer on duplicates; the earlier accountExists call
        // lets the user hear of one before the name and passwords are checked.
        if (!operators::add(db, op, m_password1->text())) {
            // Taken by another administrator since the check above.
            refuse(QStringLiteral("提示:用户编号重复!"), m_no, this);
            return false;
        }
    } catch (const sql::Error &e) {
        showDatabaseError(e, this);
        return false;
    }
    msg::warn(QStringLiteral("提示:用户添加成功!"), Title, this);
    return true;
}

File_AccNum_Attr::File_AccNum_Attr(int userId, QWidget *parent) : QDialog(parent), m_userId(userId)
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
    connect(ok, &QPushButton::clicked, this, &File_AccNum_Attr::uEditRs);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
    // Loading comes last because it writes into the boxes created above. A database error is
    // therefore reported while the window is still being constructed.
    load();
}

// When the operator is not found, the boxes stay empty and no message appears. Pressing OK then
// stops at the empty name, and if a name is typed in, the update finds no row and withOperatorRow
// reports the missing operator.
void File_AccNum_Attr::load()
{
    try {
        const auto op = operators::find(sql::mainConnection(), m_userId);
        if (!op) {
            return;
        }
        m_no->setText(op->account);
        m_name->setText(op->name);
        m_remark->setText(op->remark);
        m_isChangePW->setChecked(op->mayNotChangePassword);
        m_isFalse->setChecked(op->disabled);
    } catch (const sql::Error &e) {
        showDatabaseError(e, this);
    }
}

// Returns true once the row is changed; the window is left open either way. The name is checked
// before the database is touched.
bool File_AccNum_Attr::uEditRs()
{
    if (m_name->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("提示:用户名称不能为空!"), m_name, this);
        return false;
    }
    // The account is not filled in, since its box is disabled; the id says which operator is
    // meant.
    operators::Operator op;
    op.id = m_userId;
    op.name = m_name->text();
    op.remark = m_remark->text();
    op.mayNotChangePassword = m_isChangePW->isChecked();
    op.disabled = m_isFalse->isChecked();
    if (!withOperatorRow(this, [&] { return operators::update(sql::mainConnection(), op); })) {
        return false;
    }
    msg::warn(QStringLiteral("提示:用户修改成功!"), Title, this);
    return true;
}

File_ChangePW::File_ChangePW(int userId, QWidget *parent)
    : NewPasswordDialog("File_ChangePW", QStringLiteral("设置密码"), QStringLiteral("取  消(&X)"),
                        parent),
      m_userId(userId)
{
    EnterAsTab::install(this);
}

// Supplies the storing step to the password dialog it derives from. The last argument is true here
// and false in File_ChangePWS::save, so the two ways of setting a password must not be merged
// without keeping that difference.
bool File_ChangePW::storePassword(const QString &password)
{
    return withOperatorRow(this, [&] {
        return operators::setPassword(sql::mainConnection(), m_userId, password, true);
    });
}

File_ChangePWS::File_ChangePWS(QWidget *parent) : QDialog(parent)
{
    const admin::Frame f = admin::frameDialog(this, "File_ChangePWS", QStringLiteral("修改密码"));
    m_old = admin::addPasswordBox(f.form, "T_pw_old", QStringLiteral("旧 密 码"));
    m_new1 = admin::addPasswordBox(f.form, "T_pw_new1", QStringLiteral("新 密 码"));
    m_new2 = admin::addPasswordBox(f.form, "T_pw_new2", QStringLiteral("确认密码"));
    QPushButton *ok = admin::addButton(f.buttons, "CMD_OK", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(ok, &QPushButton::clicked, this, &File_ChangePWS::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The order decides which message wins: built-in user, missing row, flag against changing, old
// password, and new passwords last. Nothing is written here, and *userId is left untouched when a
// check fails.
bool File_ChangePWS::uCheckOK(int *userId)
{
    if (IsBuiltInSuperUser()) {
        // Its password is a setting of the installation, not a row of the book.
        msg::error(QStringLiteral("提示:内置超级用户的密码不能在此修改!"), Title, this);
        return false;
    }
    const QSqlDatabase db = sql::mainConnection();
    // Declared outside the step so that it outlives it. The step returns has_value(), so past this
    // block op holds an operator and may be dereferenced.
    std::optional<operators::Operator> op;
    if (!withOperatorRow(this, [&] {
            op = operators::findByAccount(db, session().currentUserNo);
            return op.has_value();
        })) {
        return false;
    }
    // The flag comes from the row just read and not from the session, so a change made by an
    // administrator since sign-in already counts.
    if (op->mayNotChangePassword) {
        msg::error(QStringLiteral("提示:操作用户不能更改密码!"), Title, this);
        return false;
    }
    bool matches = false;
    // This step returns true even for a wrong password. Returning the comparison itself would make
    // withOperatorRow report the operator as gone; the mismatch is kept in matches and gets its
    // own message below.
    if (!withOperatorRow(this, [&] {
            matches = operators::passwordMatches(db, op->id, m_old->text());
            return true;
        })) {
        return false;
    }
    if (!matches) {
        refuse(QStringLiteral("提示:密码错误!"), m_old, this);
        return false;
    }
    if (!admin::checkNewPassword(m_new1, m_new2, this)) {
        return false;
    }
    // Callers that want just the checks may pass null.
    if (userId) {
        *userId = op->id;
    }
    return true;
}

// The || stops at the first failure, so the password is stored after uCheckOK has passed and has
// filled userId. Each failing branch has shown its message, hence the silent return.
void File_ChangePWS::save()
{
    int userId = 0;
    if (!uCheckOK(&userId) || !withOperatorRow(this, [&] {
            return operators::setPassword(sql::mainConnection(), userId, m_new1->text(), false);
        })) {
        return;
    }
    msg::show(QStringLiteral("提示:密码修改成功!"), Title, msg::Icon::None, msg::Ok, msg::NoButton,
              this);
}
