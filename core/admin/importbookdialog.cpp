/*
 * Restores an account book from a backup file whose path is typed or browsed for. checkInput()
 * wants a path before it lets the base dialog check the rest, and createBook() hands that path to
 * createFrom() of the base. signInNote() then opens a connection to the named database and lists
 * the accounts that can sign in, so the note depends on what the backup itself contained.
 */
#include "core/admin/importbookdialog.h"

#include "core/admin/dialogframe.h"
#include "core/admin/operators.h"
#include "platform/files.h"
#include "platform/sql/sql.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

ImportBookDialog::ImportBookDialog(std::function<void()> relist, QWidget *parent)
    : BookDialog("F000_AllSql_In", QStringLiteral("引入套帐"), std::move(relist), parent)
{
    QPushButton *fileButton = nullptr;
    m_file = admin::addPathBox(m_form, "T_Database_In", QStringLiteral("引入文件"), "CMD_IN",
                               &fileButton);
    addedBelow(m_file);
    addedBelow(fileButton);
    auto *spare = new QPushButton(QStringLiteral("..."));
    spare->setObjectName(QStringLiteral("MyButton1")); // has no action
    spare->setAutoDefault(false);
    spare->hide();
    m_form->addRow(spare);
    connect(fileButton, &QPushButton::clicked, this, [this] {
        m_file->setText(browseForOpenFile(this, QStringLiteral("引入套帐"),
                                          QStringLiteral("备份文件 (*.bak)")));
    });
}

bool ImportBookDialog::checkInput()
{
    // A path of blanks counts as empty, and createBook() trims the same way, so the text tested
    // here is the text used there.
    if (m_file->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:请输入引入文件."), m_file, this);
        return false;
    }
    return BookDialog::checkInput();
}

void ImportBookDialog::createBook()
{
    createFrom(m_file->text().trimmed(), QStringLiteral("套帐引入失败!"),
               QStringLiteral("套帐引入成功!"), true);
}

QString ImportBookDialog::signInNote(const QString &database) const
{
    // The book brings its operators (and their passwords) from where it was made.
    QStringList accounts;
    try {
        sql::ScopedConnection book(database);
        for (const operators::Operator &op : operators::list(book.db())) {
            // Disabled operators are left out, as the note tells the user which accounts to sign
            // in with.
            if (!op.disabled) {
                accounts.append(op.account);
            }
        }
    } catch (const sql::Error &) {
        // A book that cannot be read costs only the account names: the error ends here and a
        // general note is returned instead.
        return QStringLiteral("引入的套帐保留它原有的操作员: 请用其中的帐号和密码登录.");
    }
    if (accounts.isEmpty()) {
        return QStringLiteral("引入的套帐没有可用的操作员: 只有本程序安装时设定的内置超级用户"
                              "能登录它, 登录后在 文件 > 帐户权限 中添加操作员.");
    }
    return QStringLiteral("引入的套帐保留它原有的操作员, 密码也是原来的: 请用其中的帐号和它的密码"
                          "登录 (%1).")
        .arg(accounts.join(QStringLiteral("、")));
}
