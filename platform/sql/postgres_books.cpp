// The server engine's tasks on whole books: making, listing, dropping, backing up, restoring
// and finishing or undoing what a stopped task left.
#include "platform/sql/postgres_engine.h"

#include "platform/privatefiles.h"
#include "platform/sql/postgres_common.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace sql {

using namespace postgres;

namespace {

constexpr int SliceMs = 20;

// A database name quoted as it is spelt: database names keep their case on the server. The
// engine's work names are quoted too; no other name is.
QString quoteDatabase(const QString &name)
{
    QString base;
    if (!(isWorkName(name, &base) && name.size() <= 63)) {
        checkName(name);
    }
    return u'"' + name + u'"';
}

// The mark of a database made and not yet listed (the database's comment on the server).
const char UnlistedMark[] = "norlo: not yet listed";

void rename(const QSqlDatabase &server, const QString &from, const QString &to)
{
    exec(server, QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                     .arg(quoteDatabase(from), quoteDatabase(to)));
}

// Drops a work database of the engine's own; a failure leaves it to the next recovery. The
// server ends the sessions still in it but waits only five seconds for them to go, which the
// task's own session, closed a moment ago, can outlast on a busy machine: it is given a few
// seconds more.
void dropWork(const QSqlDatabase &server, const QString &name)
{
    QDeadlineTimer patience(5000);
    for (;;) {
        try {
            exec(
                server,
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteDatabase(name)));
            return;
        } catch (const Error &e) {
            if (e.kind() != Error::Kind::InUse || patience.hasExpired()) {
                return;
            }
            QThread::msleep(100);
        }
    }
}

} // namespace

void PostgresEngine::recoverOnce() const
{
    if (m_recovered.exchange(true)) {
        return;
    }
    try {
        const_cast<PostgresEngine *>(this)->recover();
    } catch (const Error &) {
        m_recovered = false; // the server cannot be reached: the next task tries again
        throw;
    }
}

void PostgresEngine::recover()
{
    m_recovered = true;
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    QSqlQuery work = exec(server.db(), QStringLiteral("SELECT datname FROM pg_database "
                                                      "WHERE strpos(datname, '$') > 0"));
    QStringList names;
    while (work.next()) {
        QString base;
        if (isWorkName(work.value(0).toString(), &base) &&
            !names.contains(base, Qt::CaseInsensitive)) {
            names.append(base);
        }
    }
    for (const QString &name : std::as_const(names)) {
        // A task still at work on another computer holds the name's lock: left to it.
        if (!tryLockName(server.db(), name)) {
            continue;
        }
        try {
            recoverName(server.db(), name);
        } catch (const Error &) {
            // Not this login's to finish (a database of another owner): left as it is.
        }
        unlockName(server.db(), name);
    }
}

