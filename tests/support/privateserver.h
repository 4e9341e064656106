// A PostgreSQL server of one test's own, made as scripts/pgserver.sh makes the suite's servers
// (initdb with a password file, 127.0.0.1 on a random port, run as the postgres account when the
// tests run as root, its admin's password in a password file of libpq): unlike those, a test may
// pause it (SIGSTOP of the postmaster and every backend: a hung server, whose machine still
// acknowledges TCP), resume and stop it. While it runs it is the tests' server (NORLO_TEST_PG and
// PGPASSFILE name it), so a BookFixture made after it works on it.
//
//     PRIVATE_SERVER_OR_SKIP(server);   // skips on the embedded engine or without the programs
//     BookFixture fixture;              // the book on the private server
//     server.pause(); ... server.resume();
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace testserver {

class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Why no private server can run here, empty when one can: the embedded engine's runs, or no
    // server programs installed.
    static QString unavailable();

    // Makes and starts the server and makes it the tests' server; false with error() on failure.
    bool start();
    QString error() const { return m_error; }

    // postgresql://postgres@127.0.0.1:<port>, the admin's password in the password file.
    QString url() const;
    int port() const { return m_port; }

    // SIGSTOP of the postmaster, then of every process it started (none is forked meanwhile).
    void pause();
    // SIGCONT of them all.
    void resume();
    bool isPaused() const { return m_paused; }
    // Stops the server at once (resumed first when paused) and gives NORLO_TEST_PG and
    // PGPASSFILE back; the destructor does it too.
    void stop();
    bool isRunning() const { return m_postmaster > 0; }

    // The postmaster and the processes it started (backends, the server's own workers).
    QList<qint64> processes() const;

private:
    bool run(const QStringList &command, int timeoutMs);

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_error;
    int m_port = 0;
    qint64 m_postmaster = 0;
    bool m_paused = false;
    QByteArray m_savedServer;
    QByteArray m_savedPassFile;
    bool m_hadServer = false;
    bool m_hadPassFile = false;
    bool m_environmentSet = false;
};

} // namespace testserver

// Declares and starts a private server named `name`, or skips the test function saying why.
#define PRIVATE_SERVER_OR_SKIP(name)                                                               \
    if (const QString why = testserver::PrivateServer::unavailable(); !why.isEmpty()) {            \
        QSKIP(qPrintable(why));                                                                    \
    }                                                                                              \
    testserver::PrivateServer name;                                                                \
    QVERIFY2(name.start(), qPrintable(name.error()))
