// The database "server" behind the SQL layer: what it holds by name and the tasks that work on
// whole databases. The embedded engine keeps SQLite files in a data folder; the server engine
// (PostgreSQL) implements the same interface.
//
// Creating, restoring and deleting survive interruption: a database is built under a work name
// that no user can give (the name, '$' and the work) and takes its name only at the end, once it
// has been checked; the next task on that name, and the first task of the next start
// (Engine::recover), finish or undo what an interrupted process left half-done.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSqlDatabase;

namespace sql {

// What kind of backup a file holds: the embedded engine's (an SQLite file, the template
// backups among them), the server engine's (a PostgreSQL custom-format dump), or neither.
enum class BackupFormat { Unknown, Embedded, Server };
BackupFormat backupFormat(const QString &file);
// The message for a backup file that an engine cannot read.
QString unreadableBackupMessage(const QString &file);
// The one message for a file that is damaged or no backup of this program, on both engines, for
// a restore and an import alike; the engine's or tool's text goes on a line after it.
QString damagedBackupMessage(const QString &file);
// SQLite's check of every page of an embedded database: empty when it finds nothing wrong, else
// the first few problems it found, a line each, and how many more there are, to go under the
// damaged-backup sentence (the whole list runs to a hundred lines and more). Throws Error when
// the check cannot read the file at all.
QString integrityProblems(const QSqlDatabase &db);
// The first few of the problems a check or a tool reported, a line each, and how many more
// there are: what goes under the damaged-backup sentence on both engines.
QString firstProblems(const QStringList &problems);

// The longest database name a user may give: with a work suffix ("$new", "$old") it stays
// within the server's 63 bytes for a name (names are ASCII letters, digits and underscore).
inline constexpr int MaxDatabaseNameLength = 59;

// The name of an engine's own work database for a name: the name, '$' and the work ("new": a
// database being built, "old": the one a restore has set aside). A name a user gives is letters,
// digits and underscore, so it never is one.
QString workName(const QString &database, const QString &work);
// True for such a name; *base is the name it works for.
bool isWorkName(const QString &name, QString *base = nullptr);

// How long a statement or a task waits for a lock that another connection or program holds (an
// operator saving, an administrator restoring) before it fails as Error::Kind::Busy.
int busyTimeoutMs();
void setBusyTimeoutMs(int ms); // tests

// Tests: the administration tasks call the hook between their steps with the step's name. A hook
// that throws Interrupted stops the task there as a killed process stops: nothing of the task is
// cleaned up afterwards.
struct Interrupted
{
    QString step;
};
using StepHook = std::function<void(const QString &step)>;
void setStepHook(StepHook hook);
// Called by the engines between the steps of a task.
void reachedStep(const QString &step);

// Fills or checks a database a task is making: it throws Error to refuse it, and nothing of the
// database is left then.
using Prepare = std::function<void(const QSqlDatabase &db)>;
// Lists a new database where the program lists it (the system database's list of books), run
// by the task that made it, under its name's lock, once the database has its name; a database
// whose listing throws is dropped again. Until the listing is done the database is marked, so
// that one a stopped program left unlisted is found by recoverUnlisted.
using Listing = std::function<void(const QString &database)>;
// Called by the engines once a new database has its name: lists it; drop takes away a database
// whose listing failed, unmark the mark of one that is listed.
void listMade(const QString &database, const Listing &list, const std::function<void()> &drop,
              const std::function<void()> &unmark);
// Whether the program lists the database (asked by recoverUnlisted under the name's lock).
using IsListed = std::function<bool(const QString &database)>;

class Engine
{
public:
    virtual ~Engine() = default;

    // The server can be used (the server answers; the embedded engine always runs).
    virtual bool isServiceRunning() const = 0;
    // Asked once the server does not answer: why, in the engine's own words (a name that is not
    // found, a port nobody listens on); empty when it says nothing more (no answer in time).
    virtual QString whyNotRunning() const { return {}; }
    // Starts the server of this computer when it is the one configured and does not run; the
    // caller waits for it. False when nothing was started that could come up (no such server
    // here, or one this user may not start): then there is nothing to wait for.
    virtual bool startService() { return false; }
    // The login every later connection uses (the program's login from the local settings);
    // empty: the server setting's own. The embedded engine has no logins.
    virtual void setLogin(const QString &user, const QString &password)
    {
        Q_UNUSED(user);
        Q_UNUSED(password);
    }
    // The backups this engine writes and restores itself.
    virtual BackupFormat ownBackupFormat() const = 0;

