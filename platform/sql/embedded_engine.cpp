#include "platform/sql/embedded_engine.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "platform/sql/embedded_common.h"
#include "platform/sql/sql.h"
#include "platform/sql/sql_internal.h"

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
#include <unistd.h>

namespace sql {
namespace {

const char CatalogFile[] = "catalog.sqlite";
const char LockFolder[] = ".locks";
// How long opening a database waits for a deletion of it that is under way.
constexpr int OpenWaitMs = 2000;

} // namespace

namespace embedded {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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
    // A wait of seconds on the program's thread shows itself as a server's does.
    whileEmbeddedWaits(waited.elapsed());
    return 1;
}

Error sqliteError(int code, const QString &text)
{
    return Error(QSqlError(QString(), text, QSqlError::StatementError, QString::number(code)));
}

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

void configure(const QSqlDatabase &db, const char *journal)
{
    // Two connections writing at once wait for each other, fairly, instead of failing; WAL
    // lets readers go on while one of them writes.
    sqlite3 *handle = handleOf(db);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_handler(handle, fairBusyHandler, nullptr);
    exec(db, QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal)));
    exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A save writes its rows' index pages all over the book (a page per goods and index): with
    // the log copied back into the book every thousand pages, every other save of a hundred lines
    // waited for a copy and its flush to the disk. Ten thousand pages (some 40 MB of log) make
    // those a tenth as many.
    exec(db, QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
    // A report over a book of a million lines reads its pages out of order (by an index): with
    // the default 2 MB cache each page was read again through a system call.
    exec(db, QStringLiteral("PRAGMA cache_size = -32768"));
    exec(db, QStringLiteral("PRAGMA mmap_size = %1").arg(MappedBytes));
}

void openConfigured(QSqlDatabase &db, const QString &file)
{
    db.setDatabaseName(file);
    if (!db.open()) {
        throw Error(db.lastError());
    }
    configure(db);
}

Error missing(const QString &database)
{
    return Error(QStringLiteral("数据库不存在: %1").arg(database));
}

} // namespace embedded

using namespace embedded;

std::optional<EmbeddedEngine::Catalog::Row>
EmbeddedEngine::Catalog::find(const QString &database) const
{
    RawStatement find(m_db, "SELECT name, file, pending, unlisted FROM catalog WHERE name = ?",
                      {database});
    if (!find.step()) {
        return std::nullopt;
    }
    return row(find);
}

QList<EmbeddedEngine::Catalog::Row> EmbeddedEngine::Catalog::all() const
{
    RawStatement list(m_db, "SELECT name, file, pending, unlisted FROM catalog ORDER BY name");
    QList<Row> rows;
    while (list.step()) {
        rows.append(row(list));
    }
    return rows;
}

void EmbeddedEngine::Catalog::put(const QString &database, const QString &file,
                                  const QString &pending, bool unlisted) const
{
    RawStatement add(m_db,
                     "INSERT OR REPLACE INTO catalog (name, file, pending, unlisted) "
                     "VALUES (?, ?, ?, ?)",
                     {database, stored(file), pending.isEmpty() ? QString() : stored(pending),
                      unlisted ? QStringLiteral("1") : QString()});
    add.step();
}

void EmbeddedEngine::Catalog::setListed(const QString &database, bool listed) const
{
    RawStatement mark(m_db, "UPDATE catalog SET unlisted = ? WHERE name = ?",
                      {listed ? QString() : QStringLiteral("1"), database});
    mark.step();
}

void EmbeddedEngine::Catalog::setReady(const QString &database) const
{
    RawStatement ready(m_db, "UPDATE catalog SET pending = NULL WHERE name = ?", {database});
    ready.step();
}

void EmbeddedEngine::Catalog::remove(const QString &database) const
{
    RawStatement remove(m_db, "DELETE FROM catalog WHERE name = ?", {database});
    remove.step();
}

RawDb EmbeddedEngine::Catalog::open(const QString &folder, std::atomic<bool> *rebuilt)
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

EmbeddedEngine::Catalog::Row EmbeddedEngine::Catalog::row(const RawStatement &q) const
{
    Row r{q.text(0), resolved(q.text(1)), q.text(2), !q.text(3).isEmpty()};
    if (!r.pending.isEmpty()) {
        r.pending = resolved(r.pending);
    }
    return r;
}

QString EmbeddedEngine::Catalog::stored(const QString &file) const
{
    const QString relative = QDir(m_folder).relativeFilePath(file);
    return relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative)
               ? QFileInfo(file).absoluteFilePath()
               : relative;
}

QString EmbeddedEngine::Catalog::resolved(const QString &storedFile) const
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

EmbeddedEngine::NameLock::NameLock(const QString &path, bool exclusive, int waitMs)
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

EmbeddedEngine::NameLock::~NameLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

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
    holdBook(db);
    return db;
}

} // namespace sql
