#include "book/book.h"

#include "platform/sql/engine.h"

#include <QDir>
#include <QSqlQuery>

namespace book {
namespace {

const char VersionTable[] = "TSchema_Version";

struct BackupSchema
{
    Schema schema = Schema::Book;
    int version = 0;
};

// The kind and version of the schema a backup of the embedded engine carries.
BackupSchema schemaOf(const QSqlDatabase &source, const QString &file)
{
    const QString notOurs =
        QStringLiteral("文件%1不是本系统的备份文件.").arg(QDir::toNativeSeparators(file));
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

void importEmbeddedBackup(sql::Engine &engine, const QString &file, const QString &database,
                          const QString &folder)
{
    sql::ScopedConnection source(sql::SqliteFile{file, true});
    const BackupSchema backup = schemaOf(source.db(), file);
    if (backup.version > latestVersion(backup.schema)) {
        throw sql::Error(QStringLiteral("数据库的版本比本程序新, 请升级程序."));
    }
    QStringList tables;
    for (const QString &table : source.db().tables()) {
        if (table.compare(QLatin1String(VersionTable), Qt::CaseInsensitive) != 0 &&
            !table.startsWith(QLatin1String("sqlite_"))) {
            tables.append(table);
        }
    }
    engine.create(database, folder);
    try {
        sql::ScopedConnection target(database, engine);
        sql::Transaction transaction(target.db());
        migrate(target.db(), backup.schema, backup.version);
        const QStringList made = target.db().tables();
        for (const QString &table : tables) {
            if (!made.contains(table, Qt::CaseInsensitive)) {
                throw sql::Error(QStringLiteral("备份文件中的表 %1 不属于本系统").arg(table));
            }
            sql::copyRows(source.db(), target.db(), table);
        }
        transaction.commit();
    } catch (...) {
        engine.drop(database);
        throw;
    }
}

} // namespace

void restoreBackup(sql::Engine &engine, const QString &file, const QString &database,
                   const QString &folder, bool replace)
{
    const sql::BackupFormat format = sql::backupFormat(file);
    if (format == engine.ownBackupFormat()) {
        engine.restore(file, database, folder, replace);
        return;
    }
    if (format != sql::BackupFormat::Embedded || (replace && engine.exists(database))) {
        throw sql::Error(sql::unreadableBackupMessage(file));
    }
    if (!sql::isValidDatabaseName(database)) {
        throw sql::Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
    if (engine.exists(database)) {
        throw sql::Error(QStringLiteral("数据库已经存在: %1").arg(database));
    }
    importEmbeddedBackup(engine, file, database, folder);
}

} // namespace book
