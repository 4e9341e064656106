// 还原数据库 (File_Restoredatabase): the recorded backups of the chosen book; OK restores the
// current row's file from the backup folder over the book. A backup whose file is not in this
// computer's backup folder (made on another computer of the same server) says so in the list,
// and OK says where it was made instead of failing.
#pragma once

#include "core/admin/backups.h"

#include <QDialog>
#include <QList>
#include <QString>

class Grid;

class RestoreDatabaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RestoreDatabaseDialog(const QString &backupFolder, QWidget *parent = nullptr);

    void listBackups();
    void restoreChosenBackup();

private:
    QString fileOf(const backups::Record &record) const;

    QString m_folder;
    Grid *m_fg;
    QList<backups::Record> m_records; // the grid's rows, in order
};
