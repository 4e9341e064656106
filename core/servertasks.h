// Tasks that work on the database server rather than inside one book: its state, the
// program's login, backing a database up and restoring one. Each uses the current engine.
#pragma once

#include <QString>

// The server can be used (on the embedded engine: its data folder is usable).
bool isSqlServiceRunning();

// Makes sure the program's login (installation settings) exists and stores the login and its
// password, protected, in the local store's table 0000. Throws sql::Error.
void ensureProgramLogin();

// Writes a backup of the database into file (the file then holds this backup alone, whatever
// append says). Returns an empty text, or the error's description.
QString backupDatabase(const QString &file, const QString &database, bool append);

// Restores the backup in file as database, into folder (empty: the server's default place).
// Returns an empty text, "数据库已经存在!" when the database exists and replace is false, or
// the error's description. A restore over the chosen book reopens MainConnection and brings
// the restored book up to date.
QString restoreDatabase(const QString &file, const QString &database, const QString &folder,
                        int fileNumber, bool replace);
