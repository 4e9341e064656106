/*
 * Runs a private PostgreSQL server for the tests, listening on the loopback address only, and can
 * freeze and thaw its processes as a group. start() makes the cluster with initdb, launches it
 * with pg_ctl and reads the postmaster's process id, on which processes(), pause(), resume() and
 * stop() depend; without that id they signal nothing. It then points PGPASSFILE and NORLO_TEST_PG
 * at the new server, and stop() puts both back. The server programs go through run(), which
 * changes to the postgres account when the tests run as root and leaves the reason for a failure
 * in m_error.
 */
#include "support/privateserver.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>

#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace testserver {

namespace {

// The newest installed server's programs (PG_BIN first, as scripts/pgserver.sh has it).
QString serverPrograms()
{
    // PG_BIN is decisive once set: if it holds no initdb the result is empty, with no fall back to
    // the installed versions.
    const QString given = qEnvironmentVariable("PG_BIN");
    if (!given.isEmpty()) {
        return QFile::exists(given + QStringLiteral("/initdb")) ? given : QString();
    }
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs);
    QCollator numeric;
    // Compares digits as numbers, so that 9 sorts before 16; as plain text 9 would come last and
    // be taken as the newest.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb"))) {
            return bin;
        }
    }
    return {};
}

bool asRoot()
{
    return ::geteuid() == 0;
}

// The server refuses to run as root: its files belong to the postgres account then.
bool giveToOwner(const QString &path)
{
    if (!asRoot()) {
        return true;
    }
    // Changes the owner of this one path, not of what lies below it, so a folder is handed over
    // while still empty. False when there is no postgres account.
    const passwd *owner = ::getpwnam("postgres");
    return owner && ::chown(QFile::encodeName(path).constData(), owner->pw_uid, owner->pw_gid) == 0;
}

// The parent's process id, or 0 when the process ended between being listed and being read.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray text = stat.readAll();
    // Counts fields from the last parenthesis: "12 (a b) S 7 ..." leaves "S 7 ...", whose field 1
    // is the parent, 7.
    const qsizetype close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

} // namespace

PrivateServer::PrivateServer() = default;

PrivateServer::~PrivateServer()
{
    // Done in the body, while the members still exist: stopping needs m_dir, which holds the
    // server's data.
    stop();
}

// The reason no server can be started here, or an empty string when nothing stands in the way.
QString PrivateServer::unavailable()
{
    if (qEnvironmentVariable("NORLO_TEST_ENGINE") != QLatin1String("pg")) {
        return QStringLiteral("a private PostgreSQL server is for the server runs only");
    }
    if (serverPrograms().isEmpty()) {
        return QStringLiteral("no PostgreSQL server programs installed (initdb not found)");
    }
    if (asRoot() && !::getpwnam("postgres")) {
        return QStringLiteral("running as root without a postgres account to run the server");
    }
    return {};
}

