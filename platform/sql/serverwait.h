// Waiting for the server without freezing the program. libpq waits for an answer in poll()
// without end: a server that stops answering (a hung process, a cut network whose machine still
// acknowledges TCP) would hold the window for ever. So every blocking call on a server
// connection runs on a worker of the calling thread while the caller waits in short slices,
// delivering only pending paints, and after a second putting every window on the screen again
// a few times a second as it was last painted (the window system's news of a window uncovered
// or restored is read with the input, after the wait); no input, timers or queued calls run,
// so no window code re-enters a statement. After a second a small panel says what the program
// waits for, in the middle of the window the action waits in (the front one as its first wait
// began) for every wait of the action. A call not answered within the bound has its connection's
// socket shut, so that libpq gives up, and the connection closed: the caller gets
// Error::Kind::ConnectionLost (Error::unanswered), and the next action opens the connection again.
// The embedded engine's calls run as they are.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace sql {

// The bounds of system.ini's [Server] section, in whole seconds; a missing or unreadable value
// keeps the shipped bound. Read again whenever a server connection opens.
// AnswerSeconds (30): how long a call a window waits on may go unanswered.
int answerSeconds();
// IdleInSaveSeconds (30): how long the server lets a connection that writes sit idle inside a
// transaction (a program frozen or suspended in a save) before it ends the session.
int idleInSaveSeconds();
void readServerBounds();

// Runs `call`, a blocking call on the server connection db (a statement, its first rows, the
// opening of the connection), as the header says. Throws Error (unanswered) at the bound; an
// Error thrown by the call reaches the caller as it is.
void awaitServer(const QSqlDatabase &db, const std::function<void()> &call);

// Lets this thread open a connection to the server at once again, though a call of the same
// action was given up: what became of a lost commit is asked on a new connection before the
// action ends.
void tryServerAgain();

// Waits, as awaitServer waits, until finished() (asked every slice, which may block for a
// slice) says the work of a server task is done. False when the server stopped answering a check
// connection within the bound: the caller ends its work.
bool awaitServerTask(const QString &host, int port, const std::function<bool()> &finished);

// While one lives on a thread, that thread's server calls are long tasks (backup, restore,
// import, migrations): they wait as long as the server goes on answering a check connection
// within the bound, and stop when it does not.
class LongServerTask
{
public:
    LongServerTask();
    ~LongServerTask();
    LongServerTask(const LongServerTask &) = delete;
    LongServerTask &operator=(const LongServerTask &) = delete;
};

// While one lives on the program's thread, the embedded engine's statements on db keep the
// windows on the screen as an awaited server call does: pending paints are delivered and every
// window is put on the screen again a few times a second, between the steps SQLite takes
// (its progress handler); no input, timers or queued work run, so no window starts another
// statement. So a window that shows a long task (a book's upgrade) neither stands still blank
// nor goes black while one statement runs for seconds on the thread that paints it. A server
// connection's calls are awaited so already: for them, and on other threads, it does nothing.
class KeepWindowsPainted
{
public:
    explicit KeepWindowsPainted(const QSqlDatabase &db);
    ~KeepWindowsPainted();
    KeepWindowsPainted(const KeepWindowsPainted &) = delete;
    KeepWindowsPainted &operator=(const KeepWindowsPainted &) = delete;

private:
    struct Paints;
    std::unique_ptr<Paints> m_paints;
};

// A long task of one transaction that works between its statements (the walk of a whole stock
// ledger) keeps the server from ending its session as one left idle inside a transaction: called
// often as the task works, it sends the server a word whenever a third of the session's bound
// (idle_in_transaction_session_timeout, read once) has passed since its last. Nothing on the
// embedded engine, nor where the session has no bound.
class KeepAwake
{
public:
    explicit KeepAwake(const QSqlDatabase &db);
    void operator()();

private:
    QSqlDatabase m_db;
    qint64 m_everyMs = 0; // none: never
    qint64 m_lastMs = 0;
};

// The embedded engine's wait for a write another program is making (its busy handler, which
// waits up to the busy time in short sleeps): on the program's thread the windows are painted
// meanwhile as during an awaited server call, and after a second the same waiting panel shows,
// until the statement that waited ends (embeddedWaitEnded, which the statements call).
// waitedMs: how long this wait has lasted. Elsewhere they do nothing.
void whileEmbeddedWaits(qint64 waitedMs);
void embeddedWaitEnded();

// The waiting panel's objectName.
inline constexpr const char *WaitPanelName = "ServerWaitPanel";
// A window whose property of this name is true says itself what the program works on (a
// book's upgrade): no waiting panel is put over it, though it is painted as every window is.
inline constexpr const char *ShowsItsWorkProperty = "norloShowsItsWork";

} // namespace sql
