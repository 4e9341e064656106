#include "platform/sql/postgres_engine.h"

#include "platform/sql/postgres_common.h"
#include "platform/sql/serverwait.h"
#include "platform/sql/sql.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <libpq-fe.h>

#include <atomic>

#include <poll.h>

namespace sql {
namespace {

// How long a cluster start has to say it may not be made.
constexpr int StartRefusedMs = 1500;
// How long a server that does not answer is given to say why.
constexpr int WhyNotRunningMs = 1000;

// The key of the server-wide lock under which the tasks on one name take turns, the same in
// every program: FNV-1a of the name in lower case.
qint64 lockKey(const QString &database)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : (QStringLiteral("norlo/") + database.toLower()).toUtf8()) {
        hash = (hash ^ quint8(c)) * 1099511628211ULL;
    }
    return qint64(hash);
}

Error busyWith(const QString &database)
{
    return Error::of(Error::Kind::Busy,
                     QStringLiteral("另一个程序正在处理数据库 %1").arg(database));
}

// The database each connection of the process reached when it was opened, by the server's
// number for it: a restore puts another database under the same name.
QMutex identityMutex;
QHash<QString, qint64> &identities()
{
    static QHash<QString, qint64> map;
    return map;
}

// The session's settings, and the database it reached remembered.
void startSession(const QSqlDatabase &db)
{
    // How long a statement waits for a lock another session holds (a save taking numbers, a
    // restore) before it fails, as the embedded engine's busy time. Statements are planned for
    // their values at every execution: a prepared list or report statement that the server
    // switched to a generic plan read a goods of 100,000 lines as one row and took seconds
    // (write transactions go back to generic plans, sql::Transaction). A session left idle
    // inside a transaction (a program frozen or suspended in a save) is ended by the server,
    // its locks with it; the list readers, which keep a cursor's transaction open, are exempt.
    // Where the server can (14 and later) it looks every 10 s whether the program of a running
    // statement is still there.
    PGconn *connection = nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        connection = *static_cast<PGconn *const *>(handle.constData());
    }
    const bool checksClient = connection && PQserverVersion(connection) >= 140000;
    QSqlQuery session = exec(
        db,
        QStringLiteral("SELECT (SELECT oid FROM pg_database WHERE datname = current_database()), "
                       "set_config('client_min_messages', 'warning', false), "
                       "set_config('lock_timeout', ?, false), "
                       "set_config('plan_cache_mode', 'force_custom_plan', false), "
                       "set_config('idle_in_transaction_session_timeout', ?, false)%1")
            .arg(checksClient
                     ? QStringLiteral(", set_config('client_connection_check_interval', '10s', "
                                      "false)")
                     : QString()),
        {QString::number(busyTimeoutMs()),
         QString::number(isListReader(db.connectionName()) ? 0 : idleInSaveSeconds() * 1000)});
    const qint64 identity = session.next() ? session.value(0).toLongLong() : 0;
    {
        QMutexLocker lock(&identityMutex);
        QHash<QString, qint64> &map = identities();
        // The connections of tasks come and go: those gone are forgotten now and then.
        if (map.size() > 64) {
            map.removeIf([](const auto &entry) { return !QSqlDatabase::contains(entry.key()); });
        }
        map.insert(db.connectionName(), identity);
    }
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
}

// The password as the server stores it (a SCRAM-SHA-256 verifier), computed here by libpq.
QString hashedPassword(const QSqlDatabase &db, const QString &role, const QString &password)
{
    const QVariant handle = db.driver()->handle();
    const bool isConnection =
        qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0;
    PGconn *conn = isConnection ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
    char *hashed = conn ? PQencryptPasswordConn(conn, password.toUtf8().constData(),
                                                role.toUtf8().constData(), "scram-sha-256")
                        : nullptr;
    if (!hashed) {
        throw Error(QStringLiteral("不能计算登录 %1 的密码摘要: %2")
                        .arg(role, conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed()
                                        : QStringLiteral("没有服务器连接")));
    }
    const QString text = QString::fromUtf8(hashed);
    PQfreemem(hashed);
    return text;
}

bool isMissingDatabase(const QString &error)
{
    // The server's own words, in English or Chinese messages.
    return error.contains(QLatin1String("does not exist")) ||
           error.contains(QStringLiteral("不存在"));
}

} // namespace

namespace postgres {

void checkName(const QString &database)
{
    if (!isValidDatabaseName(database) || database.size() > MaxDatabaseNameLength) {
        throw Error(QStringLiteral("数据库名称不正确: %1").arg(database));
    }
}

QString uniqueName(const char *what)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("norlo_pg_%1_%2").arg(QLatin1String(what)).arg(++counter);
}

void lockName(const QSqlDatabase &server, const QString &database)
{
    try {
        exec(server, QStringLiteral("SELECT pg_advisory_lock(?)"), {lockKey(database)});
    } catch (const Error &e) {
        if (e.kind() == Error::Kind::Busy) {
            throw busyWith(database);
        }
        throw;
    }
}

