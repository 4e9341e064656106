#include "platform/sql/postgres_engine.h"

#include "platform/sql/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <libpq-fe.h>

#include <atomic>
#include <filesystem>

namespace sql {
namespace {

// The database every server has, where the server-wide questions are asked.
const char MaintenanceDatabase[] = "postgres";
// How long a statement waits for a lock another session holds (a save taking numbers, a
// restore) before it fails, as the embedded engine's busy timeout.
const char LockTimeout[] = "10s";
constexpr int ConnectTimeoutSeconds = 5;
constexpr int ToolTimeoutMs = 30 * 60 * 1000;

void checkName(const QString &database)
{
    if (!isValidDatabaseName(database) || database.size() > 60) {
        throw Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
}

// A database name quoted as it is spelt: database names keep their case on the server.
QString quoteDatabase(const QString &name)
{
    checkName(name);
    return u'"' + name + u'"';
}

QString uniqueName(const char *what)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("norlo_pg_%1_%2").arg(QLatin1String(what)).arg(++counter);
}

// A connection for one server task, removed when it goes out of scope.
class TaskConnection
{
public:
    explicit TaskConnection(QSqlDatabase db) : m_db(std::move(db)), m_name(m_db.connectionName()) {}
    ~TaskConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    TaskConnection(const TaskConnection &) = delete;
    TaskConnection &operator=(const TaskConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QSqlDatabase m_db;
    QString m_name;
};

bool isMissingDatabase(const QString &error)
{
    // The server's own words, in English or Chinese messages.
    return error.contains(QLatin1String("does not exist")) ||
           error.contains(QStringLiteral("不存在"));
}

} // namespace

std::optional<PostgresServer> PostgresServer::parse(const QString &setting)
{
    QString rest = setting.trimmed();
    PostgresServer server;
    for (const char *scheme : {"postgresql://", "postgres://"}) {
        if (rest.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) {
            rest = rest.mid(qsizetype(qstrlen(scheme)));
            if (rest.endsWith(u'/')) {
                rest.chop(1);
            }
            const qsizetype at = rest.lastIndexOf(u'@');
            if (at >= 0) {
                server.admin = QUrl::fromPercentEncoding(rest.left(at).toUtf8());
                rest = rest.mid(at + 1);
                if (server.admin.isEmpty() || server.admin.contains(u':')) {
                    return std::nullopt; // a password never goes into the setting
                }
            }
            break;
        }
    }
    static const QRegularExpression hostPort(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9][A-Za-z0-9.-]*))(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = hostPort.match(rest);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    server.host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        server.port = m.captured(3).toInt();
        if (server.port < 1 || server.port > 65535) {
            return std::nullopt;
        }
    }
    return server;
}

bool PostgresServer::isLocal() const
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

PostgresEngine::PostgresEngine(PostgresServer server) : m_server(std::move(server)) {}

PostgresEngine::Identity PostgresEngine::admin() const
{
    return {m_server.admin, QString()};
}

PostgresEngine::Identity PostgresEngine::login() const
{
    return m_user.isEmpty() ? admin() : Identity{m_user, m_password};
}

void PostgresEngine::setLogin(const QString &user, const QString &password)
{
    m_user = user.trimmed();
    m_password = password;
}

QSqlDatabase PostgresEngine::connect(const QString &database, const QString &connectionName,
                                     const Identity &who) const
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.close();
    db.setHostName(m_server.host);
    db.setPort(m_server.port);
    db.setDatabaseName(database);
    // Empty user and password: libpq's own defaults (the user of this computer, the password
    // file, PGPASSWORD).
    db.setUserName(who.user);
    db.setPassword(who.password);
    db.setConnectOptions(
        QStringLiteral("connect_timeout=%1;application_name=norlo").arg(ConnectTimeoutSeconds));
    if (!db.open()) {
        throw Error(errorMessage(db.lastError()));
    }
    exec(db, QStringLiteral("SET client_min_messages = warning"));
    exec(db, QStringLiteral("SET lock_timeout = '%1'").arg(QLatin1String(LockTimeout)));
    // Dates and times are this computer's local ones, as on the embedded engine: the session
    // reads and writes timestamps in its time zone.
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty()) {
        try {
            exec(db, QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone});
        } catch (const Error &) {
            // A zone the server does not know: the server's own stays.
        }
    }
    return db;
}

