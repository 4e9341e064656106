// The database "server" behind the SQL layer: what it holds by name and the tasks that work on
// whole databases. The embedded engine keeps SQLite files in a data folder; the server engine
// (PostgreSQL) implements the same interface.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;

namespace sql {

// What kind of backup a file holds: the embedded engine's (an SQLite file, the template
// backups among them), the server engine's (a PostgreSQL custom-format dump), or neither.
enum class BackupFormat { Unknown, Embedded, Server };
BackupFormat backupFormat(const QString &file);
// The message for a backup file that an engine cannot read.
QString unreadableBackupMessage(const QString &file);

class Engine
{
public:
    virtual ~Engine() = default;

    // The server can be used (the service runs, the data folder is writable).
    virtual bool isServiceRunning() const = 0;
    // Starts the server of this computer when it is the one configured and does not run; the
    // caller waits for it. Nothing to do where there is no such server.
    virtual void startService() {}
    // The login every later connection uses (the program's login from the local settings);
    // empty: the server setting's own. The embedded engine has no logins.
    virtual void setLogin(const QString &user, const QString &password)
    {
        Q_UNUSED(user);
        Q_UNUSED(password);
    }
    // The backups this engine writes and restores itself.
    virtual BackupFormat ownBackupFormat() const = 0;
    // Makes sure the program's login exists with that password; true when the login and its
    // password are the ones to store in the local settings.
    virtual bool ensureProgramLogin(const QString &login, const QString &password) = 0;

    // Names compare without case, as a server resolves them.
    virtual bool exists(const QString &database) const = 0;
    virtual QStringList databases() const = 0;
    // An empty database; folder empty means the server's default place. Throws when it exists.
    virtual void create(const QString &database, const QString &folder = {}) = 0;
    // Closes this process's connections to it and removes it with its files.
    virtual void drop(const QString &database) = 0;

    // Opens (or reopens) the named connection to a database of this server. Throws Error.
    virtual QSqlDatabase open(const QString &database, const QString &connectionName) = 0;

    // Writes a consistent copy of a live database into file (replacing the file).
    virtual void backup(const QString &database, const QString &file) = 0;
    // Puts the backup in file into the database: a new database in folder (empty: the default
    // place) or, with replace, over the existing one while it stays live; this process's
    // connections to it are reopened afterwards. Throws Error.
    virtual void restore(const QString &file, const QString &database, const QString &folder,
                         bool replace) = 0;
};

// The engine of this process; the embedded engine on its default folder until one is set.
Engine &engine();
void setEngine(std::unique_ptr<Engine> engine);

// The engine for a server setting: empty or a local folder is the embedded engine on that
// folder (empty: the default data folder); "postgresql://[admin@]host[:port]" (or a bare
// "host[:port]") is the PostgreSQL server there, whose tasks run as the admin role given
// (default: libpq's, the user of this computer; its password from libpq's password file or
// PGPASSWORD, never from the setting).
std::unique_ptr<Engine> makeEngine(const QString &server);

} // namespace sql
