// Tasks that work on the database server rather than inside one book: its state, the
// program's login, backing a database up and restoring one. Each uses the current engine.
#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

// The server can be used (on the embedded engine: its data folder is usable).
bool isSqlServiceRunning();

// What the administrator must be shown once after the program's login was made on a server:
// the password the other computers type into the connection window.
struct ProgramLoginNotice
{
    QString server;
    QString login;
    QString password; // empty: nothing to show
};

// Makes sure this computer signs in to the server of its settings as the program's login
// (install.ini: ProgramLogin), never as the server's admin role. The embedded engine has no
// logins: the installation's login and its default password are only stored in the settings.
// On a server, a stored login that signs in is kept. Otherwise the admin role is asked: a
// missing login is made with a new random password, stored (protected, in the local store's
// table 0000) before the login is made, so that a start stopped in between still has it, and
// returned to be shown once; a login that exists without its password on this computer, or
// an admin role that cannot sign in, throws sql::Error (Kind::LoginRefused) with a Chinese
// sentence saying what to type into the connection window. Throws sql::Error.
ProgramLoginNotice ensureProgramLogin();
// The notice was shown: it is not shown again.
void programLoginNoticeShown();

// Writes a backup of the database into file (the file then holds this backup alone, whatever
// append says). Returns an empty text, or the error's description.
QString backupDatabase(const QString &file, const QString &database, bool append);

// Restores the backup in file as database, into folder (empty: the server's default place).
// Returns an empty text, "数据库已经存在!" when the database exists and replace is false, or
// the error's description. A restore over the chosen book reopens MainConnection and brings
// the restored book up to date. A new database is listed by list, under the task's lock
// (sql::Engine::restore); prepare runs on it before it takes its name (book::restoreBackup).
// An import of an embedded backup onto the server tells `progress` how far it has come
// (book::restoreBackup): its steps, and within its long ones how much of them is done.
QString
restoreDatabase(const QString &file, const QString &database, const QString &folder, int fileNumber,
                bool replace, const std::function<void(const QString &database)> &list = {},
                const std::function<void(const QSqlDatabase &db)> &prepare = {},
                const std::function<void(int done, int steps, double within)> &progress = {});
