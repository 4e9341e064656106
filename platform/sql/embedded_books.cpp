// The embedded engine's tasks on whole books: making, dropping, backing up, restoring and
// finishing or undoing what a stopped task left.
#include "platform/sql/embedded_engine.h"

#include "platform/privatefiles.h"
#include "platform/sql/embedded_common.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

#include <sys/stat.h>

#include <limits>

namespace sql {

using namespace embedded;

namespace {

const char DatabaseSuffix[] = ".db";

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

// The restored book is another book to the programs that have the live one open (its ids
// since the backup are given out again): a mark of its own, which they compare with the one
// they hold (holdBook). The header's user version, which the copy carries into the live file.
void markAnotherBook(const QSqlDatabase &incoming, const QSqlDatabase &live)
{
    const qint64 before = scalar(live, QStringLiteral("PRAGMA user_version")).toLongLong();
    qint64 mark = before;
    while (mark == before || mark == 0) {
        mark = QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max());
    }
    exec(incoming, QStringLiteral("PRAGMA user_version = %1").arg(mark));
}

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
        const QString problems = integrityProblems(db);
        if (!problems.isEmpty()) {
            throw Error(problems);
        }
    } catch (const Error &e) {
        if (e.kind() != Error::Kind::Other) {
            throw; // not the file's fault: a lock, a full disk, a folder that cannot be written
        }
        throw Error(damagedBackupMessage(file) + u'\n' + e.original());
    }
}

} // namespace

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
        markAnotherBook(incoming.db(), live.db());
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