QSqlDatabase PostgresEngine::openAsAdmin(const QString &database,
                                         const QString &connectionName) const
{
    return connect(database, connectionName, admin());
}

bool PostgresEngine::isServiceRunning() const
{
    const QByteArray info = QStringLiteral("host='%1' port=%2 dbname=%3 connect_timeout=3")
                                .arg(m_server.host)
                                .arg(m_server.port)
                                .arg(QLatin1String(MaintenanceDatabase))
                                .toUtf8();
    // A server that answers, even one that refuses this login, is running.
    const PGPing ping = PQping(info.constData());
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

void PostgresEngine::startService()
{
    // Only a cluster of this computer can be started from here, through the cluster tools of
    // the distribution; anything else is the server administrator's.
    if (!m_server.isLocal()) {
        return;
    }
    const QString list = QStandardPaths::findExecutable(QStringLiteral("pg_lsclusters"));
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pg_ctlcluster"));
    if (list.isEmpty() || control.isEmpty()) {
        return;
    }
    QProcess clusters;
    clusters.start(list, {QStringLiteral("--no-header")});
    if (!clusters.waitForFinished(5000)) {
        clusters.kill();
        return;
    }
    const QStringList lines =
        QString::fromLocal8Bit(clusters.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // version cluster port status owner folder log
        const QStringList f = line.simplified().split(u' ');
        if (f.size() >= 4 && f.at(2).toInt() == m_server.port &&
            f.at(3) != QLatin1String("online")) {
            QProcess::startDetached(control, {f.at(0), f.at(1), QStringLiteral("start")});
            return;
        }
    }
}

bool PostgresEngine::ensureProgramLogin(const QString &loginName, const QString &password)
{
    TaskConnection server(
        connect(QLatin1String(MaintenanceDatabase), uniqueName("admin"), admin()));
    if (!scalar(server.db(), QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"),
                {loginName})
             .isNull()) {
        return false;
    }
    // The server quotes the name and the password itself: neither is pasted in by hand.
    const QString statement =
        scalar(server.db(),
               QStringLiteral("SELECT format('CREATE ROLE %I LOGIN CREATEDB NOSUPERUSER "
                              "NOCREATEROLE PASSWORD %L', ?::text, ?::text)"),
               {loginName, password})
            .toString();
    exec(server.db(), statement);
    return true;
}

QString PostgresEngine::actualName(const QString &database) const
{
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    return scalar(server.db(),
                  QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = "
                                 "lower(?) AND NOT datistemplate ORDER BY datname"),
                  {database})
        .toString();
}

bool PostgresEngine::exists(const QString &database) const
{
    return !actualName(database).isEmpty();
}

QStringList PostgresEngine::databases() const
{
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    QSqlQuery list = exec(server.db(),
                          QStringLiteral("SELECT datname FROM pg_database WHERE NOT "
                                         "datistemplate AND datname <> ? "
                                         "ORDER BY datname"),
                          {QLatin1String(MaintenanceDatabase)});
    QStringList names;
    while (list.next()) {
        names.append(list.value(0).toString());
    }
    return names;
}

void PostgresEngine::create(const QString &database, const QString &)
{
    // The server keeps its databases where it keeps them: a folder does not apply.
    checkName(database);
    {
        TaskConnection server(
            connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
        if (!scalar(server.db(),
                    QStringLiteral("SELECT 1 FROM pg_database WHERE lower(datname) = lower(?)"),
                    {database})
                 .isNull()) {
            throw Error(QStringLiteral("数据库已经存在: %1").arg(database));
        }
        // UTF-8 text, and the C rules for order and case: names sort by code point and
        // compare without case in ASCII letters only, as on the embedded engine.
        exec(server.db(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                         "LC_COLLATE 'C' LC_CTYPE 'C'")
                              .arg(quoteDatabase(database)));
    }
    try {
        // Keys that compare without case are citext columns ({ci_text}).
        TaskConnection book(connect(database, uniqueName("task"), login()));
        exec(book.db(), QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    } catch (...) {
        drop(database);
        throw;
    }
}

QStringList PostgresEngine::ownConnections(const QString &actual) const
{
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.driverName() == QLatin1String("QPSQL") &&
            db.databaseName() == actual && db.hostName() == m_server.host &&
            db.port() == m_server.port) {
            names.append(name);
        }
    }
    return names;
}