void PostgresEngine::recoverUnlisted(const IsListed &isListed)
{
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    const QString marked = QStringLiteral(
        "SELECT datname FROM pg_database WHERE shobj_description(oid, 'pg_database') = ? AND "
        "pg_get_userbyid(datdba) = current_user");
    QSqlQuery found = exec(server.db(), marked, {QLatin1String(UnlistedMark)});
    QStringList names;
    while (found.next()) {
        QString name = found.value(0).toString();
        isWorkName(name, &name);
        if (isValidDatabaseName(name) && !names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    for (const QString &name : std::as_const(names)) {
        // A task at work on it holds the name's lock: its own listing is still to come.
        if (!tryLockName(server.db(), name)) {
            continue;
        }
        try {
            recoverName(server.db(), name);
            const QString actual =
                scalar(server.db(),
                       QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = "
                                      "lower(?) AND shobj_description(oid, 'pg_database') = ?"),
                       {name, QLatin1String(UnlistedMark)})
                    .toString();
            if (!actual.isEmpty()) {
                if (isListed(actual)) {
                    unmark(server.db(), actual);
                } else {
                    // Never under a session still in it: left for a later start. The
                    // session of a task stopped a moment ago may still be ending, so it is
                    // given a few seconds first.
                    QDeadlineTimer patience(3000);
                    for (;;) {
                        try {
                            exec(server.db(),
                                 QStringLiteral("DROP DATABASE %1").arg(quoteDatabase(actual)));
                            break;
                        } catch (const Error &e) {
                            if (e.kind() != Error::Kind::InUse || patience.hasExpired()) {
                                throw;
                            }
                            QThread::msleep(100);
                        }
                    }
                }
            }
        } catch (const Error &) {
            // Its listing cannot be asked now, or it is not this login's: left for another start.
        }
        unlockName(server.db(), name);
    }
}

void PostgresEngine::markUnlisted(const QString &database, bool unlisted)
{
    const QString actual = actualName(database);
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    exec(server.db(), QStringLiteral("COMMENT ON DATABASE %1 IS %2")
                          .arg(quoteDatabase(actual),
                               unlisted ? QStringLiteral("'%1'").arg(QLatin1String(UnlistedMark))
                                        : QStringLiteral("NULL")));
}

void PostgresEngine::unmark(const QSqlDatabase &server, const QString &database) const
{
    // Should this fail, the next start finds the database listed and takes the mark away.
    try {
        exec(server, QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(quoteDatabase(database)));
    } catch (const Error &) {
    }
}

void PostgresEngine::recoverName(const QSqlDatabase &server, const QString &database) const
{
    const QString newWork = workName(database, QStringLiteral("new"));
    const QString oldWork = workName(database, QStringLiteral("old"));
    QSqlQuery found = exec(server,
                           QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) "
                                          "IN (lower(?), lower(?), lower(?))"),
                           {database, newWork, oldWork});
    QString base;
    QString built;
    QString aside;
    while (found.next()) {
        const QString name = found.value(0).toString();
        if (name.compare(database, Qt::CaseInsensitive) == 0) {
            base = name;
        } else if (name.compare(newWork, Qt::CaseInsensitive) == 0) {
            built = name;
        } else {
            aside = name;
        }
    }
    if (!aside.isEmpty()) {
        // A restore stopped in its swap: the book was set aside and its checked copy built.
        QString spelled;
        isWorkName(aside, &spelled);
        if (base.isEmpty() && !built.isEmpty()) {
            rename(server, built, spelled); // finished
        } else if (base.isEmpty()) {
            rename(server, aside, spelled); // undone
            return;
        }
        dropWork(server, aside);
        return;
    }
    if (!built.isEmpty()) {
        // Stopped while a database was built or checked: nothing took its name yet.
        dropWork(server, built);
    }
}

void PostgresEngine::createDatabase(const QSqlDatabase &server, const QString &name) const
{
    // UTF-8 text, and the C rules for order and case: names sort by code point and compare
    // without case in ASCII letters only, as on the embedded engine.
    exec(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                "LC_COLLATE 'C' LC_CTYPE 'C'")
                     .arg(quoteDatabase(name)));
}

void PostgresEngine::createWith(const QString &database, const QString &, const Prepare &build,
                                const Listing &list)
{
    // The server keeps its databases where it keeps them: a folder does not apply.
    checkName(database);
    const LongServerTask task; // an import copies a whole book
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    lockName(server.db(), database);
    recoverName(server.db(), database);
    createLocked(server.db(), database, build, list);
}

void PostgresEngine::createLocked(const QSqlDatabase &server, const QString &database,
                                  const Prepare &build, const Listing &list)
{
    if (!scalar(server, QStringLiteral("SELECT 1 FROM pg_database WHERE lower(datname) = lower(?)"),
                {database})
             .isNull()) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database), Error::Kind::Exists);
    }
    const QString work = workName(database, QStringLiteral("new"));
    createDatabase(server, work);
    try {
        if (list) {
            // The mark goes with the database when it takes its name.
            exec(server, QStringLiteral("COMMENT ON DATABASE %1 IS '%2'")
                             .arg(quoteDatabase(work), QLatin1String(UnlistedMark)));
        }
        {
            // Keys that compare without case are citext columns ({ci_text}).
            TaskConnection made(connect(work, uniqueName("task"), login()));
            exec(made.db(), QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
            if (build) {
                build(made.db());
            }
        }
        reachedStep(QStringLiteral("built"));
        rename(server, work, database);
    } catch (const Interrupted &) {
        throw;
    } catch (...) {
        dropWork(server, work);
        throw;
    }
    reachedStep(QStringLiteral("renamed"));
    listMade(
        database, list, [&] { dropWork(server, database); }, [&] { unmark(server, database); });
}

