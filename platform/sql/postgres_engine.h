// The server engine: the account books and the system database as databases of a PostgreSQL
// server, for several operators on several computers at once. Every connection runs as the
// program's login (a role that may create databases and owns the ones it creates); only the
// questions about logins and the making of the program's login run as the setting's admin role,
// when a server is first set up.
#pragma once

#include "platform/sql/engine.h"

#include <QSqlDatabase>

#include <atomic>
#include <optional>

namespace sql {

// Where the server is: "postgresql://[admin@]host[:port]", "postgres://..." or a bare
// "host[:port]" ("[::1]:5433" for an IPv6 address).
struct PostgresServer
{
    QString host;
    int port = 5432;
    QString admin; // empty: libpq's default, the user of this computer

    static std::optional<PostgresServer> parse(const QString &setting);
    bool isLocal() const;
};

// Opens again a server connection whose session has ended (the server restarted, a restore
// ended it, a failed task closed it), as the login it had. True when its name now reaches
// another database than before: the database was replaced, as a restore replaces it. Throws
// Error (Kind::ConnectionLost) when the server cannot be reached.
bool reopenSession(QSqlDatabase db);
// Forgets which database the named connection reached: its next reopening tells no
// replacement. For connections that only read for another one, which tells it.
void forgetReachedDatabase(const QString &connectionName);
// The server's number for the database the named connection's session reached (0 when none).
qint64 reachedDatabase(const QString &connectionName);

class PostgresEngine : public Engine
{
public:
    explicit PostgresEngine(PostgresServer server);

    const PostgresServer &server() const { return m_server; }

    bool isServiceRunning() const override;
    QString whyNotRunning() const override;
    bool startService() override;
    void setLogin(const QString &user, const QString &password) override;
    BackupFormat ownBackupFormat() const override { return BackupFormat::Server; }
    bool hasLogins() const override { return true; }
    bool loginWorks(const QString &login, const QString &password) const override;
    bool loginExists(const QString &login) const override;
    void createLogin(const QString &login, const QString &password) override;
    bool exists(const QString &database) const override;
    QStringList databases() const override;
    void createWith(const QString &database, const QString &folder, const Prepare &build,
                    const Listing &list = {}) override;
    void drop(const QString &database) override;
    void markUnlisted(const QString &database, bool unlisted = true) override;
    QSqlDatabase open(const QString &database, const QString &connectionName) override;
    void backup(const QString &database, const QString &file, bool replace = true) override;
    void restore(const QString &file, const QString &database, const QString &folder, bool replace,
                 const Prepare &check = {}, const Listing &list = {}) override;
    void recover() override;
    void recoverUnlisted(const IsListed &isListed) override;

    // The database's name as the server spells it (names compare without case, as on the
    // embedded engine); empty when there is none.
    QString actualName(const QString &database) const;

    // How long a restore waits for the sessions of other logins (the server's own maintenance,
    // an administrator) to leave the book before it gives up and leaves the book as it was.
    void setSessionWaitMs(int ms) { m_sessionWaitMs = ms; }

    // Tests: connects to a database as the setting's admin role.
    QSqlDatabase openAsAdmin(const QString &database, const QString &connectionName) const;

private:
    struct Identity
    {
        QString user;
        QString password;
    };

    Identity login() const;
    Identity admin() const;
    // What a ping of the server connects with (no login: any answer tells that it runs).
    QByteArray pingInfo() const;
    QSqlDatabase connect(const QString &database, const QString &connectionName,
                         const Identity &who) const;
    // The names of this thread's connections to that database of this server.
    QStringList ownConnections(const QString &actual) const;
    void closeOwnConnections(const QString &actual) const;
    // Ends the sessions of this program's login on the database (every computer's operators);
    // those of other logins are not this program's to end.
    void endOwnLoginSessions(const QSqlDatabase &server, const QString &actual) const;
    // Runs the tool (pg_dump, pg_restore) on the server as this program's login. Throws Error
    // when it cannot be run, the server stops answering, or (without `failedWith`) it ends in
    // an error, naming it with what it said; with `failedWith`, such an end returns false and
    // what it said there, for the caller to word.
    bool runTool(const QString &program, const QStringList &arguments,
                 QString *failedWith = nullptr) const;
    void recoverOnce() const;
    void recoverName(const QSqlDatabase &server, const QString &database) const;
    // Takes away the mark of a database not yet listed.
    void unmark(const QSqlDatabase &server, const QString &database) const;
    void createLocked(const QSqlDatabase &server, const QString &database, const Prepare &build,
                      const Listing &list);
    // An empty database of this system's kind (UTF-8, C rules, citext).
    void createDatabase(const QSqlDatabase &server, const QString &name) const;
    void restoreDump(const QString &file, const QString &database) const;
    // Renames, waiting while other sessions leave the database; false when they stay.
    bool renameWhenAlone(const QSqlDatabase &server, const QString &from, const QString &to) const;

    PostgresServer m_server;
    QString m_user;
    QString m_password;
    int m_sessionWaitMs = 30000;
    mutable std::atomic<bool> m_recovered{false};
};

} // namespace sql
