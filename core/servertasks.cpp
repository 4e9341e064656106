#include "core/servertasks.h"

#include "book/book.h"
#include "core/localstore.h"
#include "core/session.h"
#include "platform/ini.h"
#include "platform/install.h"
#include "platform/protect.h"
#include "platform/sql/engine.h"

bool isSqlServiceRunning()
{
    return sql::engine().isServiceRunning();
}

namespace {

// system.ini, section SYSTEM: the server whose login was made by this computer and whose
// password has not yet been shown to the administrator, in angle brackets (the empty setting
// too).
const QString SystemSection = QStringLiteral("SYSTEM");
const QString NoticeKey = QStringLiteral("LoginNotice");

QString noticeMark(const QString &server)
{
    return u'<' + server + u'>';
}

QString requiredProgramLogin()
{
    const QString login = programLogin().trimmed();
    if (login.isEmpty()) {
        throw sql::Error(QStringLiteral("安装设置文件 %1 的 [Install] 中没有 ProgramLogin "
                                        "(本程序的数据库登录名), 请检查程序的安装.")
                             .arg(installIniPath()));
    }
    return login;
}

QString serverText(const QString &server)
{
    return server.trimmed().isEmpty() ? QStringLiteral("本机") : server.trimmed();
}

} // namespace

ProgramLoginNotice ensureProgramLogin()
{
    sql::Engine &engine = sql::engine();
    const QString login = requiredProgramLogin();
    const auto stored = localstore::connectionSettings();
    if (!engine.hasLogins()) {
        QString password;
        try {
            password = programPassword();
        } catch (const protect::Error &e) {
            throw sql::Error(e.text());
        }
        localstore::writeProgramLogin(login, password);
        return {};
    }
    if (!stored) {
        throw sql::Error(QStringLiteral("本地设置表 0000 中没有记录"));
    }
    const QString server = stored->server.trimmed();
    if (!stored->user.trimmed().isEmpty() &&
        engine.loginWorks(stored->user.trimmed(), stored->password)) {
        // Made by this computer and not yet shown (the program stopped before it was).
        if (readIniValue(SystemSection, NoticeKey, iniPath()) == noticeMark(server)) {
            return {server, stored->user.trimmed(), stored->password};
        }
        return {};
    }
    const QString typeIt = QStringLiteral(
        "请在连接窗口的\"帐    号\"中输入 %1, 在\"登录密码\"中输入它的密码 (第一台设置这个服务器"
        "的电脑显示过这个密码, 也可以向管理员索取), 然后按确定.");
    bool exists = false;
    try {
        exists = engine.loginExists(login);
    } catch (const sql::Error &e) {
        if (e.kind() != sql::Error::Kind::LoginRefused) {
            throw;
        }
        throw sql::Error(
            QStringLiteral("本机没有服务器 %1 上本程序登录 %2 的密码, 也不能以服务器管理员的身份"
                           "连接它来建立这个登录.\n如果这个服务器已经由其他电脑设置好, ")
                    .arg(serverText(server), login) +
                typeIt.arg(login) +
                QStringLiteral("\n如果这是第一次使用这个服务器, 请服务器管理员在本机的密码文件 "
                               "(~/.pgpass) 中提供管理员的密码, 然后重新启动本程序.\n") +
                e.original(),
            sql::Error::Kind::LoginRefused);
    }
    if (exists) {
        throw sql::Error(
            QStringLiteral("服务器 %1 上已经有本程序的登录 %2, 本机还没有它的正确密码.\n")
                    .arg(serverText(server), login) +
                typeIt.arg(login),
            sql::Error::Kind::LoginRefused);
    }
    // The first set-up of this server: a password of its own, kept only protected on this
    // computer and shown once to the administrator, who types it on the others.
    const QString password = protect::randomPassword();
    localstore::writeProgramLogin(login, password);
    writeIniValue(SystemSection, NoticeKey, noticeMark(server), iniPath());
    sql::reachedStep(QStringLiteral("login stored"));
    engine.createLogin(login, password);
    sql::reachedStep(QStringLiteral("login created"));
    return {server, login, password};
}

void programLoginNoticeShown()
{
    writeIniValue(SystemSection, NoticeKey, QString(), iniPath());
}

QString backupDatabase(const QString &file, const QString &database, bool)
{
    try {
        book::backupDatabase(sql::engine(), database, file, true);
    } catch (const sql::Error &e) {
        return e.message();
    }
    return {};
}

QString restoreDatabase(const QString &file, const QString &database, const QString &folder,
                        int fileNumber, bool replace,
                        const std::function<void(const QString &database)> &list,
                        const std::function<void(const QSqlDatabase &db)> &prepare,
                        const std::function<void(int done, int steps, double within)> &progress)
{
    try {
        if (fileNumber != 1) {
            return QStringLiteral("备份文件中没有第 %1 个备份").arg(fileNumber);
        }
        sql::Engine &engine = sql::engine();
        if (!replace && engine.exists(database)) {
            return QStringLiteral("数据库已经存在!");
        }
        try {
            book::restoreBackup(engine, file, database, folder, replace, list, prepare, progress);
        } catch (const sql::Error &e) {
            // Made meanwhile by another administrator.
            if (e.kind() == sql::Error::Kind::Exists && !replace && engine.exists(database)) {
                return QStringLiteral("数据库已经存在!");
            }
            throw;
        }
        // The engine reopened the connections to the restored database; the chosen book may
        // come from an older build. This program restored it, and goes on in it: its windows
        // are told (refreshOpenLists), unlike another program's, which sign in again.
        const QSqlDatabase main = sql::mainConnection();
        if (main.isOpen() &&
            database.compare(session().currentDatabase, Qt::CaseInsensitive) == 0) {
            sql::holdBook(main);
            book::migrate(main, book::Schema::Book);
        }
    } catch (const sql::Error &e) {
        return e.message();
    }
    return {};
}