bool PostgresEngine::renameWhenAlone(const QSqlDatabase &server, const QString &from,
                                     const QString &to) const
{
    // The server itself waits a few seconds for sessions to leave and ends its own
    // maintenance on the database; sessions of other logins are waited for, not ended.
    const QDeadlineTimer deadline(m_sessionWaitMs);
    for (;;) {
        endOwnLoginSessions(server, from);
        try {
            rename(server, from, to);
            return true;
        } catch (const Error &e) {
            if (e.kind() != Error::Kind::InUse) {
                throw;
            }
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(200);
    }
}

void PostgresEngine::drop(const QString &database)
{
    const LongServerTask task;
    const QString actual = actualName(database);
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    lockName(server.db(), actual);
    closeOwnConnections(actual);
    // Never while another session uses it: its operator would go on working on nothing.
    const int others =
        scalar(server.db(),
               QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND "
                              "pid <> pg_backend_pid() AND backend_type = 'client backend'"),
               {actual})
            .toInt();
    if (others > 0) {
        throw Error::of(Error::Kind::InUse,
                        QStringLiteral("数据库 %1 正被 %2 个其他会话使用").arg(actual).arg(others));
    }
    exec(server.db(), QStringLiteral("DROP DATABASE %1").arg(quoteDatabase(actual)));
}

bool PostgresEngine::runTool(const QString &program, const QStringList &arguments,
                             QString *failedWith) const
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        throw Error(QStringLiteral("找不到数据库工具 %1").arg(program));
    }
    const Identity who = login();
    QStringList args = {QStringLiteral("--host=") + m_server.host,
                        QStringLiteral("--port=") + QString::number(m_server.port),
                        QStringLiteral("--no-password")};
    if (!who.user.isEmpty()) {
        args.append(QStringLiteral("--username=") + who.user);
    }
    args += arguments;
    QProcess tool;
    // The password travels in the tool's environment, never on its command line.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!who.password.isEmpty()) {
        env.insert(QStringLiteral("PGPASSWORD"), who.password);
    }
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(ConnectTimeoutSeconds));
    tool.setProcessEnvironment(env);
    // The tool ends with this program: a killed program leaves no restore writing on.
    const pid_t parent = ::getpid();
    tool.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // the tool cancels its statement on the server
        if (::getppid() != parent) {
            ::_exit(1); // the program ended before the signal was set up
        }
    });
    tool.start(path, args);
    if (!tool.waitForStarted()) {
        throw Error(QStringLiteral("无法运行数据库工具 %1").arg(program));
    }
    // As long as it needs while the server answers; the window paints meanwhile.
    if (!awaitServerTask(m_server.host, m_server.port,
                         [&tool] { return tool.waitForFinished(SliceMs); })) {
        tool.kill();
        tool.waitForFinished();
        throw Error::unanswered(QStringLiteral("%1:%2").arg(m_server.host).arg(m_server.port),
                                answerSeconds());
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        if (failedWith) {
            *failedWith = error;
            return false;
        }
        throw Error::explained(QStringLiteral("数据库工具 %1 出错.").arg(program), error);
    }
    return true;
}

void PostgresEngine::backup(const QString &database, const QString &file, bool replace)
{
    const LongServerTask task;
    const QString actual = actualName(database);
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir()) {
        throw Error(QStringLiteral("目录不存在: %1")
                        .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    }
    if (!replace && QFileInfo::exists(file)) {
        throw Error(QStringLiteral("文件已经存在: %1").arg(QDir::toNativeSeparators(file)),
                    Error::Kind::Exists);
    }
    // Written beside the target and renamed over it, so a failed backup leaves no torn file;
    // made closed to others before the dump writes into it.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    try {
        QString reason;
        if (!privatefiles::createFile(part, &reason)) {
            throw Error(reason + QStringLiteral(": ") + QDir::toNativeSeparators(part));
        }
        runTool(QStringLiteral("pg_dump"),
                {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part,
                 QStringLiteral("--dbname=") + actual});
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QString reason;
    const bool moved = privatefiles::rename(part, file, replace, &reason);
    if (!moved) {
        QFile::remove(part);
        throw Error(reason + QStringLiteral(": ") + QDir::toNativeSeparators(file),
                    !replace && QFileInfo::exists(file) ? Error::Kind::Exists : Error::Kind::Other);
    }
}