void PostgresEngine::endSessions(const QString &actual)
{
    for (const QString &name : ownConnections(actual)) {
        QSqlDatabase::database(name, false).close();
    }
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    exec(server.db(),
         QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = ? AND pid <> pg_backend_pid()"),
         {actual});
}

void PostgresEngine::drop(const QString &database)
{
    const QString actual = actualName(database);
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    endSessions(actual);
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    exec(server.db(), QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteDatabase(actual)));
}

QSqlDatabase PostgresEngine::open(const QString &database, const QString &connectionName)
{
    checkName(database);
    try {
        return connect(database, connectionName, login());
    } catch (const Error &e) {
        if (!isMissingDatabase(e.message())) {
            throw;
        }
    }
    // The name spelt in another case: the server's spelling.
    const QString actual = actualName(database);
    if (actual.isEmpty() || actual == database) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    return connect(actual, connectionName, login());
}

void PostgresEngine::runTool(const QString &program, const QStringList &arguments) const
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
    tool.start(path, args);
    if (!tool.waitForStarted()) {
        throw Error(QStringLiteral("无法运行数据库工具 %1").arg(program));
    }
    if (!tool.waitForFinished(ToolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        throw Error(QStringLiteral("数据库工具 %1 超时").arg(program));
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString error = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        throw Error(error.isEmpty() ? QStringLiteral("数据库工具 %1 出错").arg(program) : error);
    }
}

void PostgresEngine::backup(const QString &database, const QString &file)
{
    const QString actual = actualName(database);
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir()) {
        throw Error(QStringLiteral("目录不存在: %1")
                        .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    }
    // Written beside the target and renamed over it, so a failed backup leaves no torn file.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    try {
        runTool(QStringLiteral("pg_dump"),
                {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part,
                 QStringLiteral("--dbname=") + actual});
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part).toStdString(),
                            QFile::encodeName(file).toStdString(), ec);
    if (ec) {
        QFile::remove(part);
        throw Error(QString::fromStdString(ec.message()) + QStringLiteral(": ") +
                    QDir::toNativeSeparators(file));
    }
}

void PostgresEngine::createFromDump(const QString &file, const QString &database)
{
    create(database);
    try {
        // One transaction: a dump that fails half-way leaves nothing of itself.
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                 QStringLiteral("--dbname=") + database, file});
    } catch (...) {
        drop(database);
        throw;
    }
}

void PostgresEngine::restore(const QString &file, const QString &database, const QString &,
                             bool replace)
{
    checkName(database);
    if (backupFormat(file) != BackupFormat::Server) {
        throw Error(unreadableBackupMessage(file));
    }
    const QString existing = actualName(database);
    if (!existing.isEmpty() && !replace) {
        throw Error(QStringLiteral("数据库已经存在: %1").arg(database));
    }
    if (existing.isEmpty()) {
        createFromDump(file, database);
        return;
    }
    // Over a live book: the backup goes into a database of its own first, so a backup that
    // cannot be restored leaves the book as it was; then the book's sessions end and the
    // restored database takes its name.
    const QString incoming = existing + QStringLiteral("_restoring");
    if (exists(incoming)) {
        drop(incoming);
    }
    createFromDump(file, incoming);
    const QStringList reopen = ownConnections(existing);
    endSessions(existing);
    {
        TaskConnection server(
            connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
        exec(server.db(),
             QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteDatabase(existing)));
        exec(server.db(), QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                              .arg(quoteDatabase(incoming), quoteDatabase(existing)));
    }
    for (const QString &name : reopen) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        connect(existing, name, {db.userName(), db.password()});
    }
}

} // namespace sql
