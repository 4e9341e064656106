// The embedded engine: one SQLite file per database in a data folder, and a catalog of
// database name -> file, so that exists, create, drop and restore work by name as on a server.
//
// The catalog keeps files of the data folder relative to it, so the folder may move; when the
// catalog is lost it is made again from the database files in the folder. Tasks on one name take
// turns through a lock file of that name; a program that opens a database holds a shared lock
// on it, so that no other program deletes a database in use.
#pragma once

#include "platform/sql/engine.h"

#include <QMutex>

#include <atomic>
#include <map>
#include <optional>

namespace sql {

// Opens (again) a connection to the database file it names, set up as every connection of the
// engine is (busy waits, cache, mapping). Throws Error.
void openEmbedded(QSqlDatabase db);

class EmbeddedEngine : public Engine
{
public:
    // folder empty: the default data folder under the user's data directory.
    explicit EmbeddedEngine(const QString &folder = {});
    ~EmbeddedEngine() override;

    static QString defaultDataFolder();
    QString dataFolder() const { return m_folder; }
    // The file of a database, empty when the catalog does not list it.
    QString fileOf(const QString &database) const;
    // True, once, when this engine found no catalog and made it again from the files of the
    // folder: databases kept in other folders are then known again only through adopt().
    bool takeCatalogRebuilt();
    // Lists an existing database file under a name the catalog does not know; false when the
    // name is known or the file is no database.
    bool adopt(const QString &database, const QString &file);

    bool isServiceRunning() const override;
    BackupFormat ownBackupFormat() const override { return BackupFormat::Embedded; }
    bool placesDatabasesInFolders() const override { return true; }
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

private:
    struct Entry
    {
        QString file;    // absolute
        QString pending; // absolute path of the work file while the database is being made
    };
    class Catalog;
    class NameLock;

    Catalog catalog() const;
    std::optional<Entry> entry(const QString &database) const;
    void recoverOnce() const;
    void recoverName(const QString &database) const;
    QString lockPath(const QString &database, const char *kind) const;
    QString targetFile(const QString &database, const QString &folder) const;
    void createLocked(const QString &database, const QString &folder, const Prepare &build,
                      const Listing &list);
    // Drops the database under its name's lock, unless another program has it open.
    void dropLocked(const QString &database, const QString &file);
    // The shared lock that says this program uses the database.
    void holdInUse(const QString &database);
    void releaseInUse(const QString &database);

    QString m_folder;
    // Tasks of several threads may use one engine.
    mutable std::atomic<bool> m_rebuilt{false};
    mutable std::atomic<bool> m_folderReady{false};
    mutable std::atomic<bool> m_recovered{false};
    mutable QMutex m_mutex;
    std::map<QString, int> m_inUse; // lower-case name -> descriptor holding the shared lock
};

} // namespace sql