void PostgresEngine::restoreDump(const QString &file, const QString &database) const
{
    // One transaction: a dump that fails half-way leaves nothing of itself. The tool missing,
    // not starting or the server not answering throw as they are.
    QString said;
    const QString tool = QStringLiteral("pg_restore");
    if (runTool(tool,
                {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                 QStringLiteral("--dbname=") + database, file},
                &said)) {
        return;
    }
    // Into a new, empty database a dump of this program fails for its file's sake (cut short,
    // damaged on its way: whatever the tool said of it, "out of memory" for a length read from
    // damaged bytes), unless the server could not be reached or is full.
    for (const char *notTheFile :
         {"connection to server", "could not connect", "password", "No space left", "disk full"}) {
        if (said.contains(QLatin1String(notTheFile), Qt::CaseInsensitive)) {
            throw Error::explained(QStringLiteral("数据库工具 %1 出错.").arg(tool), said);
        }
    }
    // What the tool read of a damaged file runs to a screen and more (a whole table's
    // statement, garbled): its first lines, as the embedded engine's check gives its first.
    QStringList lines;
    for (const QString &line : readableReason(said).split(u'\n', Qt::SkipEmptyParts)) {
        lines.append(line);
    }
    throw Error::explained(damagedBackupMessage(file), firstProblems(lines));
}

void PostgresEngine::restore(const QString &file, const QString &database, const QString &,
                             bool replace, const Prepare &check, const Listing &list)
{
    checkName(database);
    const LongServerTask task;
    if (backupFormat(file) != BackupFormat::Server) {
        throw Error(unreadableBackupMessage(file));
    }
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    lockName(server.db(), database);
    recoverName(server.db(), database);
    const auto fill = [&](const QSqlDatabase &db) {
        restoreDump(file, db.databaseName());
        reachedStep(QStringLiteral("copied"));
        if (check) {
            check(db);
        }
    };
    const QString existing =
        scalar(server.db(),
               QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower(?)"),
               {database})
            .toString();
    if (existing.isEmpty()) {
        createLocked(server.db(), database, fill, list);
        return;
    }
    if (!replace) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database), Error::Kind::Exists);
    }
    // Over a live book: the backup goes into a work database and is checked there, so a backup
    // that cannot be restored leaves the book as it was. Then the book is set aside, the copy
    // takes its name and the book set aside goes last: whatever stops the swap, one of the two
    // keeps the book's data and the next task on the name puts it in place.
    const QString incoming = workName(existing, QStringLiteral("new"));
    const QString aside = workName(existing, QStringLiteral("old"));
    createDatabase(server.db(), incoming);
    try {
        {
            TaskConnection made(connect(incoming, uniqueName("task"), login()));
            exec(made.db(), QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
            fill(made.db());
        }
        reachedStep(QStringLiteral("checked"));
    } catch (const Interrupted &) {
        throw;
    } catch (...) {
        dropWork(server.db(), incoming);
        throw;
    }
    const QStringList reopen = ownConnections(existing);
    QList<Identity> reopenAs;
    for (const QString &name : reopen) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        reopenAs.append({db.userName(), db.password()});
    }
    // This program's connections go back to the book whatever happens: a connection left closed
    // would fail every later action of its window.
    const auto reopenOwn = [&] {
        for (qsizetype i = 0; i < reopen.size(); ++i) {
            try {
                connect(existing, reopen.at(i), reopenAs.at(i));
            } catch (const Error &) {
                // Opened again by its next statement (sql::exec), which says why it cannot be.
            }
        }
    };
    closeOwnConnections(existing);
    try {
        if (!renameWhenAlone(server.db(), existing, aside)) {
            throw Error::of(
                Error::Kind::InUse,
                QStringLiteral("数据库 %1 仍被其他登录的会话使用, 还原没有进行").arg(existing));
        }
        reachedStep(QStringLiteral("aside"));
        rename(server.db(), incoming, existing);
    } catch (const Interrupted &) {
        throw;
    } catch (...) {
        // The book back in its place as it was, the copy gone.
        const QString back =
            scalar(server.db(),
                   QStringLiteral("SELECT string_agg(datname, ',') FROM pg_database WHERE "
                                  "datname IN (?, ?)"),
                   {existing, aside})
                .toString();
        if (back == aside) {
            rename(server.db(), aside, existing);
        }
        dropWork(server.db(), incoming);
        reopenOwn();
        throw;
    }
    reachedStep(QStringLiteral("swapped"));
    dropWork(server.db(), aside);
    reopenOwn();
}

} // namespace sql
