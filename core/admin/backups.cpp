#include "core/admin/backups.h"

#include "book/book.h"
#include "core/admin/dialogframe.h"
#include "core/numbering.h"
#include "core/servertasks.h"
#include "core/session.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/privatefiles.h"
#include "platform/sql/engine.h"
#include "platform/sql/sql.h"

#include <QDir>

namespace backups {

QString fileName(const QString &database, const QDateTime &at, int copy)
{
    return QStringLiteral("Norlo_") + database + u'_' +
           at.toString(QStringLiteral("yyyyMMddHHmmss")) +
           (copy > 1 ? QStringLiteral("_%1").arg(copy) : QString()) + QStringLiteral(".bak");
}

void record(const QSqlDatabase &db, const QString &file, const QDateTime &at, const QString &user)
{
    sql::Transaction transaction(db);
    const qint64 id = nextId(db, QStringLiteral("TFile_Bak"), QStringLiteral("Bak_ID"));
    sql::exec(db,
              QStringLiteral("INSERT INTO TFile_Bak (Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                             "Bak_user) VALUES (?, ?, ?, ?, ?)"),
              {id, QStringLiteral("Norlo_DB"), file, at, user});
    transaction.commit();
}

QList<Record> latest(const QSqlDatabase &db, int count)
{
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("SELECT Bak_ID, Bak_DBName, Bak_DBpath, Bak_time, "
                                           "Bak_user FROM TFile_Bak "
                                           "ORDER BY Bak_time DESC, Bak_ID DESC LIMIT ?"),
                            {count});
    QList<Record> records;
    while (q.next()) {
        records.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        sql::dateTime(q.value(3)), q.value(4).toString()});
    }
    return records;
}

bool backupChosenBook(const QString &folder, const QDateTime &at, QWidget *parent)
{
    // Whole seconds: the name and the record tell the same moment.
    const QDateTime time = at.addMSecs(-at.time().msec());
    const QString database = session().currentDatabase;
    privatefiles::makeFolder(folder); // a failure shows as the backup's own error
    // The name tells the book; a backup never replaces another one (of this book a moment ago,
    // or of another book in the shared folder).
    QString name;
    QString error;
    for (int copy = 1; copy <= 100; ++copy) {
        name = fileName(database, time, copy);
        try {
            book::backupDatabase(sql::engine(), database, QDir(folder).filePath(name), false);
            error.clear();
            break;
        } catch (const sql::Error &e) {
            error = e.message();
            if (e.kind() != sql::Error::Kind::Exists) {
                break;
            }
        }
    }
    if (!error.isEmpty()) {
        msg::warn(QStringLiteral("提示：数据库备份失败.") + error, admin::MessageTitle, parent);
        return false;
    }
    // Where it went, which no dialog asked: the folder of the settings (BackupFolder).
    msg::warn(QStringLiteral("提示：备份文件名") + name + QStringLiteral(", 数据库备份成功.\n") +
                  QStringLiteral("备份文件保存在: ") +
                  QDir::toNativeSeparators(QDir(folder).absoluteFilePath(name)),
              admin::MessageTitle, parent);
    try {
        record(sql::mainConnection(), name, time, session().currentUserName);
    } catch (const sql::Error &e) {
        // The backup file is written; only its entry in the list of backups is missing.
        msg::error(QStringLiteral("提示：备份文件已写好,但备份记录没有保存,还原时它不会列出。\n") +
                       msg::databaseFailure(e, msg::Doing::Saving),
                   admin::MessageTitle, parent);
    }
    return true;
}

} // namespace backups
