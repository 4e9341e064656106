#include "platform/sql/embedded_engine.h"

#include "platform/sql/sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>

#include <sqlite3.h>

#include <filesystem>
#include <utility>

namespace sql {
namespace {

constexpr int BusyTimeoutMs = 10000;
const char CatalogFile[] = "catalog.sqlite";
const char DatabaseSuffix[] = ".db";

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
            throw Error(message + QStringLiteral(": ") + QDir::toNativeSeparators(file));
        }
        sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(RawDb &&other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *handle() const { return m_db; }

    void exec(const char *statement) const
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, statement, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
            sqlite3_free(error);
            throw Error(message);
        }
    }

private:
    sqlite3 *m_db = nullptr;
};

// A prepared statement of a RawDb with text parameters.
class RawStatement
{
public:
    RawStatement(const RawDb &db, const char *statement, const QStringList &params = {})
        : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, statement, -1, &m_stmt, nullptr) != SQLITE_OK) {
            throw Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray value = params.at(i).toUtf8();
            sqlite3_bind_text(m_stmt, i + 1, value.constData(), int(value.size()),
                              SQLITE_TRANSIENT);
        }
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            throw Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        return false;
    }
    QString text(int column) const
    {
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)));
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        throw Error(QStringLiteral("SQLite connection handle not available"));
    }
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
    if (!handle) {
        throw Error(QStringLiteral("SQLite connection is closed"));
    }
    return handle;
}

void configure(const QSqlDatabase &db)
{
    // Two connections writing at once wait for each other instead of failing; WAL lets readers
    // go on while one of them writes.
    exec(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
}

void openConfigured(QSqlDatabase &db, const QString &file)
{
    db.setDatabaseName(file);
    if (!db.open()) {
        throw Error(db.lastError().text());
    }
    configure(db);
}

// Copies every page of source into destination under their locks, waiting while another
// connection holds them.
void copyDatabase(sqlite3 *destination, sqlite3 *source)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        throw Error(QString::fromUtf8(sqlite3_errmsg(destination)));
    }
    int waited = 0;
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waited >= BusyTimeoutMs) {
            break;
        }
        QThread::msleep(50);
        waited += 50;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const int code =
            sqlite3_errcode(destination) != SQLITE_OK ? sqlite3_errcode(destination) : rc;
        throw Error(QString::fromUtf8(sqlite3_errstr(code)));
    }
}

void removeDatabaseFiles(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        QFile::remove(file + QLatin1String(suffix));
    }
}

QString canonical(const QString &file)
{
    const QString c = QFileInfo(file).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(file).absoluteFilePath() : c;
}

// Connections of this thread that have file open.
QStringList connectionsTo(const QString &file)
{
    const QString target = canonical(file);
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.driverName() == QLatin1String("QSQLITE") &&
            canonical(db.databaseName()) == target) {
            names.append(name);
        }
    }
    return names;
}

// A connection of the engine's own to a database file, set up as every connection is.
class OwnConnection : public ScopedConnection
{
public:
    explicit OwnConnection(const QString &file) : ScopedConnection(SqliteFile{file})
    {
        configure(db());
    }
    sqlite3 *handle() const { return handleOf(db()); }
};

RawDb openCatalog(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        throw Error(QStringLiteral("无法建立数据目录: %1").arg(QDir::toNativeSeparators(folder)));
    }
    RawDb catalog(QDir(folder).filePath(QLatin1String(CatalogFile)),
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    catalog.exec("CREATE TABLE IF NOT EXISTS catalog ("
                 "name TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, file TEXT NOT NULL)");
    return catalog;
}

void checkName(const QString &database)
{
    if (!isValidDatabaseName(database)) {
        throw Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
}

} // namespace

EmbeddedEngine::EmbeddedEngine(const QString &folder)
    : m_folder(QDir::cleanPath(folder.isEmpty() ? defaultDataFolder() : folder))
{
}

QString EmbeddedEngine::defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/data");
}

QString EmbeddedEngine::fileOf(const QString &database) const
{
    RawDb catalog = openCatalog(m_folder);
    RawStatement find(catalog, "SELECT file FROM catalog WHERE name = ?", {database});
    return find.step() ? find.text(0) : QString();
}

bool EmbeddedEngine::isServiceRunning() const
{
    return QDir().mkpath(m_folder) && QFileInfo(m_folder).isWritable();
}

bool EmbeddedEngine::ensureProgramLogin(const QString &, const QString &)
{
    // The embedded engine has no logins: the program's login is only stored for the settings.
    return true;
}

bool EmbeddedEngine::exists(const QString &database) const
{
    const QString file = fileOf(database);
    return !file.isEmpty() && QFileInfo::exists(file);
}

