// 请输入密码 (F000_Cpws): the administrators' gate in front of each administration button of the
// account-book chooser, and the tasks behind it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;

class AdministratorGateDialog : public QDialog
{
    Q_OBJECT
public:
    // cmd: "Add", "Del", "In" or "Pw".
    explicit AdministratorGateDialog(const QString &cmd, QWidget *parent = nullptr);

    QString command() const { return m_cmd; }
    // The chooser's row the deletion acts on: its database and display name.
    void setBook(const QString &database, const QString &displayName);
    // Re-lists the chooser's books after a change to the list.
    void setRelist(std::function<void()> relist);

    // CMD_Login: passes the gate (and closes it) or refuses.
    void passGate();
    // The task of the command, run once the gate is passed and closed.
    void runTask();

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

namespace core {
// The chooser's administration buttons; each opens the gate first. relist re-fills the
// chooser's list of books (its listBooks).
void runAddBook(QWidget *chooser, std::function<void()> relist);
void runImportBook(QWidget *chooser, std::function<void()> relist);
void runDeleteBook(QWidget *chooser, const QString &database, const QString &displayName,
                   std::function<void()> relist);
void runAdminPassword(QWidget *chooser);
} // namespace core