bool tryLockName(const QSqlDatabase &server, const QString &database)
{
    // A session whose program has just ended (killed, or its task thrown out) may hold the lock
    // for a moment more while the server ends it: asked again a few times before it counts as a
    // task at work.
    for (int attempt = 0;; ++attempt) {
        if (scalar(server, QStringLiteral("SELECT pg_try_advisory_lock(?)"), {lockKey(database)})
                .toBool()) {
            return true;
        }
        if (attempt == 10) {
            return false;
        }
        QThread::msleep(100);
    }
}

void unlockName(const QSqlDatabase &server, const QString &database)
{
    exec(server, QStringLiteral("SELECT pg_advisory_unlock(?)"), {lockKey(database)});
}

} // namespace postgres

using namespace postgres;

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
    // Never the admin role: a book it made would be its own, out of reach of the program's login
    // on every other computer.
    if (m_user.isEmpty()) {
        throw Error::of(Error::Kind::LoginRefused,
                        QStringLiteral("本机还没有服务器上本程序登录的密码"));
    }
    return {m_user, m_password};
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
    readServerBounds();
    // A cut network ends the session in about 90 s (keepalives after 60 s idle, 3 probes 10 s
    // apart) and data unacknowledged for the answer bound ends it too.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=%1;application_name=norlo;keepalives=1;"
                       "keepalives_idle=60;keepalives_interval=10;keepalives_count=3;"
                       "tcp_user_timeout=%2")
            .arg(ConnectTimeoutSeconds)
            .arg(answerSeconds() * 1000));
    bool opened = false;
    awaitServer(db, [&] { opened = db.open(); });
    if (!opened) {
        const Error failed(db.lastError());
        if (failed.kind() != Error::Kind::Other || isMissingDatabase(failed.message())) {
            throw failed;
        }
        // libpq says why in English only: the sentence says what it means to the user.
        throw Error::explained(QStringLiteral("无法连接数据库服务器 %1:%2. 请检查服务器是否已经"
                                              "启动, 地址和端口是否正确, 网络是否通畅.")
                                   .arg(m_server.host)
                                   .arg(m_server.port),
                               failed.original());
    }
    startSession(db);
    return db;
}

void forgetReachedDatabase(const QString &connectionName)
{
    QMutexLocker lock(&identityMutex);
    identities().remove(connectionName);
}

qint64 reachedDatabase(const QString &connectionName)
{
    QMutexLocker lock(&identityMutex);
    return identities().value(connectionName);
}

bool reopenSession(QSqlDatabase db)
{
    qint64 before = 0;
    {
        QMutexLocker lock(&identityMutex);
        before = identities().value(db.connectionName());
    }
    db.close();
    readServerBounds();
    bool opened = false;
    awaitServer(db, [&] { opened = db.open(); });
    if (!opened) {
        throw Error::of(Error::Kind::ConnectionLost, errorMessage(db.lastError()));
    }
    startSession(db);
    QMutexLocker lock(&identityMutex);
    const qint64 after = identities().value(db.connectionName());
    return before != 0 && after != before;
}

QSqlDatabase PostgresEngine::openAsAdmin(const QString &database,
                                         const QString &connectionName) const
{
    return connect(database, connectionName, admin());
}

QByteArray PostgresEngine::pingInfo() const
{
    return QStringLiteral("host='%1' port=%2 dbname=%3 connect_timeout=3")
        .arg(m_server.host)
        .arg(m_server.port)
        .arg(QLatin1String(MaintenanceDatabase))
        .toUtf8();
}