QStringList EmbeddedEngine::databases() const
{
    RawDb catalog = openCatalog(m_folder);
    RawStatement list(catalog, "SELECT name, file FROM catalog ORDER BY name");
    QStringList names;
    while (list.step()) {
        if (QFileInfo::exists(list.text(1))) {
            names.append(list.text(0));
        }
    }
    return names;
}

QString EmbeddedEngine::targetFile(const QString &database, const QString &folder) const
{
    const QString dir = folder.trimmed().isEmpty() ? m_folder : folder.trimmed();
    if (!QDir().mkpath(dir)) {
        throw Error(QStringLiteral("无法建立目录: %1").arg(QDir::toNativeSeparators(dir)));
    }
    return QDir(dir).absoluteFilePath(database + QLatin1String(DatabaseSuffix));
}

void EmbeddedEngine::addToCatalog(const QString &database, const QString &file)
{
    RawDb catalog = openCatalog(m_folder);
    RawStatement add(catalog, "INSERT OR REPLACE INTO catalog (name, file) VALUES (?, ?)",
                     {database, file});
    add.step();
}

void EmbeddedEngine::create(const QString &database, const QString &folder)
{
    checkName(database);
    if (exists(database)) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database));
    }
    const QString file = targetFile(database, folder);
    if (QFileInfo::exists(file)) {
        throw Error(QStringLiteral("文件已经存在: %1").arg(QDir::toNativeSeparators(file)));
    }
    {
        RawDb db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.exec("PRAGMA journal_mode = WAL");
    }
    addToCatalog(database, file);
}

void EmbeddedEngine::drop(const QString &database)
{
    const QString file = fileOf(database);
    if (file.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    for (const QString &name : connectionsTo(file)) {
        QSqlDatabase::database(name, false).close();
    }
    {
        RawDb catalog = openCatalog(m_folder);
        RawStatement remove(catalog, "DELETE FROM catalog WHERE name = ?", {database});
        remove.step();
    }
    removeDatabaseFiles(file);
}

QSqlDatabase EmbeddedEngine::open(const QString &database, const QString &connectionName)
{
    const QString file = fileOf(database);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // QSQLITE would create an empty file: a missing database is an error, as on a server.
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.close();
    openConfigured(db, file);
    return db;
}

void EmbeddedEngine::backup(const QString &database, const QString &file)
{
    const QString source = fileOf(database);
    if (source.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    // Written beside the target and renamed over it, so a failed backup leaves no torn file.
    const QString part = file + QStringLiteral(".part");
    removeDatabaseFiles(part);
    try {
        OwnConnection live(source);
        RawDb copy(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyDatabase(copy.handle(), live.handle());
        // A backup is one self-contained file, whatever the live database's journal.
        copy.exec("PRAGMA journal_mode = DELETE");
    } catch (...) {
        removeDatabaseFiles(part);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part).toStdString(),
                            QFile::encodeName(file).toStdString(), ec);
    if (ec) {
        removeDatabaseFiles(part);
        throw Error(QString::fromStdString(ec.message()) + QStringLiteral(": ") +
                    QDir::toNativeSeparators(file));
    }
}

void EmbeddedEngine::restore(const QString &file, const QString &database, const QString &folder,
                             bool replace)
{
    checkName(database);
    if (!QFileInfo(file).isFile()) {
        throw Error(QStringLiteral("备份文件不存在: %1").arg(QDir::toNativeSeparators(file)));
    }
    RawDb backupFile(file, SQLITE_OPEN_READONLY);
    // Reading the schema tells a backup from any other file before anything is touched.
    backupFile.exec("SELECT count(*) FROM sqlite_master");

    const QString existing = exists(database) ? fileOf(database) : QString();
    if (!existing.isEmpty() && !replace) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database));
    }
    if (existing.isEmpty()) {
        const QString target = targetFile(database, folder);
        if (QFileInfo::exists(target)) {
            throw Error(QStringLiteral("文件已经存在: %1").arg(QDir::toNativeSeparators(target)));
        }
        try {
            RawDb created(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyDatabase(created.handle(), backupFile.handle());
            created.exec("PRAGMA journal_mode = WAL");
        } catch (...) {
            removeDatabaseFiles(target);
            throw;
        }
        addToCatalog(database, target);
        return;
    }
    // Over the live database: the backup API writes under the database's own locks, so an
    // open connection never reads a half-copied file.
    {
        OwnConnection live(existing);
        copyDatabase(live.handle(), backupFile.handle());
    }
    for (const QString &name : connectionsTo(existing)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
        openConfigured(db, existing);
    }
}

} // namespace sql
