#include "platform/sql/embedded_engine.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/sql/sql.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sql {
namespace {

const char CatalogFile[] = "catalog.sqlite";
const char DatabaseSuffix[] = ".db";
const char LockFolder[] = ".locks";
// How long opening a database waits for a deletion of it that is under way.
constexpr int OpenWaitMs = 2000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// SQLite's own busy wait sleeps up to 100 ms between looks, so a writer that just missed the
// lock keeps losing it to the others while they come and go. Short, random pauses let every
// waiter look again often, within the busy time.
int fairBusyHandler(void *, int count)
{
    thread_local QElapsedTimer waited;
    if (count == 0) {
        waited.start();
    }
    if (waited.elapsed() >= busyTimeoutMs()) {
        return 0;
    }
    const int longest = std::min(2 + count / 4, 20);
    QThread::usleep(500 + QRandomGenerator::global()->bounded(longest * 1000));
    return 1;
}

// A failure of SQLite itself, worded as the layer words every engine failure (a lock held too
// long, a full disk, a folder that cannot be written: a Chinese sentence first).
Error sqliteError(int code, const QString &text)
{
    return Error(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)));
}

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

// A prepared statement of a RawDb with text parameters.
class RawStatement
{
public:
    RawStatement(const RawDb &db, const char *statement, const QStringList &params = {})
        : m_db(db.handle())
    {
        const int rc = sqlite3_prepare_v2(m_db, statement, -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK) {
            throw sqliteError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        for (int i = 0; i < params.size(); ++i) {
            if (params.at(i).isNull()) {
                sqlite3_bind_null(m_stmt, i + 1);
                continue;
            }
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
            throw sqliteError(sqlite3_extended_errcode(m_db),
                              QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        return false;
    }
    QString text(int column) const
    {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL) {
            return {};
        }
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

void configure(const QSqlDatabase &db, const char *journal = "WAL")
{
    // Two connections writing at once wait for each other, fairly, instead of failing; WAL
    // lets readers go on while one of them writes.
    sqlite3 *handle = handleOf(db);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_handler(handle, fairBusyHandler, nullptr);
    exec(db, QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal)));
    exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A report over a book of a million lines reads its pages out of order (by an index): with
    // the default 2 MB cache each page was read again through a system call.
    exec(db, QStringLiteral("PRAGMA cache_size = -32768"));
    exec(db, QStringLiteral("PRAGMA mmap_size = 268435456"));
}

void openConfigured(QSqlDatabase &db, const QString &file)
{
    db.setDatabaseName(file);
    if (!db.open()) {
        throw Error(db.lastError());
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
    QElapsedTimer waited;
    waited.start();
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waited.elapsed() >= busyTimeoutMs()) {
            break;
        }
        QThread::msleep(20);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const int code =
            sqlite3_errcode(destination) != SQLITE_OK ? sqlite3_errcode(destination) : rc;
        throw sqliteError(code, QString::fromUtf8(sqlite3_errstr(code)));
    }
}

// The journal files go first: a database file never stays behind without its journal.
void removeDatabaseFiles(const QString &file)
{
    for (const char *suffix : {"-wal", "-journal", "-shm", ""}) {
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
    explicit OwnConnection(const QString &file, const char *journal = "WAL")
        : ScopedConnection(SqliteFile{file})
    {
        configure(db(), journal);
    }
    sqlite3 *handle() const { return handleOf(db()); }
};

void checkName(const QString &database)
{
    if (!isValidDatabaseName(database)) {
        throw Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
}

Error busyWith(const QString &database)
{
    return Error::of(Error::Kind::Busy,
                     QStringLiteral("另一个程序正在处理数据库 %1").arg(database));
}

Error missing(const QString &database)
{
    return Error(QStringLiteral("数据库不存在: %1").arg(database));
}

// The file a restore or a creation builds before it takes the database's name: beside the
// database, named with a '$' no database name has.
QString workFile(const QString &finalFile, const QString &database)
{
    return QFileInfo(finalFile).dir().filePath(workName(database, QStringLiteral("new")) +
                                               QLatin1String(DatabaseSuffix));
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Copies a backup file into a database a task is making and checks that every page of it
// reads: a backup damaged on its way (a bad disk, a copy cut short) is refused here, before
// anything takes its place.
void copyBackupInto(const QSqlDatabase &db, const QString &file)
{
    try {
        RawDb source(file, SQLITE_OPEN_READONLY);
        copyDatabase(handleOf(db), source.handle());
        QSqlQuery check = exec(db, QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        while (check.next() && problems.size() < 5) {
            const QString line = check.value(0).toString();
            if (line != QLatin1String("ok")) {
                problems.append(line);
            }
        }
        if (!problems.isEmpty()) {
            throw Error(problems.join(u'\n'));
        }
    } catch (const Error &e) {
        if (e.kind() != Error::Kind::Other) {
            throw; // not the file's fault: a lock, a full disk, a folder that cannot be written
        }
        throw Error(damagedBackupMessage(file) + u'\n' + e.original());
    }
}

} // namespace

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

    std::optional<Row> find(const QString &database) const
    {
        RawStatement find(m_db, "SELECT name, file, pending, unlisted FROM catalog WHERE name = ?",
                          {database});
        if (!find.step()) {
            return std::nullopt;
        }
        return row(find);
    }
    QList<Row> all() const
    {
        RawStatement list(m_db, "SELECT name, file, pending, unlisted FROM catalog ORDER BY name");
        QList<Row> rows;
        while (list.step()) {
            rows.append(row(list));
        }
        return rows;
    }
    void put(const QString &database, const QString &file, const QString &pending = {},
             bool unlisted = false) const
    {
        RawStatement add(m_db,
                         "INSERT OR REPLACE INTO catalog (name, file, pending, unlisted) "
                         "VALUES (?, ?, ?, ?)",
                         {database, stored(file), pending.isEmpty() ? QString() : stored(pending),
                          unlisted ? QStringLiteral("1") : QString()});
        add.step();
    }
    void setListed(const QString &database, bool listed = true) const
    {
        RawStatement mark(m_db, "UPDATE catalog SET unlisted = ? WHERE name = ?",
                          {listed ? QString() : QStringLiteral("1"), database});
        mark.step();
    }
    void setReady(const QString &database) const
    {
        RawStatement ready(m_db, "UPDATE catalog SET pending = NULL WHERE name = ?", {database});
        ready.step();
    }
    void remove(const QString &database) const
    {
        RawStatement remove(m_db, "DELETE FROM catalog WHERE name = ?", {database});
        remove.step();
    }

private:
    static RawDb open(const QString &folder, std::atomic<bool> *rebuilt)
    {
        const QString path = QDir(folder).filePath(QLatin1String(CatalogFile));
        const bool lost = !QFileInfo::exists(path);
        if (lost) {
            privatefiles::createFile(path); // made by another program meanwhile: used as it is
        }
        RawDb db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.exec("CREATE TABLE IF NOT EXISTS catalog ("
                "name TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, file TEXT NOT NULL, pending TEXT, "
                "unlisted TEXT)");
        if (sqlite3_exec(db.handle(), "SELECT pending FROM catalog LIMIT 0", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            db.exec("ALTER TABLE catalog ADD COLUMN pending TEXT"); // a catalog of an older build
        }
        if (sqlite3_exec(db.handle(), "SELECT unlisted FROM catalog LIMIT 0", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            db.exec("ALTER TABLE catalog ADD COLUMN unlisted TEXT");
        }
        if (lost) {
            // Every database file of the folder under its own name; databases kept in other
            // folders come back through adopt().
            const QDir dir(folder);
            for (const QFileInfo &file :
                 dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
                if (isValidDatabaseName(file.completeBaseName())) {
                    RawStatement add(db, "INSERT OR IGNORE INTO catalog (name, file) VALUES (?, ?)",
                                     {file.completeBaseName(), file.fileName()});
                    add.step();
                }
            }
            *rebuilt = true;
        }
        return db;
    }

    Row row(const RawStatement &q) const
    {
        Row r{q.text(0), resolved(q.text(1)), q.text(2), !q.text(3).isEmpty()};
        if (!r.pending.isEmpty()) {
            r.pending = resolved(r.pending);
        }
        return r;
    }
    // Files of the data folder are kept relative to it, so the folder may move.
    QString stored(const QString &file) const
    {
        const QString relative = QDir(m_folder).relativeFilePath(file);
        return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)
                   ? QFileInfo(file).absoluteFilePath()
                   : relative;
    }
    QString resolved(const QString &storedFile) const
    {
        const QString file = QDir(m_folder).absoluteFilePath(storedFile);
        if (QDir::isAbsolutePath(storedFile) && !QFileInfo::exists(file)) {
            // An older build kept absolute paths: a folder moved since holds its files still.
            const QString moved = QDir(m_folder).filePath(QFileInfo(storedFile).fileName());
            if (QFileInfo::exists(moved)) {
                return moved;
            }
        }
        return file;
    }

    QString m_folder;
    RawDb m_db;
};

// A lock file of a name: shared while a program uses the database, exclusive for the tasks that
// must be alone with it. The system drops it with the process, so a killed program holds none.
class EmbeddedEngine::NameLock
{
public:
    NameLock(const QString &path, bool exclusive, int waitMs)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QDeadlineTimer deadline(waitMs);
        while (::flock(m_fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~NameLock()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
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

EmbeddedEngine::EmbeddedEngine(const QString &folder)
    : m_folder(QDir::cleanPath(folder.isEmpty() ? defaultDataFolder() : folder))
{
}

EmbeddedEngine::~EmbeddedEngine()
{
    for (const auto &[name, fd] : m_inUse) {
        ::close(fd);
    }
}

QString EmbeddedEngine::defaultDataFolder()
{
    return QDir(paths::dataFolder()).filePath(QStringLiteral("data"));
}

EmbeddedEngine::Catalog EmbeddedEngine::catalog() const
{
    // The folder holds the firm's books: this user's alone. A folder the program cannot write is
    // said at once, in words the user can act on.
    QString reason;
    if (!m_folderReady && (!privatefiles::makeFolder(m_folder, &reason) ||
                           !privatefiles::canWrite(m_folder, &reason))) {
        throw Error(QStringLiteral("数据文件夹%1不能写入, 套帐无法打开. 请检查该文件夹的权限 "
                                   "(本用户须能写入), 或在连接设置中换一个数据文件夹.")
                            .arg(native(m_folder)) +
                        u'\n' + reason,
                    Error::Kind::ReadOnly);
    }
    if (!m_folderReady) {
        privatefiles::closeToOthers(m_folder);
        m_folderReady = true;
    }
    Catalog c(m_folder, &m_rebuilt);
    recoverOnce();
    return c;
}

std::optional<EmbeddedEngine::Entry> EmbeddedEngine::entry(const QString &database) const
{
    const auto row = catalog().find(database);
    if (!row) {
        return std::nullopt;
    }
    return Entry{row->file, row->pending};
}

QString EmbeddedEngine::lockPath(const QString &database, const char *kind) const
{
    const QString folder = QDir(m_folder).filePath(QLatin1String(LockFolder));
    privatefiles::makeFolder(folder);
    return QDir(folder).filePath(database.toLower() + u'.' + QLatin1String(kind));
}

QString EmbeddedEngine::fileOf(const QString &database) const
{
    const auto e = entry(database);
    return e && e->pending.isEmpty() ? e->file : QString();
}

bool EmbeddedEngine::takeCatalogRebuilt()
{
    catalog();
    return m_rebuilt.exchange(false);
}

bool EmbeddedEngine::adopt(const QString &database, const QString &file)
{
    if (!isValidDatabaseName(database) || backupFormat(file) != BackupFormat::Embedded) {
        return false;
    }
    NameLock admin(lockPath(database, "admin"), true, busyTimeoutMs());
    if (!admin.locked() || entry(database)) {
        return false;
    }
    catalog().put(database, QFileInfo(file).absoluteFilePath());
    return true;
}

bool EmbeddedEngine::isServiceRunning() const
{
    // Nothing to start: a data folder that cannot be used is said by the first task.
    return true;
}

void EmbeddedEngine::recoverOnce() const
{
    if (m_recovered.exchange(true)) {
        return;
    }
    const_cast<EmbeddedEngine *>(this)->recover();
}

void EmbeddedEngine::recover()
{
    m_recovered = true;
    for (const Catalog::Row &row : catalog().all()) {
        if (row.pending.isEmpty() && !QFileInfo::exists(workFile(row.file, row.name))) {
            continue;
        }
        // A task still at work in another program holds the name's lock: left to it.
        NameLock admin(lockPath(row.name, "admin"), true, 0);
        if (admin.locked()) {
            recoverName(row.name);
        }
    }
}

void EmbeddedEngine::recoverName(const QString &database) const
{
    const Catalog c = catalog();
    const auto row = c.find(database);
    if (!row) {
        return;
    }
    if (row->pending.isEmpty()) {
        // A restore stopped before its copy replaced the book: the book is as it was.
        removeDatabaseFiles(workFile(row->file, row->name));
        return;
    }
    if (QFileInfo::exists(row->file) &&
        (!QFileInfo::exists(row->pending) || sameFile(row->file, row->pending))) {
        // Stopped after the checked database took its name: finished here.
        removeDatabaseFiles(row->pending);
        c.setReady(database);
        return;
    }
    // Stopped while the database was being built or checked: undone.
    removeDatabaseFiles(row->pending);
    c.remove(database);
}

bool EmbeddedEngine::exists(const QString &database) const
{
    const QString file = fileOf(database);
    return !file.isEmpty() && QFileInfo::exists(file);
}

QStringList EmbeddedEngine::databases() const
{
    QStringList names;
    for (const Catalog::Row &row : catalog().all()) {
        if (row.pending.isEmpty() && QFileInfo::exists(row.file)) {
            names.append(row.name);
        }
    }
    return names;
}

QString EmbeddedEngine::targetFile(const QString &database, const QString &folder) const
{
    const QString dir = folder.trimmed().isEmpty() ? m_folder : folder.trimmed();
    QString reason;
    if (!privatefiles::makeFolder(dir, &reason)) {
        throw Error(
            QStringLiteral("无法建立文件夹%1, 请检查它的上一级文件夹的权限.").arg(native(dir)) +
            u'\n' + reason);
    }
    return QDir(dir).absoluteFilePath(database + QLatin1String(DatabaseSuffix));
}

void EmbeddedEngine::createWith(const QString &database, const QString &folder,
                                const Prepare &build, const Listing &list)
{
    checkName(database);
    NameLock admin(lockPath(database, "admin"), true, busyTimeoutMs());
    if (!admin.locked()) {
        throw busyWith(database);
    }
    recoverName(database);
    createLocked(database, folder, build, list);
}

void EmbeddedEngine::createLocked(const QString &database, const QString &folder,
                                  const Prepare &build, const Listing &list)
{
    if (exists(database)) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database), Error::Kind::Exists);
    }
    const QString file = targetFile(database, folder);
    if (QFileInfo::exists(file)) {
        throw Error(QStringLiteral("文件已经存在: %1").arg(native(file)), Error::Kind::Exists);
    }
    const QString work = workFile(file, database);
    removeDatabaseFiles(work);
    // Listed as being made first: whatever stops the task, the next one on this name knows the
    // work file and the name it was to take.
    catalog().put(database, file, work, bool(list));
    reachedStep(QStringLiteral("listed"));
    try {
        QString reason;
        if (!privatefiles::createFile(work, &reason)) {
            throw Error(reason + QStringLiteral(": ") + native(work));
        }
        {
            // One file, whatever the journal while it is filled, so that it moves as one.
            OwnConnection conn(work, "DELETE");
            if (build) {
                build(conn.db());
                exec(conn.db(), QStringLiteral("PRAGMA journal_mode = DELETE"));
            }
        }
        reachedStep(QStringLiteral("built"));
        // Journal files of a database of that name deleted half-way are no journal of this one.
        for (const char *suffix : {"-wal", "-journal", "-shm"}) {
            QFile::remove(file + QLatin1String(suffix));
        }
        if (!privatefiles::renameNoReplace(work, file, &reason)) {
            throw Error(reason + QStringLiteral(": ") + native(file),
                        QFileInfo::exists(file) ? Error::Kind::Exists : Error::Kind::Other);
        }
    } catch (const Interrupted &) {
        throw;
    } catch (...) {
        removeDatabaseFiles(work);
        try {
            catalog().remove(database);
        } catch (const Error &) {
            // Left listed as being made: the next task on the name undoes it.
        }
        throw;
    }
    reachedStep(QStringLiteral("renamed"));
    // Should this fail, the next task on the name finds the file in place and finishes.
    catalog().setReady(database);
    listMade(
        database, list,
        [&] {
            try {
                dropLocked(database, file);
            } catch (const Error &) {
                // Left marked: the next start drops it.
            }
        },
        [&] { catalog().setListed(database); });
}

void EmbeddedEngine::recoverUnlisted(const IsListed &isListed)
{
    for (const Catalog::Row &row : catalog().all()) {
        if (!row.unlisted) {
            continue;
        }
        // A task at work on it holds the name's lock: its own listing is still to come.
        NameLock admin(lockPath(row.name, "admin"), true, 0);
        if (!admin.locked()) {
            continue;
        }
        recoverName(row.name);
        const auto now = catalog().find(row.name);
        if (!now || !now->unlisted || !now->pending.isEmpty()) {
            continue;
        }
        try {
            if (isListed(row.name)) {
                catalog().setListed(row.name);
            } else {
                dropLocked(row.name, now->file);
            }
        } catch (const Error &) {
            // Its listing cannot be asked now, or another program has it open: left for another
            // start.
        }
    }
}

void EmbeddedEngine::holdInUse(const QString &database)
{
    QMutexLocker lock(&m_mutex);
    const QString key = database.toLower();
    if (m_inUse.count(key)) {
        return;
    }
    NameLock use(lockPath(database, "use"), false, OpenWaitMs);
    if (!use.locked()) {
        throw Error::of(Error::Kind::InUse, QStringLiteral("数据库 %1 正在被删除").arg(database));
    }
    m_inUse[key] = use.release();
}

void EmbeddedEngine::releaseInUse(const QString &database)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_inUse.find(database.toLower());
    if (it != m_inUse.end()) {
        ::close(it->second);
        m_inUse.erase(it);
    }
}

void EmbeddedEngine::drop(const QString &database)
{
    const auto e = entry(database);
    if (!e || !e->pending.isEmpty()) {
        throw missing(database);
    }
    NameLock admin(lockPath(database, "admin"), true, busyTimeoutMs());
    if (!admin.locked()) {
        throw busyWith(database);
    }
    dropLocked(database, e->file);
}

void EmbeddedEngine::markUnlisted(const QString &database, bool unlisted)
{
    const auto e = entry(database);
    if (!e || !e->pending.isEmpty()) {
        throw missing(database);
    }
    catalog().setListed(database, !unlisted);
}

void EmbeddedEngine::dropLocked(const QString &database, const QString &file)
{
    // Alone with the database only when no other program has it open.
    bool ownUse = false;
    {
        QMutexLocker lock(&m_mutex);
        ownUse = m_inUse.count(database.toLower()) > 0;
    }
    releaseInUse(database);
    NameLock use(lockPath(database, "use"), true, 0);
    if (!use.locked()) {
        if (ownUse) {
            holdInUse(database);
        }
        throw Error::of(Error::Kind::InUse,
                        QStringLiteral("数据库 %1 正被另一个程序使用").arg(database));
    }
    for (const QString &name : connectionsTo(file)) {
        QSqlDatabase::database(name, false).close();
    }
    // The files before the entry: stopped between the two, the entry names a file that is gone,
    // which the next creation of the name replaces.
    removeDatabaseFiles(file);
    removeDatabaseFiles(workFile(file, database));
    reachedStep(QStringLiteral("removed"));
    catalog().remove(database);
}

void openEmbedded(QSqlDatabase db)
{
    db.close();
    openConfigured(db, db.databaseName());
}

QSqlDatabase EmbeddedEngine::open(const QString &database, const QString &connectionName)
{
    const QString file = fileOf(database);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        // QSQLITE would create an empty file: a missing database is an error, as on a server.
        throw missing(database);
    }
    holdInUse(database);
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.close();
    openConfigured(db, file);
    return db;
}

void EmbeddedEngine::backup(const QString &database, const QString &file, bool replace)
{
    const QString source = fileOf(database);
    if (source.isEmpty()) {
        throw missing(database);
    }
    if (!replace && QFileInfo::exists(file)) {
        throw Error(QStringLiteral("文件已经存在: %1").arg(native(file)), Error::Kind::Exists);
    }
    // Written beside the target and renamed over it, so a failed backup leaves no torn file.
    const QString part = file + QStringLiteral(".part");
    removeDatabaseFiles(part);
    try {
        QString reason;
        if (!privatefiles::createFile(part, &reason)) {
            throw Error(reason + QStringLiteral(": ") + native(part));
        }
        OwnConnection live(source);
        RawDb copy(part, SQLITE_OPEN_READWRITE);
        copyDatabase(copy.handle(), live.handle());
        // A backup is one self-contained file, whatever the live database's journal.
        copy.exec("PRAGMA journal_mode = DELETE");
    } catch (...) {
        removeDatabaseFiles(part);
        throw;
    }
    QString reason;
    const bool moved = privatefiles::rename(part, file, replace, &reason);
    if (!moved) {
        removeDatabaseFiles(part);
        throw Error(reason + QStringLiteral(": ") + native(file),
                    !replace && QFileInfo::exists(file) ? Error::Kind::Exists : Error::Kind::Other);
    }
}

void EmbeddedEngine::restore(const QString &file, const QString &database, const QString &folder,
                             bool replace, const Prepare &check, const Listing &list)
{
    checkName(database);
    if (!QFileInfo(file).isFile()) {
        throw Error(QStringLiteral("备份文件不存在: %1").arg(native(file)));
    }
    if (backupFormat(file) != BackupFormat::Embedded) {
        throw Error(unreadableBackupMessage(file));
    }
    NameLock admin(lockPath(database, "admin"), true, busyTimeoutMs());
    if (!admin.locked()) {
        throw busyWith(database);
    }
    recoverName(database);
    const auto fill = [&](const QSqlDatabase &db) {
        copyBackupInto(db, file);
        reachedStep(QStringLiteral("copied"));
        if (check) {
            check(db);
        }
    };
    const QString existing = exists(database) ? fileOf(database) : QString();
    if (existing.isEmpty()) {
        createLocked(database, folder, fill, list);
        return;
    }
    if (!replace) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database), Error::Kind::Exists);
    }
    // The backup is copied and checked beside the book first; the book changes only in the
    // last step, in one transaction under its own locks, so no open connection ever reads a
    // half-copied book.
    const QString work = workFile(existing, database);
    removeDatabaseFiles(work);
    try {
        QString reason;
        if (!privatefiles::createFile(work, &reason)) {
            throw Error(reason + QStringLiteral(": ") + native(work));
        }
        OwnConnection incoming(work, "DELETE");
        fill(incoming.db());
        reachedStep(QStringLiteral("checked"));
        OwnConnection live(existing);
        copyDatabase(live.handle(), incoming.handle());
        reachedStep(QStringLiteral("swapped"));
    } catch (const Interrupted &) {
        throw;
    } catch (...) {
        removeDatabaseFiles(work);
        throw;
    }
    removeDatabaseFiles(work);
    for (const QString &name : connectionsTo(existing)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
        openConfigured(db, existing);
    }
}

} // namespace sql
