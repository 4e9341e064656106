// 还原数据库 (File_Restoredatabase): the recorded backups of the chosen book; OK restores the
// current row's file from the backup folder over the book.
#pragma once

#include <QDialog>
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
    QString m_folder;
    Grid *m_fg;
};
