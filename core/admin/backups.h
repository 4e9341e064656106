// Backing the chosen book up into the backup folder and restoring it from one of its recorded
// backups. Every backup is recorded in the book's table TFile_Bak, from which the restore
// window lists the newest 50.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class QSqlDatabase;
class QWidget;

namespace backups {

inline constexpr int ListedBackups = 50;

struct Record
{
    qint64 id = 0;
    QString dbName;
    QString file; // the file name, without folder
    QDateTime time;
    QString user;
};

// "Norlo_" + the book's database + "_" + yyyyMMddHHmmss + ".bak"; a further backup of the
// same second ends "_2", "_3" ... before ".bak".
QString fileName(const QString &database, const QDateTime &at, int copy = 1);

// Records a backup with the next Bak_ID, taken inside the write.
void record(const QSqlDatabase &db, const QString &file, const QDateTime &at, const QString &user);
// The newest backups first.
QList<Record> latest(const QSqlDatabase &db, int count = ListedBackups);

// 备份数据库: backs the chosen book up into folder under the name for the book and that
// moment (never over an existing file), shows the outcome and records the backup. True when
// the backup was written.
bool backupChosenBook(const QString &folder, const QDateTime &at = QDateTime::currentDateTime(),
                      QWidget *parent = nullptr);

} // namespace backups
