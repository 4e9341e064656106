// The embedded engine: one SQLite file per database in a data folder, and a catalog of
// database name -> file, so that exists, create, drop and restore work by name as on a server.
#pragma once

#include "platform/sql/engine.h"

namespace sql {

class EmbeddedEngine : public Engine
{
public:
    // folder empty: the default data folder under the user's data directory.
    explicit EmbeddedEngine(const QString &folder = {});

    static QString defaultDataFolder();
    QString dataFolder() const { return m_folder; }
    // The file of a database, empty when the catalog does not list it.
    QString fileOf(const QString &database) const;

    bool isServiceRunning() const override;
    bool ensureProgramLogin(const QString &login, const QString &password) override;
    bool exists(const QString &database) const override;
    QStringList databases() const override;
    void create(const QString &database, const QString &folder = {}) override;
    void drop(const QString &database) override;
    QSqlDatabase open(const QString &database, const QString &connectionName) override;
    void backup(const QString &database, const QString &file) override;
    void restore(const QString &file, const QString &database, const QString &folder,
                 bool replace) override;

private:
    QString targetFile(const QString &database, const QString &folder) const;
    void addToCatalog(const QString &database, const QString &file);

    QString m_folder;
};

} // namespace sql
