/*
 * Adds, imports and deletes account books and changes an administrator's password, each behind a
 * sign-in. A run function builds the gate F000_Cpws, hands it the book and the relist callback,
 * and shows it; once accepted, uAdi opens the form or deletes the book. The forms pass their input
 * to the bookadmin functions, which work on the system database (T0001 holds the administrators,
 * T0009 the books) and show no messages themselves. After a change the callback reloads the
 * chooser's list.
 */
#include "core/bookadmin.h"

#include "book/book.h"
#include "core/admindialog.h"
#include "core/booklist.h"
#include "core/servertasks.h"
#include "platform/entertab.h"
#include "platform/files.h"
#include "platform/install.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/protect.h"
#include "platform/sql/engine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString Title = QStringLiteral("提示");
const QString ResultTitle = QStringLiteral("提示信息");

void showSystemDatabaseError(const QString &error, QWidget *parent)
{
    msg::error(QStringLiteral("提示:系统数据库连接出错,") + error, Title, parent);
}

// The message is modal, so the focus is set after it has closed.
void refuse(const QString &text, QLineEdit *focus, QWidget *parent)
{
    msg::error(text, Title, parent);
    focus->setFocus();
}

// The chooser's list after a change; a list that cannot be read is said, never fatal.
void relistBooks(const std::function<void()> &relist, QWidget *parent)
{
    // The callback may be unset, and calling an empty std::function throws.
    if (!relist) {
        return;
    }
    try {
        relist();
    } catch (const sql::Error &e) {
        showSystemDatabaseError(e.message(), parent);
    } catch (const std::exception &e) {
        showSystemDatabaseError(QString::fromUtf8(e.what()), parent);
    }
}

} // namespace

