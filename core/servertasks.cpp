#include "core/servertasks.h"

#include "book/book.h"
#include "core/localstore.h"
#include "core/session.h"
#include "platform/install.h"
#include "platform/protect.h"
#include "platform/sql/engine.h"

bool isSqlServiceRunning()
{
    return sql::engine().isServiceRunning();
}

void ensureProgramLogin()
{
    QString password;
    try {
        password = programPassword();
    } catch (const protect::Error &e) {
        throw sql::Error(e.text());
    }
    const QString login = programLogin();
    if (sql::engine().ensureProgramLogin(login, password)) {
        localstore::writeProgramLogin(login, password);
    }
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
                        int fileNumber, bool replace)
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
            book::restoreBackup(engine, file, database, folder, replace);
        } catch (const sql::Error &e) {
            // Made meanwhile by another administrator.
            if (e.kind() == sql::Error::Kind::Exists && !replace && engine.exists(database)) {
                return QStringLiteral("数据库已经存在!");
            }
            throw;
        }
        // The engine reopened the connections to the restored database; the chosen book may
        // come from an older build.
        const QSqlDatabase main = sql::mainConnection();
        if (main.isOpen() &&
            database.compare(session().currentDatabase, Qt::CaseInsensitive) == 0) {
            book::migrate(main, book::Schema::Book);
        }
    } catch (const sql::Error &e) {
        return e.message();
    }
    return {};
}