bool PostgresEngine::isServiceRunning() const
{
    // A server that answers, even one that refuses this login, is running.
    const PGPing ping = PQping(pingInfo().constData());
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

QString PostgresEngine::whyNotRunning() const
{
    // The attempt a ping makes, made again to read what libpq says of it (a ping says nothing),
    // given a second: what fails at once has its reason; an attempt still waiting then has
    // nothing to add to "no answer", and the start-up does not wait longer for it.
    PGconn *conn = PQconnectStart(pingInfo().constData());
    if (!conn) {
        return {};
    }
    QElapsedTimer waited;
    waited.start();
    PostgresPollingStatusType state =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_FAILED && state != PGRES_POLLING_OK) {
        const qint64 left = WhyNotRunningMs - waited.elapsed();
        pollfd socket{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (left <= 0 || socket.fd < 0 || ::poll(&socket, 1, int(left)) <= 0) {
            break;
        }
        state = PQconnectPoll(conn);
    }
    const QString reason = state == PGRES_POLLING_FAILED
                               ? QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed()
                               : QString();
    PQfinish(conn);
    return reason;
}

bool PostgresEngine::startService()
{
    // Only a cluster of this computer can be started from here, through the cluster tools of
    // the distribution; anything else is the server administrator's.
    if (!m_server.isLocal()) {
        return false;
    }
    const QString list = QStandardPaths::findExecutable(QStringLiteral("pg_lsclusters"));
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pg_ctlcluster"));
    if (list.isEmpty() || control.isEmpty()) {
        return false;
    }
    QProcess clusters;
    clusters.start(list, {QStringLiteral("--no-header")});
    if (!clusters.waitForFinished(5000)) {
        clusters.kill();
        clusters.waitForFinished();
        return false;
    }
    const QStringList lines =
        QString::fromLocal8Bit(clusters.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // version cluster port status owner folder log
        const QStringList f = line.simplified().split(u' ');
        if (f.size() >= 4 && f.at(2).toInt() == m_server.port &&
            f.at(3) != QLatin1String("online")) {
            // A start this user may not make fails at once: then nothing is coming up.
            auto *starter = new QProcess;
            QObject::connect(starter, &QProcess::finished, starter, &QObject::deleteLater);
            starter->start(control, {f.at(0), f.at(1), QStringLiteral("start")});
            if (!starter->waitForStarted(5000)) {
                starter->deleteLater();
                return false;
            }
            if (starter->waitForFinished(StartRefusedMs)) {
                return starter->exitStatus() == QProcess::NormalExit && starter->exitCode() == 0;
            }
            return true;
        }
    }
    return false;
}

bool PostgresEngine::loginWorks(const QString &loginName, const QString &password) const
{
    bool administrator = false;
    try {
        TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("login"),
                                      {loginName, password}));
        administrator = scalar(server.db(), QStringLiteral("SELECT rolsuper FROM pg_roles "
                                                           "WHERE rolname = current_user"))
                            .toBool();
    } catch (const Error &e) {
        if (e.kind() == Error::Kind::LoginRefused) {
            return false;
        }
        throw;
    }
    if (administrator) {
        throw Error(
            QStringLiteral("帐号 %1 是数据库服务器的管理员. 本程序不以管理员的身份处理套帐: "
                           "请输入本程序的登录和它的密码.")
                .arg(loginName),
            Error::Kind::LoginRefused);
    }
    return true;
}

bool PostgresEngine::loginExists(const QString &loginName) const
{
    TaskConnection server(
        connect(QLatin1String(MaintenanceDatabase), uniqueName("admin"), admin()));
    return !scalar(server.db(), QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"),
                   {loginName})
                .isNull();
}

void PostgresEngine::createLogin(const QString &loginName, const QString &password)
{
    if (password.isEmpty()) {
        throw Error(QStringLiteral("不能建立没有密码的数据库登录 %1").arg(loginName));
    }
    TaskConnection server(
        connect(QLatin1String(MaintenanceDatabase), uniqueName("admin"), admin()));
    // The server quotes the name and the password itself: neither is pasted in by hand. The
    // password goes already hashed, so no statement (nor a server that logs them) holds it.
    const QString statement =
        scalar(server.db(),
               QStringLiteral("SELECT format('CREATE ROLE %I LOGIN CREATEDB NOSUPERUSER "
                              "NOCREATEROLE PASSWORD %L', ?::text, ?::text)"),
               {loginName, hashedPassword(server.db(), loginName, password)})
            .toString();
    exec(server.db(), statement);
}

QString PostgresEngine::actualName(const QString &database) const
{
    recoverOnce();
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
    recoverOnce();
    TaskConnection server(connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
    QSqlQuery list = exec(server.db(),
                          QStringLiteral("SELECT datname FROM pg_database WHERE NOT "
                                         "datistemplate AND datname <> ? AND "
                                         "strpos(datname, '$') = 0 ORDER BY datname"),
                          {QLatin1String(MaintenanceDatabase)});
    QStringList names;
    while (list.next()) {
        names.append(list.value(0).toString());
    }
    return names;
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

void PostgresEngine::closeOwnConnections(const QString &actual) const
{
    for (const QString &name : ownConnections(actual)) {
        QSqlDatabase::database(name, false).close();
        // This program's own task changes the database under them: when they open again it is
        // no news to tell.
        QMutexLocker lock(&identityMutex);
        identities().remove(name);
    }
}

void PostgresEngine::endOwnLoginSessions(const QSqlDatabase &server, const QString &actual) const
{
    exec(server,
         QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = ? AND pid <> pg_backend_pid() AND usename = current_user"),
         {actual});
}

QSqlDatabase PostgresEngine::open(const QString &database, const QString &connectionName)
{
    checkName(database);
    recoverOnce();
    try {
        QSqlDatabase db = connect(database, connectionName, login());
        holdBook(db);
        return db;
    } catch (const Error &e) {
        if (!isMissingDatabase(e.message())) {
            throw;
        }
    }
    // The name spelt in another case: the server's spelling.
    QString actual = actualName(database);
    if (actual.isEmpty()) {
        // A restore of this book stopped half-way by another program: finished or undone now.
        TaskConnection server(
            connect(QLatin1String(MaintenanceDatabase), uniqueName("task"), login()));
        lockName(server.db(), database);
        recoverName(server.db(), database);
        actual = actualName(database);
    }
    if (actual.isEmpty()) {
        throw Error(QStringLiteral("数据库不存在: %1").arg(database));
    }
    QSqlDatabase db = connect(actual, connectionName, login());
    holdBook(db);
    return db;
}

} // namespace sql
