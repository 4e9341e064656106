// The account-book chooser's administration: the administrator gate, creating a book from
// the empty template, importing one from a backup file, deleting one and changing an
// administrator's password. Administrators are rows of T0001 of the system database (and the
// installation's built-in super user), independent of the operators of the books.
#pragma once

#include "core/admindialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace bookadmin {

enum class Gate { Passed, UnknownAccount, WrongPassword };

// The accounts of T0001 in the order read. Throws sql::Error.
QStringList administrators();
// The T0001 row of the account (trimmed) and its password by the password rule. Throws
// sql::Error.
Gate checkAdministrator(const QString &account, const QString &password);
// Stores the password hashed; false when the account has no T0001 row. Throws sql::Error.
bool setAdministratorPassword(const QString &account, const QString &password);

// "D" + the code makes a database name: letters, digits and underscore.
bool isValidCode(const QString &code);

struct NewBook
{
    QString code;   // the database is "D" + code
    QString name;   // display name
    QString folder; // where the book's file goes
    QString remark;
};

enum class Added { Yes, RestoreFailed, ListingFailed };

// Restores the backup as a new book ("D" + code, never over an existing database) and lists
// it in T0009. A backup that is no account book is refused before the book is made; the
// restored book is dropped again when it cannot be listed. The error's description goes into
// *error.
Added addBook(const QString &backupFile, const NewBook &book, QString *error);

// Drops the book's database and, once it is gone, its T0009 rows. Returns an empty text or the
// error's description (the rows then stay).
QString deleteBook(const QString &database);

} // namespace bookadmin

// 请输入密码: the administrator gate in front of each administration button of the chooser.
class F000_Cpws : public QDialog
{
    Q_OBJECT
public:
    // cmd: "Add", "Del", "In" or "Pw".
    explicit F000_Cpws(const QString &cmd, QWidget *parent = nullptr);

    QString Get_Cmd() const { return m_cmd; }
    // The chooser's row the deletion acts on (Get_RsID): its database and display name.
    void setBook(const QString &database, const QString &displayName);
    // Re-lists the chooser's books after a change to the list.
    void setRelist(std::function<void()> relist);

    // CMD_Login: passes the gate (and closes it) or refuses.
    void cmdLogin();
    // The task of Get_Cmd, run once the gate is passed and closed.
    void uAdi();

private:
    void deleteBook();

    QString m_cmd;
    QString m_database;
    QString m_displayName;
    QString m_account; // the account that passed
    std::function<void()> m_relist;
    QComboBox *m_user;
    QLineEdit *m_password;
};

// The boxes and buttons creation and import share.
class BookForm : public QDialog
{
    Q_OBJECT
public:
    // The checks of the boxes, in order; true when every one passes.
    virtual bool uCheckOK();
    // Restores the form's backup as the typed book (OK, once the checks pass).
    virtual void uAddRs() = 0;

protected:
    BookForm(const char *name, const QString &caption, std::function<void()> relist,
             QWidget *parent);
    // Restores the backup as the typed book and shows the outcome; then re-lists and closes.
    void createFrom(const QString &backupFile, const QString &failure, const QString &success);

    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_path;
    QLineEdit *m_remark;
    QFormLayout *m_form;

private:
    void chooseFolder();
    std::function<void()> m_relist;
};

// 建立套帐: a new book restored from the empty template.
class F000_AllSql_Add : public BookForm
{
    Q_OBJECT
public:
    explicit F000_AllSql_Add(std::function<void()> relist = {}, QWidget *parent = nullptr);
    void uAddRs() override;
};

// 引入套帐: a book restored from a backup file.
class F000_AllSql_In : public BookForm
{
    Q_OBJECT
public:
    explicit F000_AllSql_In(std::function<void()> relist = {}, QWidget *parent = nullptr);
    bool uCheckOK() override;
    void uAddRs() override;

private:
    QLineEdit *m_file;
};

// 修改套帐管理员密码: a new password for the administrator that passed the gate.
class F000_AdminPw : public admin::NewPasswordDialog
{
    Q_OBJECT
public:
    // account: the trimmed account that passed the gate (Get_Cmd).
    explicit F000_AdminPw(const QString &account, QWidget *parent = nullptr);

protected:
    bool storePassword(const QString &password) override;

private:
    QString m_account;
};

namespace core {
// The chooser's administration buttons; each opens the gate first. relist re-fills the
// chooser's list of books (its uShowRs).
void runAddBook(QWidget *chooser, std::function<void()> relist);
void runImportBook(QWidget *chooser, std::function<void()> relist);
void runDeleteBook(QWidget *chooser, const QString &database, const QString &displayName,
                   std::function<void()> relist);
void runAdminPassword(QWidget *chooser);
} // namespace core
