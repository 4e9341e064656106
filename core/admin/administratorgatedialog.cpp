/*
 * Asks for an administrator's account and password, then runs one of four tasks chosen by a
 * command string. The functions at the end build the gate, hand it what the task needs and pass it
 * to runGate, which starts runTask only if passGate accepted the dialog. The book and the relist
 * callback must therefore be set before runGate. The account that passed is kept in m_account for
 * the password task.
 */
#include "core/admin/administratorgatedialog.h"

#include "core/admin/administratorpassworddialog.h"
#include "core/admin/bookadmin.h"
#include "core/admin/dialogframe.h"
#include "core/admin/importbookdialog.h"
#include "core/admin/newbookdialog.h"
#include "platform/entertab.h"
#include "platform/install.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

AdministratorGateDialog::AdministratorGateDialog(const QString &cmd, QWidget *parent)
    : QDialog(parent), m_cmd(cmd)
{
    const admin::Frame f = admin::frameDialog(this, "F000_Cpws", QStringLiteral("请输入密码"));
    m_user = new QComboBox;
    m_user->setObjectName(QStringLiteral("C_User_ID"));
    m_user->setEditable(true);
    // A typed account can be used for signing in without being added to the list.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    f.form->addRow(QStringLiteral("帐    号"), m_user);
    m_password = admin::addPasswordBox(f.form, "T_User_Password", QStringLiteral("密    码"));
    QPushButton *login = admin::addButton(f.buttons, "CMD_Login", QStringLiteral("登 录(&L)"));
    QPushButton *cancel = admin::addButton(f.buttons, "CMD_CANCEL", QStringLiteral("退 出(&X)"));
    connect(login, &QPushButton::clicked, this, &AdministratorGateDialog::passGate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter walks the boxes; in the password box it signs in.
    EnterAsTab::install(this)->exceptFor(m_password);
    connect(m_password, &QLineEdit::returnPressed, this, &AdministratorGateDialog::passGate);

    try {
        m_user->addItems(bookadmin::administrators());
        // Preselects the last administrator: index 2 of three names. An empty list gives -1, which
        // Qt takes as no selection.
        m_user->setCurrentIndex(m_user->count() - 1);
    } catch (const sql::Error &) {
        // An unreachable system database leaves the list empty; signing in says why.
    }
    m_password->setFocus();
}

void AdministratorGateDialog::setBook(const QString &database, const QString &displayName)
{
    m_database = database;
    m_displayName = displayName;
}

void AdministratorGateDialog::setRelist(std::function<void()> relist)
{
    m_relist = std::move(relist);
}

// Each refusal returns with the dialog still open, so the user can try again; only accept() lets
// the task run.
void AdministratorGateDialog::passGate()
{
    const QString account = m_user->currentText();
    // Tested before the account is looked up, so this way in does not depend on checkAdministrator
    // succeeding.
    if (isSuperUser(account, m_password->text())) {
        m_account = account;
        accept();
        return;
    }
    if (account.trimmed().isEmpty()) {
        msg::info(QStringLiteral("提示:请输入帐号!"), admin::MessageTitle, this);
        m_user->setFocus();
        return;
    }
    // Left unset until the call returns; the catch block leaves the method, so the switch never
    // reads it without a value.
    bookadmin::Gate gate;
    try {
        gate = bookadmin::checkAdministrator(account, m_password->text());
    } catch (const sql::Error &e) {
        admin::showSystemDatabaseError(e.message(), this);
        return;
    }
    switch (gate) {
    // Both refusals show the same text and differ only in the box they empty: the account here,
    // the password below.
    case bookadmin::Gate::UnknownAccount:
        msg::info(QStringLiteral("提示:帐号或密码出错!"), admin::MessageTitle, this);
        m_user->setEditText(QString());
        m_user->setFocus();
        return;
    case bookadmin::Gate::WrongPassword:
        msg::info(QStringLiteral("提示:帐号或密码出错!"), admin::MessageTitle, this);
        m_password->clear();
        m_password->setFocus();
        return;
    case bookadmin::Gate::Passed:
        m_account = account;
        accept();
        return;
    }
}

// The gate is already closed by now, so the forms and messages belong to its parent, the chooser.
// A command other than the four does nothing.
void AdministratorGateDialog::runTask()
{
    QWidget *owner = parentWidget();
    if (m_cmd == QLatin1String("Add")) {
        NewBookDialog form(m_relist, owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("In")) {
        ImportBookDialog form(m_relist, owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("Pw")) {
        // m_account holds the text as entered, and the password dialog expects it trimmed.
        AdministratorPasswordDialog form(m_account.trimmed(), owner);
        msg::exec(&form);
    } else if (m_cmd == QLatin1String("Del")) {
        deleteBook();
    }
}

// Returns without relisting when the user declines. After an attempt the list is refreshed even if
// the deletion failed; an empty error text means success.
void AdministratorGateDialog::deleteBook()
{
    if (!msg::ask(QStringLiteral("确认要删除套帐") + m_displayName + QStringLiteral("吗?"),
                  QStringLiteral("Norlo进销存管理系统"), msg::Icon::Question, parentWidget(),
                  msg::No)) {
        return;
    }
    const QString error = bookadmin::deleteBook(m_database);
    if (!error.isEmpty()) {
        msg::warn(QStringLiteral("提示:套帐删除失败,") + error, admin::MessageTitle,
                  parentWidget());
    }
    admin::relistBooks(m_relist, parentWidget());
}

namespace core {
namespace {

// The task starts after exec has returned. The gate is a local of the caller and outlives the
// task, so the members that runTask reads stay valid.
void runGate(AdministratorGateDialog &gate)
{
    if (msg::exec(&gate) == QDialog::Accepted) {
        gate.runTask();
    }
}

} // namespace

void runAddBook(QWidget *chooser, std::function<void()> relist)
{
    AdministratorGateDialog gate(QStringLiteral("Add"), chooser);
    gate.setRelist(std::move(relist));
    runGate(gate);
}

void runImportBook(QWidget *chooser, std::function<void()> relist)
{
    AdministratorGateDialog gate(QStringLiteral("In"), chooser);
    gate.setRelist(std::move(relist));
    runGate(gate);
}

void runDeleteBook(QWidget *chooser, const QString &database, const QString &displayName,
                   std::function<void()> relist)
{
    // Refused before the gate opens, so no password is asked for when no book is chosen; a name of
    // blanks counts as none.
    if (database.trimmed().isEmpty()) {
        msg::info(QStringLiteral("请选择套帐!"), admin::MessageTitle, chooser);
        return;
    }
    AdministratorGateDialog gate(QStringLiteral("Del"), chooser);
    gate.setBook(database.trimmed(), displayName);
    gate.setRelist(std::move(relist));
    runGate(gate);
}

// Sets no relist callback, since the "Pw" task does not use one.
void runAdminPassword(QWidget *chooser)
{
    AdministratorGateDialog gate(QStringLiteral("Pw"), chooser);
    runGate(gate);
}

} // namespace core
