// The database "server" behind the SQL layer: what it holds by name and the tasks that work on
// whole databases. The embedded engine keeps SQLite files in a data folder; the server engine
// (PostgreSQL) implements the same interface.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;

namespace sql {

class Engine
{
public:
    virtual ~Engine() = default;

    // The server can be used (the service runs, the data folder is writable).
    virtual bool isServiceRunning() const = 0;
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
// folder (empty: the default data folder).
std::unique_ptr<Engine> makeEngine(const QString &server);

} // namespace sql
