/*
 * Keeps the process's one engine behind a mutex and holds what both engines share: choosing an
 * engine from the server setting, telling backup files apart by their first bytes, and naming work
 * databases. While making a database, an engine builds it under a work name, renames it and then
 * calls listMade, which lists it and clears its mark. The engines call reachedStep between steps,
 * so a hook can stop a task there.
 */
#include "platform/sql/engine.h"

#include "platform/sql/embedded_engine.h"
#include "platform/sql/postgres_engine.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlQuery>

#include <atomic>

namespace sql {
namespace {
QMutex engineMutex;
std::unique_ptr<Engine> &current()
{
    static std::unique_ptr<Engine> engine;
    return engine;
}
} // namespace

Engine &engine()
{
    QMutexLocker lock(&engineMutex);
    if (!current()) {
        current() = std::make_unique<EmbeddedEngine>();
    }
    return *current();
}

// Destroys the previous engine, so a reference obtained earlier from engine() must not be used
// after this call.
void setEngine(std::unique_ptr<Engine> engine)
{
    QMutexLocker lock(&engineMutex);
    current() = std::move(engine);
}

BackupFormat backupFormat(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return BackupFormat::Unknown;
    }
    const QByteArray head = f.read(16);
    // The literal's explicit NUL is its 16th byte, which is why 16 are read; a shorter file cannot
    // match here.
    if (head == QByteArrayLiteral("SQLite format 3\0")) {
        return BackupFormat::Embedded;
    }
    if (head.startsWith("PGDMP")) {
        return BackupFormat::Server;
    }
    return BackupFormat::Unknown;
}

QString unreadableBackupMessage(const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    switch (backupFormat(file)) {
    case BackupFormat::Server:
        return QStringLiteral("文件%1是数据库服务器的备份, 只能还原到数据库服务器上.").arg(name);
    case BackupFormat::Embedded:
        return QStringLiteral("文件%1是本机数据库的备份, 只能作为新套帐引入.").arg(name);
    case BackupFormat::Unknown:
        break;
    }
    // Unknown also covers a file that could not be opened, so a missing one is told apart only
    // here.
    return QFile::exists(file) ? damagedBackupMessage(file)
                               : QStringLiteral("备份文件不存在: %1").arg(name);
}

QString damagedBackupMessage(const QString &file)
{
    return QStringLiteral("备份文件%1已损坏, 或者不是本系统的备份文件, 不能还原.")
        .arg(QDir::toNativeSeparators(file));
}

QString integrityProblems(const QSqlDatabase &db)
{
    // A row of the check may hold many problems, a line each.
    QSqlQuery check = exec(db, QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (check.next()) {
        const QString found = check.value(0).toString();
        if (found != QLatin1String("ok")) {
            problems += found.split(u'\n', Qt::SkipEmptyParts);
        }
    }
    return firstProblems(problems);
}

QString firstProblems(const QStringList &problems)
{
    constexpr int Shown = 5;
    QStringList lines = problems.mid(0, Shown);
    if (problems.size() > Shown) {
        lines.append(QStringLiteral("……另有 %1 处问题未列出").arg(problems.size() - Shown));
    }
    return lines.join(u'\n');
}

QString workName(const QString &database, const QString &work)
{
    return database + u'$' + work;
}

bool isWorkName(const QString &name, QString *base)
{
    // For "book$new" the mark is at 4 and the base is "book"; "$new" has its mark at 0 and is
    // refused. The work after '$' is not checked.
    const qsizetype mark = name.lastIndexOf(u'$');
    if (mark <= 0 || !isValidDatabaseName(name.left(mark))) {
        return false;
    }
    // Written last and only on success: recoverUnlisted passes the same string as name and base.
    if (base) {
        *base = name.left(mark);
    }
    return true;
}

namespace {
std::atomic<int> busyTimeout{10000};

StepHook &stepHook()
{
    static StepHook hook;
    return hook;
}
} // namespace

int busyTimeoutMs()
{
    return busyTimeout.load();
}

void setBusyTimeoutMs(int ms)
{
    busyTimeout.store(ms);
}

void setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void reachedStep(const QString &step)
{
    if (stepHook()) {
        stepHook()(step);
    }
}

void listMade(const QString &database, const Listing &list, const std::function<void()> &drop,
              const std::function<void()> &unmark)
{
    if (!list) {
        return;
    }
    try {
        list(database);
    } catch (const Interrupted &) {
        // Must come before the catch-all: the database and its mark stay, as after a killed
        // process, for recoverUnlisted to settle.
        throw;
    } catch (...) {
        // Made a moment ago and listed nowhere: nobody has it open.
        drop();
        throw;
    }
    reachedStep(QStringLiteral("registered"));
    // Only after listing: a stop before this leaves a listed database still marked, and
    // recoverUnlisted then just takes the mark away.
    unmark();
}

void Engine::create(const QString &database, const QString &folder)
{
    createWith(database, folder, {});
}

std::unique_ptr<Engine> makeEngine(const QString &server)
{
    const QString setting = server.trimmed();
    // A relative path is not taken as a folder; it goes on to the server parser.
    if (setting.isEmpty() || QDir::isAbsolutePath(setting)) {
        return std::make_unique<EmbeddedEngine>(setting);
    }
    const std::optional<PostgresServer> pg = PostgresServer::parse(setting);
    if (!pg) {
        throw Error(QStringLiteral("数据库服务器的写法不正确: %1").arg(setting));
    }
    return std::make_unique<PostgresEngine>(*pg);
}

} // namespace sql
