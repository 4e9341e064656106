/*
 * Makes an account book from the empty template and puts one administrator with every right into
 * it. checkInput() runs the base checks first, then those of the account and the password.
 * createBook() passes the template file to createFrom(), and prepareBook() adds the administrator
 * through the connection it is given. prepareBook() and signInNote() read the same account box, so
 * its text has to stay unchanged between the two.
 */
#include "core/admin/newbookdialog.h"

#include "book/book.h"
#include "core/admin/dialogframe.h"
#include "core/admin/operators.h"
#include "platform/paths.h"
#include "platform/sql/sql.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

const QString AdministratorName = QStringLiteral("系统管理员");

} // namespace

NewBookDialog::NewBookDialog(std::function<void()> relist, QWidget *parent)
    : BookDialog("F000_AllSql_Add", QStringLiteral("建立套帐"), std::move(relist), parent)
{
    m_adminAccount = admin::addTextBox(m_form, "T_Admin_No", QStringLiteral("管理员帐号"));
    m_adminAccount->setMaxLength(admin::PasswordLength); // as the sign-in window takes it
    m_adminAccount->setText(QStringLiteral("admin"));
    m_adminPassword =
        admin::addPasswordBox(m_form, "T_Admin_Password1", QStringLiteral("管理员密码"));
    m_adminPassword2 =
        admin::addPasswordBox(m_form, "T_Admin_Password2", QStringLiteral("确认密码"));
    for (QWidget *box : {m_adminAccount, m_adminPassword, m_adminPassword2}) {
        addedBelow(box);
    }
    resize(460, sizeHint().height());
}

bool NewBookDialog::checkInput()
{
    if (!BookDialog::checkInput()) {
        // The first failing check ends the method, so the user gets one refusal at a time, with
        // the box concerned passed along.
        return false;
    }
    if (m_adminAccount->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:管理员帐号不能为空."), m_adminAccount, this);
        return false;
    }
    // The only key to the new book: an empty one would open it to anybody.
    if (m_adminPassword->text().isEmpty()) {
        admin::refuse(QStringLiteral("提示:管理员密码不能为空."), m_adminPassword, this);
        return false;
    }
    return admin::checkNewPassword(m_adminPassword, m_adminPassword2, this);
}

void NewBookDialog::createBook()
{
    createFrom(paths::programFile(QLatin1String(book::EmptyBookTemplate)),
               QStringLiteral("套帐建立失败!"), QString());
}

void NewBookDialog::prepareBook(const QSqlDatabase &book)
{
    operators::Operator administrator;
    administrator.account = m_adminAccount->text().trimmed();
    administrator.name = AdministratorName;
    // The empty template has no operators: the account is free.
    if (!operators::addAdministrator(book, administrator, m_adminPassword->text())) {
        // addAdministrator() reports a taken account by an empty result, not by an exception.
        // Turning it into sql::Error gives the caller a single kind of failure to handle, whether
        // a statement failed or the account existed.
        throw sql::Error(QStringLiteral("管理员帐号 %1 已经存在").arg(administrator.account));
    }
}

QString NewBookDialog::signInNote(const QString &) const
{
    // The account is trimmed as in prepareBook(), so the note names it exactly as it was stored.
    return QStringLiteral("新套帐的管理员帐号为 %1, 密码是刚才输入的管理员密码, 拥有全部权限: "
                          "在套帐列表中选中该套帐, 单击 [登录套帐], 用它们登录. "
                          "其他操作员在该套帐的 文件 > 帐户权限 中添加.")
        .arg(m_adminAccount->text().trimmed());
}
