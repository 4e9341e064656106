#include "book/book.h"

#include "platform/sql/bulk.h"
#include "platform/sql/engine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

namespace book {
namespace {

const char VersionTable[] = "TSchema_Version";

struct BackupSchema
{
    Schema schema = Schema::Book;
    int version = 0;
};

QString native(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// The kind and version of the schema a backup carries.
BackupSchema schemaOf(const QSqlDatabase &source, const QString &file)
{
    const QString notOurs = sql::damagedBackupMessage(file);
    if (!source.tables().contains(QLatin1String(VersionTable), Qt::CaseInsensitive)) {
        throw sql::Error(notOurs);
    }
    QSqlQuery last = sql::exec(
        source, QStringLiteral("SELECT Version, Kind FROM TSchema_Version ORDER BY Version DESC"));
    if (!last.next()) {
        throw sql::Error(notOurs);
    }
    const QString kind = last.value(1).toString();
    if (kind != QLatin1String("book") && kind != QLatin1String("system")) {
        throw sql::Error(notOurs);
    }
    return {kind == QLatin1String("book") ? Schema::Book : Schema::System, last.value(0).toInt()};
}

Schema schemaFor(const QString &database)
{
    return database.compare(QLatin1String(SystemDatabase), Qt::CaseInsensitive) == 0
               ? Schema::System
               : Schema::Book;
}

void setIdentity(const QSqlDatabase &db, const QString &key)
{
    sql::Transaction transaction(db);
    sql::exec(db, QStringLiteral("DELETE FROM TBook_Identity"));
    sql::exec(db, QStringLiteral("INSERT INTO TBook_Identity (Book_Key) VALUES (?)"), {key});
    transaction.commit();
}

// What a restored database must be before it takes the name: of the expected kind and of no
// newer build, and, over a book, a backup of that same book. It leaves the database up to date
// and with its identity.
sql::Prepare backupCheck(sql::Engine &engine, const QString &file, const QString &database,
                         bool replace, const UpgradeProgress &upgrade = {})
{
    const Schema expected = schemaFor(database);
    QString liveIdentity;
    if (replace && expected == Schema::Book && engine.exists(database)) {
        sql::ScopedConnection live(database, engine);
        liveIdentity = bookIdentity(live.db());
    }
    return [=](const QSqlDatabase &restored) {
        const BackupSchema backup = schemaOf(restored, file);
        if (backup.schema != expected) {
            throw sql::Error(
                expected == Schema::Book
                    ? QStringLiteral("文件%1是系统数据库的备份, 不是套帐的备份.").arg(native(file))
                    : QStringLiteral("文件%1是套帐的备份, 不是系统数据库的备份.")
                          .arg(native(file)));
        }
        if (backup.version > latestVersion(expected)) {
            throw sql::Error(QStringLiteral("数据库的版本比本程序新, 请升级程序."));
        }
        migrate(restored, expected, -1, upgrade);
        if (expected != Schema::Book) {
            return;
        }
        if (!replace) {
            // A new book: its backups are its own, whatever book the file was taken from.
            setIdentity(restored, QUuid::createUuid().toString(QUuid::WithoutBraces));
            return;
        }
        const QString theirs = bookIdentity(restored);
        if (theirs.isEmpty()) {
            // A backup of an older build carries no identity: it stays the book's.
            if (!liveIdentity.isEmpty()) {
                setIdentity(restored, liveIdentity);
            }
            return;
        }
        if (theirs != liveIdentity) {
            throw sql::Error(
                QStringLiteral("文件%1是另一个套帐的备份, 不能还原到这个套帐.").arg(native(file)));
        }
    };
}

// The check, then what the caller makes of the database that passed it.
sql::Prepare checkThen(sql::Prepare check, const sql::Prepare &prepare)
{
    if (!prepare) {
        return check;
    }
    return [check = std::move(check), prepare](const QSqlDatabase &db) {
        check(db);
        prepare(db);
    };
}

// An embedded backup that can be imported: one of this program, of no newer build, undamaged.
// Throws the one message for a damaged or foreign file, with SQLite's text under it.
std::unique_ptr<sql::ScopedConnection> openEmbeddedBackup(const QString &file, BackupSchema *schema)
{
    std::unique_ptr<sql::ScopedConnection> source;
    BackupSchema backup;
    try {
        source = std::make_unique<sql::ScopedConnection>(sql::SqliteFile{file, true});
        backup = schemaOf(source->db(), file);
        const QString problems = sql::integrityProblems(source->db());
        if (!problems.isEmpty()) {
            throw sql::Error(sql::damagedBackupMessage(file) + u'\n' + problems);
        }
    } catch (const sql::Error &e) {
        if (e.kind() != sql::Error::Kind::Other ||
            e.message().startsWith(sql::damagedBackupMessage(file))) {
            throw;
        }
        throw sql::Error(sql::damagedBackupMessage(file) + u'\n' + e.original());
    }
    if (backup.version > latestVersion(backup.schema)) {
        throw sql::Error(QStringLiteral("数据库的版本比本程序新, 请升级程序."));
    }
    *schema = backup;
    return source;
}

// The steps of an import as its progress tells them.
enum ImportStep { CheckBackup, MakeSchema, CopyRows, BringUpToDate, ImportSteps };

void importEmbeddedBackup(sql::Engine &engine, const QString &file, const QString &database,
                          const QString &folder, const sql::Listing &list,
                          const sql::Prepare &prepare, const UpgradeProgress &progress)
{
    const auto tell = [&progress](int done, double within = 0) {
        if (progress) {
            progress(done, ImportSteps, within);
        }
    };
    tell(CheckBackup);
    BackupSchema backup;
    const auto opened = openEmbeddedBackup(file, &backup);
    const sql::ScopedConnection &source = *opened;
    QStringList tables;
    for (const QString &table : source.db().tables()) {
        // The record of the kinds' views is the target's own: its views are made there.
        if (table.compare(QLatin1String(VersionTable), Qt::CaseInsensitive) != 0 &&
            table.compare(QLatin1String("TSchema_Views"), Qt::CaseInsensitive) != 0 &&
            !table.startsWith(QLatin1String("sqlite_"))) {
            tables.append(table);
        }
    }
    // The rows to copy, for the copy's progress: counted in the file, which is read at once.
    qint64 allRows = 0;
    if (progress) {
        for (const QString &table : std::as_const(tables)) {
            allRows +=
                sql::scalar(source.db(),
                            QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::quoteName(table)))
                    .toLongLong();
        }
    }
    tell(MakeSchema);
    const sql::Prepare check =
        checkThen(backupCheck(engine, file, database, false,
                              [&](int done, int steps, double within) {
                                  tell(BringUpToDate, steps > 0 ? (done + within) / steps : 0);
                              }),
                  prepare);
    engine.createWith(
        database, folder,
        [&](const QSqlDatabase &target) {
            {
                sql::Transaction transaction(target);
                migrate(target, backup.schema, backup.version);
                tell(CopyRows);
                const QStringList made = target.tables();
                qint64 copiedBefore = 0;
                // Told a few times a second: more would paint the window more than it copies.
                QElapsedTimer told;
                told.start();
                for (const QString &table : std::as_const(tables)) {
                    if (!made.contains(table, Qt::CaseInsensitive)) {
                        throw sql::Error(
                            QStringLiteral("备份文件中的表 %1 不属于本系统").arg(table));
                    }
                    qint64 copiedHere = 0;
                    sql::copyRows(source.db(), target, table, [&](qint64 copied) {
                        copiedHere = copied;
                        // The copy's end is the next step's start.
                        if (copiedBefore + copied < allRows && told.elapsed() >= 200) {
                            told.restart();
                            tell(CopyRows, double(copiedBefore + copied) / double(allRows));
                        }
                    });
                    copiedBefore += copiedHere;
                }
                transaction.commit();
            }
            tell(BringUpToDate);
            check(target);
            tell(ImportSteps);
        },
        list);
}

} // namespace

void restoreBackup(sql::Engine &engine, const QString &file, const QString &database,
                   const QString &folder, bool replace, const sql::Listing &list,
                   const sql::Prepare &prepare, const UpgradeProgress &progress)
{
    const sql::BackupFormat format = sql::backupFormat(file);
    if (format == engine.ownBackupFormat()) {
        engine.restore(file, database, folder, replace,
                       checkThen(backupCheck(engine, file, database, replace), prepare), list);
        return;
    }
    if (format != sql::BackupFormat::Embedded) {
        throw sql::Error(sql::unreadableBackupMessage(file));
    }
    if (replace && engine.exists(database)) {
        // Only a sound backup is sent to 引入套帐: a damaged or foreign file is said so here,
        // as 引入套帐 would say it.
        BackupSchema backup;
        openEmbeddedBackup(file, &backup);
        throw sql::Error(sql::unreadableBackupMessage(file));
    }
    if (!sql::isValidDatabaseName(database)) {
        throw sql::Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
    if (engine.exists(database)) {
        throw sql::Error(QStringLiteral("数据库已经存在: %1").arg(database),
                         sql::Error::Kind::Exists);
    }
    importEmbeddedBackup(engine, file, database, folder, list, prepare, progress);
}

} // namespace book
