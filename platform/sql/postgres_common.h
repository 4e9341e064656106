// What the files of the server engine share: the server-wide database, the connections of
// its tasks and the lock under which the tasks on one name take turns.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace sql::postgres {

// The database every server has, where the server-wide questions are asked.
inline constexpr char MaintenanceDatabase[] = "postgres";
inline constexpr int ConnectTimeoutSeconds = 5;

// A name a user gives: with the work suffix ("$new", "$old") it stays within the server's 63
// bytes for a name.
void checkName(const QString &database);

QString uniqueName(const char *what);

// A connection for one server task, removed when it goes out of scope (its session's locks go
// with it, as a killed program's do).
class TaskConnection
{
public:
    explicit TaskConnection(QSqlDatabase db) : m_db(std::move(db)), m_name(m_db.connectionName()) {}
    ~TaskConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    TaskConnection(const TaskConnection &) = delete;
    TaskConnection &operator=(const TaskConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QSqlDatabase m_db;
    QString m_name;
};

// Waits (within the lock timeout) until no other program works on the name; held until the
// task's connection closes.
void lockName(const QSqlDatabase &server, const QString &database);
bool tryLockName(const QSqlDatabase &server, const QString &database);
void unlockName(const QSqlDatabase &server, const QString &database);

} // namespace sql::postgres