bool PrivateServer::run(const QStringList &command, int timeoutMs)
{
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    // The "--" ends runuser's own options, so that those after the program, such as -D, reach the
    // program.
    if (asRoot()) {
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                QStringLiteral("--"), program} +
                    arguments;
        program = QStringLiteral("runuser");
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The wait also fails when the program could not be started, so only one still running after
    // the timeout is killed.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(command.first(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool PrivateServer::start()
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty() || !m_dir.isValid()) {
        m_error = QStringLiteral("no server programs or no temporary folder");
        return false;
    }
    // The server's folder lies inside this one, so the postgres account needs the right to pass
    // through it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
    const QString folder = m_dir.filePath(QStringLiteral("server"));
    QDir().mkpath(folder);
    const QString password =
        QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral("Pw");
    const QString passwordFile = m_dir.filePath(QStringLiteral("pw"));
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write %1").arg(passwordFile);
            return false;
        }
        file.write(password.toUtf8() + '\n');
    }
    if (!giveToOwner(folder) || !giveToOwner(passwordFile)) {
        m_error = QStringLiteral("cannot give the server's folder to the postgres account");
        return false;
    }
    const QString data = folder + QStringLiteral("/data");
    const bool made = run(
        {m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"),
         QStringLiteral("postgres"), QStringLiteral("--pwfile=") + passwordFile,
         QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--auth-local=scram-sha-256"),
         QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
        120000);
    // Removed whether or not initdb succeeded; the password is still needed below, for the libpq
    // password file.
    QFile::remove(passwordFile);
    if (!made) {
        return false;
    }
    bool started = false;
    // The port, from 20000 to 39999, is drawn without asking whether it is free, so a failed start
    // is tried again with another, five times at most.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        m_port = 20000 + int(QRandomGenerator::global()->bounded(20000));
        started =
            run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data,
                 QStringLiteral("-l"), folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                 QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"),
                 QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 "
                                "-c unix_socket_directories=%2 -c fsync=off "
                                "-c synchronous_commit=off -c full_page_writes=off")
                     .arg(m_port)
                     .arg(folder),
                 QStringLiteral("start")},
                60000);
    }
    if (!started) {
        m_port = 0;
        return false;
    }
    QFile pidFile(data + QStringLiteral("/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        m_postmaster = pidFile.readLine().trimmed().toLongLong();
    }
    if (m_postmaster <= 0) {
        m_error = QStringLiteral("the server started but left no postmaster.pid");
        return false;
    }

    // The tests' admin login finds its password where libpq looks, beside the suite's servers'.
    const QString passFile = m_dir.filePath(QStringLiteral("pgpass"));
    {
        QFile file(passFile);
        if (!file.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write %1").arg(passFile);
            stop();
            return false;
        }
        // Whether the variable was set is kept apart from its value, since unset and empty both
        // read as empty.
        m_hadPassFile = qEnvironmentVariableIsSet("PGPASSFILE");
        m_savedPassFile = qgetenv("PGPASSFILE");
        if (m_hadPassFile) {
            QFile old(QString::fromLocal8Bit(m_savedPassFile));
            if (old.open(QIODevice::ReadOnly)) {
                QByteArray lines = old.readAll();
                // Without the line break the new entry would run on from the last old one and
                // spoil both.
                if (!lines.isEmpty() && !lines.endsWith('\n')) {
                    lines.append('\n');
                }
                file.write(lines);
            }
        }
        file.write(
            QStringLiteral("127.0.0.1:%1:*:postgres:%2\n").arg(m_port).arg(password).toUtf8());
        // libpq ignores a password file that group or others can access.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(passFile));
    m_hadServer = qEnvironmentVariableIsSet("NORLO_TEST_PG");
    m_savedServer = qgetenv("NORLO_TEST_PG");
    qputenv("NORLO_TEST_PG", url().toUtf8());
    // Set only once both variables are changed, so that stop() after an earlier failure leaves the
    // environment alone.
    m_environmentSet = true;
    return true;
}

QString PrivateServer::url() const
{
    // Carries no password; libpq looks it up in the file PGPASSFILE names.
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1").arg(m_port);
}

QList<qint64> PrivateServer::processes() const
{
    QList<qint64> found;
    if (m_postmaster <= 0) {
        return found;
    }
    // The postmaster comes first, an order resume() relies on; direct children are enough, as the
    // postmaster forks the backends itself.
    found.append(m_postmaster);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && pid != m_postmaster && parentOf(pid) == m_postmaster) {
            found.append(pid);
        }
    }
    return found;
}

void PrivateServer::pause()
{
    if (m_postmaster <= 0 || m_paused) {
        return;
    }
    // The postmaster first: stopped, it forks no backend that the list below would miss.
    ::kill(pid_t(m_postmaster), SIGSTOP);
    for (const qint64 pid : processes()) {
        ::kill(pid_t(pid), SIGSTOP);
    }
    m_paused = true;
}

void PrivateServer::resume()
{
    if (m_postmaster <= 0 || !m_paused) {
        return;
    }
    // Backwards, so the postmaster wakes last, when its children are already running again.
    const QList<qint64> all = processes();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        ::kill(pid_t(*it), SIGCONT);
    }
    m_paused = false;
}

void PrivateServer::stop()
{
    if (m_postmaster > 0) {
        // A stopped postmaster could not act on pg_ctl's request, which would then wait in vain.
        resume();
        const QString data = m_dir.filePath(QStringLiteral("server/data"));
        // An immediate stop waits for neither clients nor a checkpoint; if pg_ctl fails, the
        // postmaster is killed outright.
        if (!run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data,
                  QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")},
                 30000)) {
            ::kill(pid_t(m_postmaster), SIGKILL);
        }
        m_postmaster = 0;
    }
    // Apart from the server's own state, and cleared at once, so a second stop(), such as the
    // destructor's, does not restore old values again.
    if (m_environmentSet) {
        m_environmentSet = false;
        if (m_hadServer) {
            qputenv("NORLO_TEST_PG", m_savedServer);
        } else {
            qunsetenv("NORLO_TEST_PG");
        }
        if (m_hadPassFile) {
            qputenv("PGPASSFILE", m_savedPassFile);
        } else {
            qunsetenv("PGPASSFILE");
        }
    }
    m_port = 0;
}

} // namespace testserver