    // A server's logins. The embedded engine has none: its files are the user's own.
    virtual bool hasLogins() const { return false; }
    // Whether the login signs in with that password. Throws Error when the server cannot be
    // reached, and (Kind::LoginRefused) for a login that is the server's administrator: the
    // books are never worked on as one.
    virtual bool loginWorks(const QString &login, const QString &password) const
    {
        Q_UNUSED(login);
        Q_UNUSED(password);
        return true;
    }
    // Asked as the server setting's admin role, the only role that may make logins: whether
    // the login exists. Throws Error (Kind::LoginRefused when the admin role cannot sign in).
    virtual bool loginExists(const QString &login) const
    {
        Q_UNUSED(login);
        return false;
    }
    // As the admin role: makes the login, one that may create databases and is no
    // administrator, with that password; never without one. Throws Error.
    virtual void createLogin(const QString &login, const QString &password)
    {
        Q_UNUSED(login);
        Q_UNUSED(password);
    }
    // Whether new databases go into a folder the user names (the embedded engine's files); a
    // server keeps its databases where it keeps them.
    virtual bool placesDatabasesInFolders() const { return false; }

    // Names compare without case, as a server resolves them. Work databases are not listed.
    virtual bool exists(const QString &database) const = 0;
    virtual QStringList databases() const = 0;
    // An empty database; folder empty means the server's default place. Throws when it exists.
    void create(const QString &database, const QString &folder = {});
    // A new database filled by build under a work name, taking its name only when build has
    // succeeded, then listed by list. Throws Error (Kind::Exists when the name is taken).
    virtual void createWith(const QString &database, const QString &folder, const Prepare &build,
                            const Listing &list = {}) = 0;
    // Removes a database with its files, after closing this process's connections to it. Refused
    // (Error::Kind::InUse) while another program or session uses it.
    virtual void drop(const QString &database) = 0;
    // Marks a listed database as unlisted (unlisted false takes the mark away), before the
    // program takes it off its list to drop it: a program stopped between the two leaves it
    // marked, and the next start's recoverUnlisted drops it once the list no longer has it, or
    // takes the mark away while the list still has it. Throws Error.
    virtual void markUnlisted(const QString &database, bool unlisted = true) = 0;

    // Opens (or reopens) the named connection to a database of this server. Throws Error.
    virtual QSqlDatabase open(const QString &database, const QString &connectionName) = 0;

    // Writes a consistent copy of a live database into file: over an existing file only with
    // replace (else Error::Kind::Exists). The file is readable by its owner only.
    virtual void backup(const QString &database, const QString &file, bool replace = true) = 0;
    // Puts the backup in file into the database: a new database in folder (empty: the default
    // place) or, with replace, over the existing one while it stays live. The backup is first
    // made into a work database and checked there (its integrity, then check); only then does
    // it take the name; a new database is then listed by list. This process's connections to
    // it are reopened afterwards. Throws Error (Kind::Exists when the name is taken and replace
    // is false).
    virtual void restore(const QString &file, const QString &database, const QString &folder,
                         bool replace, const Prepare &check = {}, const Listing &list = {}) = 0;

    // Finishes or undoes every task an interrupted process left half-done (none is in progress
    // elsewhere). Each engine runs it by itself before its first task; tests call it.
    virtual void recover() = 0;
    // Finishes or undoes the listing of new databases that a stopped program left marked: one
    // the program lists keeps its name, one it does not is dropped (it was made from a backup
    // a moment before the program stopped). A name another task holds is left to it; so is a
    // database whose listing cannot be asked (isListed throws). Throws Error when the server
    // cannot be reached.
    virtual void recoverUnlisted(const IsListed &isListed) = 0;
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
