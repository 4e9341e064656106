// What the files of the embedded engine share: the raw SQLite handle of the files QtSql does
// not open, the set-up of every connection, the catalog and the lock files of names.
#pragma once

#include "platform/sql/embedded_engine.h"
#include "platform/sql/sql.h"

#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <optional>
#include <utility>

namespace sql {
namespace embedded {

QString native(const QString &path);

// SQLite's own busy wait sleeps up to 100 ms between looks, so a writer that just missed the
// lock keeps losing it to the others while they come and go. Short, random pauses let every
// waiter look again often, within the busy time.
int fairBusyHandler(void *, int count);

// A failure of SQLite itself, worded as the layer words every engine failure (a lock held too
// long, a full disk, a folder that cannot be written: a Chinese sentence first).
Error sqliteError(int code, const QString &text);

// A raw SQLite handle for the files QtSql does not open: the catalog, backup files.
class RawDb
{
public:
    RawDb(const QString &file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                         : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw sqliteError(rc, message + QStringLiteral(": ") + native(file));
        }
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_handler(m_db, fairBusyHandler, nullptr);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(RawDb &&other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *handle() const { return m_db; }

    void exec(const char *statement) const
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, statement, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
            sqlite3_free(error);
            throw sqliteError(rc, message);
        }
    }

private:
    sqlite3 *m_db = nullptr;
};

class RawStatement;

sqlite3 *handleOf(const QSqlDatabase &db);

void configure(const QSqlDatabase &db, const char *journal = "WAL");

void openConfigured(QSqlDatabase &db, const QString &file);

Error missing(const QString &database);

} // namespace embedded

// The catalog of database name -> file, with the work file of a database being made.
class EmbeddedEngine::Catalog
{
public:
    struct Row
    {
        QString name;
        QString file;
        QString pending;
        bool unlisted = false; // made, and not yet listed by the task that made it
    };

    Catalog(const QString &folder, std::atomic<bool> *rebuilt)
        : m_folder(folder), m_db(open(folder, rebuilt))
    {
    }

    std::optional<Row> find(const QString &database) const;
    QList<Row> all() const;
    void put(const QString &database, const QString &file, const QString &pending = {},
             bool unlisted = false) const;
    void setListed(const QString &database, bool listed = true) const;
    void setReady(const QString &database) const;
    void remove(const QString &database) const;

private:
    static embedded::RawDb open(const QString &folder, std::atomic<bool> *rebuilt);

    Row row(const embedded::RawStatement &q) const;
    // Files of the data folder are kept relative to it, so the folder may move.
    QString stored(const QString &file) const;
    QString resolved(const QString &storedFile) const;

    QString m_folder;
    embedded::RawDb m_db;
};

// A lock file of a name: shared while a program uses the database, exclusive for the tasks that
// must be alone with it. The system drops it with the process, so a killed program holds none.
class EmbeddedEngine::NameLock
{
public:
    NameLock(const QString &path, bool exclusive, int waitMs);
    ~NameLock();
    NameLock(const NameLock &) = delete;
    NameLock &operator=(const NameLock &) = delete;

    bool locked() const { return m_fd >= 0; }
    // The descriptor that holds the lock, now the caller's to close.
    int release() { return std::exchange(m_fd, -1); }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace sql
