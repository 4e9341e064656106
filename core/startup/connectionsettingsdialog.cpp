/*
 * Lets the user edit the server, login and password, starting from the session's values.
 * Confirming writes them to the local store, launches the program again and ends this process; the
 * running session is not changed. Leaving goes through reject, which ends the process or merely
 * closes the window, as the Exit value says.
 */
#include "core/startup/connectionsettingsdialog.h"

#include "core/localstore.h"
#include "core/process.h"
#include "core/session.h"
#include "core/startup/connectionform.h"
#include "platform/entertab.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

ConnectionSettingsDialog::ConnectionSettingsDialog(QWidget *parent, Exit onExit)
    : QDialog(parent), m_exit(onExit)
{
    setObjectName(QStringLiteral("F000_SQL"));
    setWindowTitle(QStringLiteral("连接 SQL SERVER 服务器"));

    ConnectionForm form(this);
    m_server = form.server;
    m_user = form.user;
    m_password = form.password;
    QPushButton *conn = form.addButton(QStringLiteral("CMD_Conn"), QStringLiteral("确  定(&O)"));
    QPushButton *exit = form.addButton(QStringLiteral("CMD_Exit"), QStringLiteral("退  出(&X)"));
    connect(conn, &QPushButton::clicked, this, &ConnectionSettingsDialog::storeAndRestart);
    connect(exit, &QPushButton::clicked, this, &ConnectionSettingsDialog::reject);

    EnterAsTab::install(this);

    const Session &s = session();
    m_user->setText(s.sqlUser);
    m_password->setText(s.sqlPassword);
    m_server->setText(s.sqlServer);
    adjustSize();
    centerOnScreen(this);
}

void ConnectionSettingsDialog::storeAndRestart()
{
    // Login and server are required, while an empty password is let through to the store.
    if (m_user->text().isEmpty()) {
        m_user->setFocus();
        msg::warn(QStringLiteral("提示：请输入SQL用户."), QStringLiteral("提示"), this);
        return;
    }
    if (m_server->text().isEmpty()) {
        m_server->setFocus();
        msg::warn(QStringLiteral("提示：请输入SQL服务器."), QStringLiteral("提示"), this);
        return;
    }
    try {
        localstore::writeServerSettings(m_server->text().trimmed(), m_user->text().trimmed(),
                                        m_password->text().trimmed());
    } catch (const std::exception &e) {
        // Nothing was stored: say so and let the user try again rather than restart for nothing.
        msg::info(QString::fromUtf8(e.what()), QStringLiteral("提示"), this);
        return;
    }
    // The new settings serve only a fresh start of the program.
    const QString program =
        QDir(paths::programFolder())
            .filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Started only after the settings are stored, since the new process may read them at once. The
    // path uses the running executable's own file name, so a renamed program starts itself again.
    startProgram(program);
    accept();
    core::endProcess(0);
}

void ConnectionSettingsDialog::reject()
{
    // The exit button, Esc and the title bar's close all arrive here; accept does not, which is
    // why storeAndRestart ends the process itself.
    QDialog::reject();
    if (m_exit == Exit::EndProcess) {
        core::endProcess(0);
    }
}