namespace bookadmin {

QStringList administrators()
{
    // Declared before the query, so that it is destroyed after it: the connection must outlive the
    // query that reads from it.
    book::SystemConnection cordel;
    QSqlQuery q = sql::exec(cordel.db(), QStringLiteral("SELECT T1 FROM T0001"));
    QStringList accounts;
    while (q.next()) {
        accounts.append(q.value(0).toString());
    }
    return accounts;
}

// The account is trimmed as in setAdministratorPassword, the password is compared as typed. A
// database error is thrown to the caller and is not one of the results.
Gate checkAdministrator(const QString &account, const QString &password)
{
    book::SystemConnection cordel;
    QSqlQuery q = sql::exec(cordel.db(), QStringLiteral("SELECT T2 FROM T0001 WHERE T1 = ?"),
                            {account.trimmed()});
    if (!q.next()) {
        return Gate::UnknownAccount;
    }
    return protect::passwordMatches(password, q.value(0)) ? Gate::Passed : Gate::WrongPassword;
}

// False means that no row has this account; an account is never created here.
bool setAdministratorPassword(const QString &account, const QString &password)
{
    book::SystemConnection cordel;
    return sql::exec(cordel.db(), QStringLiteral("UPDATE T0001 SET T2 = ? WHERE T1 = ?"),
                     {protect::hashPassword(password), account.trimmed()})
               .numRowsAffected() > 0;
}

// The D is put in front before the check, so that the name tested is the one addBook creates: code
// 01 is tested as D01.
bool isValidCode(const QString &code)
{
    return sql::isValidDatabaseName(QStringLiteral("D") + code);
}

// Restores the file as a new database, then lists it. The error pointer must not be null; it is
// empty after success. A code typed with spaces around 01 still gives D01, since each field is
// trimmed here and not in the form.
Added addBook(const QString &backupFile, const NewBook &b, QString *error)
{
    const QString database = QStringLiteral("D") + b.code.trimmed();
    *error = RestoreDatabase(backupFile, database, b.folder.trimmed(), 1, false);
    if (!error->isEmpty()) {
        return Added::RestoreFailed;
    }
    // Removes the restored database when it could not be listed, as no chooser would show it. Its
    // own error is swallowed, so that the caller gets the listing error, which is the cause.
    const auto dropAgain = [&] {
        try {
            sql::engine().drop(database);
        } catch (const sql::Error &) {
            // Nothing of the user's is lost: the database was made a moment ago.
        }
    };
    try {
        booklist::add(
            {QString(), database, b.name.trimmed(), b.folder.trimmed(), b.remark.trimmed()});
    } catch (const sql::Error &e) {
        *error = e.message();
        dropAgain();
        return Added::ListingFailed;
    }
    return Added::Yes;
}

// Returns an empty string on success, otherwise the text to show. The system database is refused
// in any spelling of upper and lower case, because it holds the list of all books.
QString deleteBook(const QString &database)
{
    if (database.compare(QLatin1String(book::SystemDatabase), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("系统数据库不能删除");
    }
    try {
        // The list first, so a book is never dropped while its row cannot be removed.
        book::SystemConnection cordel;
        sql::Engine &engine = sql::engine();
        // A database that is already gone is no error: the drop is skipped and the leftover row is
        // still removed.
        if (engine.exists(database)) {
            try {
                engine.drop(database);
            } catch (const sql::Error &e) {
                // Only a database in use gets its own text. The bare throw passes other errors to
                // the outer handler, which returns their message; either way the DELETE is not
                // reached.
                if (e.kind() != sql::Error::Kind::InUse) {
                    throw;
                }
                // Its operators would go on saving into nothing: the book stays, and listed.
                return QStringLiteral("该套帐正在被其他用户使用, 不能删除. "
                                      "请等他们都退出该套帐后再删除.\n") +
                       e.original();
            }
        }
        // Asked again after the drop, so that the row goes only when the database is really gone.
        if (engine.exists(database)) {
            return QStringLiteral("数据库 %1 仍然存在").arg(database);
        }
        sql::exec(cordel.db(), QStringLiteral("DELETE FROM T0009 WHERE T1 = ?"), {database});
    } catch (const sql::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace bookadmin

F000_Cpws::F000_Cpws(const QString &cmd, QWidget *parent) : QDialog(parent), m_cmd(cmd)
{
    const admin::Frame f = admin::frameDialog(this, "F000_Cpws", QStringLiteral("请输入密码"));
    m_user = new QComboBox;
    m_user->setObjectName(QStringLiteral("C_User_ID"));
    m_user->setEditable(true);
    // A typed account is used for signing in but is not added to the list.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    f.form->addRow(QStringLiteral("帐    号"), m_user);
    m_password = admin::addPasswordBox(f.form, "T_User_Password", QStringLiteral("密    码"));
    QPushButton *login = admin::addButton(f.buttons, "CMD_Login", QStringLiteral("登 录(&L)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("退 出(&X)"));
    connect(login, &QPushButton::clicked, this, &F000_Cpws::cmdLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter walks the boxes; in the password box it signs in.
    EnterAsTab::install(this)->exceptFor(m_password);
    connect(m_password, &QLineEdit::returnPressed, this, &F000_Cpws::cmdLogin);

    try {
        m_user->addItems(bookadmin::administrators());
        // Selects the last account: index 2 of three. With an empty list the index is -1, which
        // selects nothing.
        m_user->setCurrentIndex(m_user->count() - 1);
    } catch (const sql::Error &) {
        // An unreachable system database leaves the list empty; signing in says why.
    }
    m_password->setFocus();
}

// Needed for the Del command only, and before uAdi runs; the other commands do not read these
// fields.
void F000_Cpws::setBook(const QString &database, const QString &displayName)
{
    m_database = database;
    m_displayName = displayName;
}

void F000_Cpws::setRelist(std::function<void()> relist)
{
    m_relist = std::move(relist);
}

// Closes the gate only after a successful sign-in. Both accepting paths set m_account first,
// because the password form works on that account.
void F000_Cpws::cmdLogin()
{
    const QString account = m_user->currentText();
    // Comes before the table lookup, since the super user needs no row in T0001.
    if (isSuperUser(account, m_password->text())) {
        m_account = account;
        accept();
        return;
    }
    if (account.trimmed().isEmpty()) {
        msg::info(QStringLiteral("提示:请输入帐号!"), Title, this);
        m_user->setFocus();
        return;
    }
    bookadmin::Gate gate;
    try {
        gate = bookadmin::checkAdministrator(account, m_password->text());
    } catch (const sql::Error &e) {
        showSystemDatabaseError(e.message(), this);
        return;
    }
    // An unknown account and a wrong password show the same text. They differ in what is cleared:
    // the account in the first case, only the password in the second, so that the user can retype
    // just that.
    switch (gate) {
    case bookadmin::Gate::UnknownAccount:
        msg::info(QStringLiteral("提示:帐号或密码出错!"), Title, this);
        m_user->setEditText(QString());
        m_user->setFocus();
        return;
    case bookadmin::Gate::WrongPassword:
        msg::info(QStringLiteral("提示:帐号或密码出错!"), Title, this);
        m_password->clear();
        m_password->setFocus();
        return;
    case bookadmin::Gate::Passed:
        m_account = account;
        accept();
        return;
    }
}

// Runs after the gate has closed, so the forms get the gate's parent as owner and not the hidden
// gate. A command other than these four does nothing.
void F000_Cpws::uAdi()
{
    QWidget *owner = parentWidget();
    if (m_cmd == QLatin1String("Add")) {
        F000_AllSql_Add form(m_relist, owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("In")) {
        F000_AllSql_In form(m_relist, owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("Pw")) {
        F000_AdminPw form(m_account.trimmed(), owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("Del")) {
        deleteBook();
    }
}

void F000_Cpws::deleteBook()
{
    if (!msg::ask(QStringLiteral("确认要删除套帐") + m_displayName + QStringLiteral("吗?"),
                  QStringLiteral("Norlo进销存管理系统"), msg::Icon::Question, parentWidget())) {
        return;
    }
    const QString error = bookadmin::deleteBook(m_database);
    if (!error.isEmpty()) {
        msg::warn(QStringLiteral("提示:套帐删除失败,") + error, Title, parentWidget());
    }
    // Runs after a failure too, so that the list shows what the system database holds now.
    relistBooks(m_relist, parentWidget());
}

// Builds the rows shared by the new-book and import forms; m_form is kept so that a derived form
// can append its own.
BookForm::BookForm(const char *name, const QString &caption, std::function<void()> relist,
                   QWidget *parent)
    : QDialog(parent), m_relist(std::move(relist))
{
    const admin::Frame f = admin::frameDialog(this, name, caption);
    m_form = f.form;
    auto *titleLine = new QLabel(QStringLiteral("请输入套帐基本信息,并且单击 [确  定] 继续。"));
    m_form->addRow(titleLine);
    m_code = admin::addTextBox(m_form, "T_Database_ID", QStringLiteral("套帐代号"));
    m_name = admin::addTextBox(m_form, "T_Database_Name", QStringLiteral("套帐名称"));
    QPushButton *folderButton = nullptr;
    m_path = admin::addPathBox(m_form, "T_Database_Path", QStringLiteral("存储路径"), "CMD_SAVE",
                               &folderButton);
    m_remark = admin::addTextBox(m_form, "T_Database_Remark", QStringLiteral("描    述"));
    QPushButton *ok = admin::addButton(f.buttons, "CMD_EDIT", QStringLiteral("确  定(&O)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("取  消(&X)"));
    connect(folderButton, &QPushButton::clicked, this, &BookForm::chooseFolder);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK does not close the form by itself: a refused check leaves it open with the input kept,
    // and createFrom closes it. Both calls are virtual, so the import form's own check runs here.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (uCheckOK()) {
            uAddRs();
        }
    });
    EnterAsTab::install(this);
    resize(460, sizeHint().height());
}

void BookForm::chooseFolder()
{
    QString folder = BrowseForFolder(this, QStringLiteral("请选择保存目录"));
    // An empty result leaves the path already in the box unchanged.
    if (folder.isEmpty()) {
        msg::warn(QStringLiteral("提示:文件夹不能为空!"), Title, this);
        return;
    }
    m_path->setText(WithTrailingBackslash(folder));
}

// Checks the boxes from top to bottom and stops at the first refusal, so one message appears and
// the focus lands on its box. Spaces alone count as empty.
bool BookForm::uCheckOK()
{
    if (m_code->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("提示:套帐代号不能为空."), m_code, this);
        return false;
    }
    // Comes after the empty check, so that a blank code is told apart from one with forbidden
    // characters.
    if (!bookadmin::isValidCode(m_code->text().trimmed())) {
        refuse(QStringLiteral("提示:套帐代号只能由字母、数字和下划线组成."), m_code, this);
        return false;
    }
    if (m_name->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("提示:套帐名称不能为空."), m_name, this);
        return false;
    }
    if (m_path->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("提示:存储路径不能为空."), m_path, this);
        return false;
    }
    return true;
}

// An empty success text marks the new-book form, which shows no second message; it also selects
// the icon of a failed restore, a warning there and an information icon for the import.
void BookForm::createFrom(const QString &backupFile, const QString &failure, const QString &success)
{
    const bookadmin::NewBook book{m_code->text(), m_name->text(), m_path->text(), m_remark->text()};
    QString error;
    switch (bookadmin::addBook(backupFile, book, &error)) {
    case bookadmin::Added::RestoreFailed:
        msg::show(failure, ResultTitle,
                  success.isEmpty() ? msg::Icon::Warning : msg::Icon::Information, msg::Ok,
                  msg::NoButton, this);
        break;
    case bookadmin::Added::ListingFailed:
        showSystemDatabaseError(error, this);
        break;
    case bookadmin::Added::Yes:
        msg::warn(QStringLiteral("提示:套帐成功添加!."), Title, this);
        if (!success.isEmpty()) {
            msg::info(success, ResultTitle, this);
        }
        break;
    }
    // Reached by each of the three outcomes: the list is reloaded while this form can still own an
    // error message, then the form closes.
    relistBooks(m_relist, this);
    accept();
}

F000_AllSql_Add::F000_AllSql_Add(std::function<void()> relist, QWidget *parent)
    : BookForm("F000_AllSql_Add", QStringLiteral("建立套帐"), std::move(relist), parent)
{
}

void F000_AllSql_Add::uAddRs()
{
    // A new book is the empty template from the program folder, restored under the new name;
    // creating and importing differ only in the file and the texts.
    createFrom(paths::programFile(QLatin1String(book::EmptyBookTemplate)),
               QStringLiteral("套帐建立失败!"), QString());
}

F000_AllSql_In::F000_AllSql_In(std::function<void()> relist, QWidget *parent)
    : BookForm("F000_AllSql_In", QStringLiteral("引入套帐"), std::move(relist), parent)
{
    QPushButton *fileButton = nullptr;
    m_file = admin::addPathBox(m_form, "T_Database_In", QStringLiteral("引入文件"), "CMD_IN",
                               &fileButton);
    auto *spare = new QPushButton(QStringLiteral("..."));
    spare->setObjectName(QStringLiteral("MyButton1")); // has no action
    spare->setAutoDefault(false);
    spare->hide();
    m_form->addRow(spare);
    connect(fileButton, &QPushButton::clicked, this, [this] {
        // An empty result empties the box, which uCheckOK then refuses.
        m_file->setText(BrowseForOpenFile(this, QStringLiteral("引入套帐"),
                                          QStringLiteral("备份文件 (*.bak)")));
    });
}

// Checks its own box first, then the shared ones, so a missing file is reported before a missing
// code.
bool F000_AllSql_In::uCheckOK()
{
    if (m_file->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("提示:请输入引入文件."), m_file, this);
        return false;
    }
    return BookForm::uCheckOK();
}

void F000_AllSql_In::uAddRs()
{
    createFrom(m_file->text().trimmed(), QStringLiteral("套帐引入失败!"),
               QStringLiteral("套帐引入成功!"));
}

F000_AdminPw::F000_AdminPw(const QString &account, QWidget *parent)
    : NewPasswordDialog("F000_AdminPw", QStringLiteral("修改套帐管理员密码"),
                        QStringLiteral("退  出(&X)"), parent),
      m_account(account)
{
    // Has no action; stands apart from OK and cancel.
    QPushButton *add = admin::addButton(m_frame.buttons, "CMD_ADD", QStringLiteral("新  增(&A)"));
    // The button was appended behind the others. Index 0 puts it in front of the stretch made by
    // frameDialog, so it stands at the left while OK and cancel stay at the right.
    m_frame.buttons->removeWidget(add);
    m_frame.buttons->insertWidget(0, add);
}

// Each false return has shown its own message; the base dialog then leaves out the success text
// and stays open.
bool F000_AdminPw::storePassword(const QString &password)
{
    try {
        if (!bookadmin::setAdministratorPassword(m_account, password)) {
            // The built-in super user passes the gate without a row: its password is a
            // setting of the installation.
            msg::error(QStringLiteral("提示:该帐号不是套帐管理员,密码不能在此修改!"), Title, this);
            return false;
        }
    } catch (const sql::Error &e) {
        showSystemDatabaseError(e.message(), this);
        return false;
    }
    return true;
}

namespace core {
namespace {

// Takes the gate by reference because uAdi needs what the sign-in left in it, above all the
// account. A cancelled gate does nothing more.
void runGate(F000_Cpws &gate)
{
    if (msg::exec(&gate) == QDialog::Accepted) {
        gate.uAdi();
    }
}

} // namespace

void runAddBook(QWidget *chooser, std::function<void()> relist)
{
    F000_Cpws gate(QStringLiteral("Add"), chooser);
    // Set before the gate is shown, because runGate goes straight on to uAdi, which hands the
    // callback to the form.
    gate.setRelist(std::move(relist));
    runGate(gate);
}

void runImportBook(QWidget *chooser, std::function<void()> relist)
{
    F000_Cpws gate(QStringLiteral("In"), chooser);
    gate.setRelist(std::move(relist));
    runGate(gate);
}

void runDeleteBook(QWidget *chooser, const QString &database, const QString &displayName,
                   std::function<void()> relist)
{
    // Asked before the gate opens, so that nobody signs in only to learn that no book is selected.
    if (database.trimmed().isEmpty()) {
        msg::info(QStringLiteral("请选择套帐!"), Title, chooser);
        return;
    }
    F000_Cpws gate(QStringLiteral("Del"), chooser);
    gate.setBook(database.trimmed(), displayName);
    gate.setRelist(std::move(relist));
    runGate(gate);
}

void runAdminPassword(QWidget *chooser)
{
    // Gets no relist callback: a changed password leaves the list of books as it is, and the Pw
    // branch of uAdi does not use one.
    F000_Cpws gate(QStringLiteral("Pw"), chooser);
    runGate(gate);
}

} // namespace core
