#include "platform/sql/serverwait.h"

#include "platform/ini.h"
#include "platform/sql/embedded_common.h"
#include "platform/sql/sql.h"

#include <QApplication>
#include <QBackingStore>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <libpq-fe.h>
#include <sys/socket.h>

namespace sql {
namespace {

constexpr int ShippedAnswerSeconds = 30;
constexpr int ShippedIdleInSaveSeconds = 30;
constexpr int SliceMs = 20;
constexpr int PanelAfterMs = 1000;
// How often the windows are put on the screen again while the program waits: the window
// system's news of a window uncovered or restored is not read meanwhile (it comes with the
// input, which must wait).
constexpr int ShowAgainEveryMs = 400;
// Once the socket is shut libpq returns at once; a little more for the worker to come back.
constexpr int ReturnAfterShutMs = 5000;

std::atomic<int> answerBound{ShippedAnswerSeconds};
std::atomic<int> idleBound{ShippedIdleInSaveSeconds};

int boundOf(const QString &key, int shipped)
{
    const int value = iniInt(QStringLiteral("Server"), key, iniPath());
    return value > 0 ? value : shipped;
}

// A thread that runs one call at a time for its calling thread: one kept per thread and depth
// of nesting, since starting a thread for every statement would cost a save its speed. A call
// and its end are handed over by spinning a little before sleeping: a save's statements come
// tenths of a millisecond apart, and waking a sleeping thread for each cost a save a third more.
class Worker
{
public:
    Worker() : m_thread([this] { loop(); }) {}
    ~Worker()
    {
        m_quit.store(true);
        wakeIfSleeping();
        m_thread.join();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void start(const std::function<void()> *call)
    {
        m_error = nullptr;
        m_done.store(false);
        m_call.store(call);
        wakeIfSleeping();
    }
    bool waitDone(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + AnswerSpin;
        while (std::chrono::steady_clock::now() < until) {
            if (m_done.load()) {
                return true;
            }
            pause();
        }
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, std::chrono::milliseconds(ms),
                                   [this] { return m_done.load(); });
    }
    std::exception_ptr error() const { return m_error; }

private:
    // A statement's answer is awaited spinning for as long as a simple one takes on a near
    // server, the next call as long as a save takes to prepare it. Longer spins took three
    // times the processor for nothing when statements take longer (a busy machine, where the
    // spin also slows the server it waits for).
    static constexpr std::chrono::microseconds AnswerSpin{250};
    static constexpr std::chrono::microseconds CallSpin{50};

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    void wakeIfSleeping()
    {
        // Either this sees the worker asleep, or the worker sees the call before it sleeps.
        if (m_sleeping.load()) {
            std::lock_guard lock(m_mutex);
            m_wake.notify_all();
        }
    }

    const std::function<void()> *nextCall()
    {
        const auto until = std::chrono::steady_clock::now() + CallSpin;
        while (std::chrono::steady_clock::now() < until) {
            if (const auto *call = m_call.exchange(nullptr)) {
                return call;
            }
            if (m_quit.load()) {
                return nullptr;
            }
            pause();
        }
        std::unique_lock lock(m_mutex);
        m_sleeping.store(true);
        m_wake.wait(lock, [this] { return m_quit.load() || m_call.load(); });
        m_sleeping.store(false);
        return m_call.exchange(nullptr);
    }

    void loop()
    {
        for (;;) {
            const std::function<void()> *call = nextCall();
            if (!call) {
                if (m_quit.load()) {
                    return;
                }
                continue;
            }
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            m_error = error;
            {
                std::lock_guard lock(m_mutex);
                m_done.store(true);
            }
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::atomic<const std::function<void()> *> m_call{nullptr};
    std::atomic<bool> m_done{true};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_sleeping{false};
    std::exception_ptr m_error;
    std::thread m_thread;
};

thread_local std::vector<std::unique_ptr<Worker>> workers;
thread_local int waitDepth = 0;
thread_local int longTasks = 0;
// A server given up: until the program's thread is back in its event loop (the action that met
// the silence has ended) no connection to it is opened again, so that the action ends within the
// bound instead of waiting on a connection's opening as well.
thread_local bool gaveUp = false;
thread_local QElapsedTimer gaveUpSince;

// The window an action waits in: the front window when its first wait began, kept until the
// program's thread is back in its event loop (the action has ended). Every wait of the action
// shows its panel there, whichever window the window system calls active meanwhile.
thread_local QPointer<QWidget> waitingWindow;
thread_local bool forgetPosted = false;

QWidget *frontWindow()
{
    // With no window active (the window system gave the focus elsewhere) the modal window is
    // the one an action can come from; the list of windows has no order.
    for (QWidget *window : {QApplication::activeWindow(), QApplication::activeModalWidget()}) {
        if (window && window->isVisible()) {
            return window;
        }
    }
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu")) {
            return w;
        }
    }
    return nullptr;
}

QWidget *windowThatWaits()
{
    if (!waitingWindow || !waitingWindow->isVisible()) {
        waitingWindow = frontWindow();
        if (!forgetPosted) {
            forgetPosted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                forgetPosted = false;
                waitingWindow = nullptr;
            });
        }
    }
    return waitingWindow.data();
}

// The small panel over the window that waits, in its middle, while the program waits.
class WaitPanel
{
public:
    explicit WaitPanel(bool longTask) : m_longTask(longTask) {}
    ~WaitPanel() { delete m_panel.data(); }
    WaitPanel(const WaitPanel &) = delete;
    WaitPanel &operator=(const WaitPanel &) = delete;

    void show()
    {
        if (m_shown) {
            return;
        }
        m_shown = true;
        QWidget *window = windowThatWaits();
        if (window && window->property(ShowsItsWorkProperty).toBool()) {
            return;
        }
        // With no window shown (the start-up's first connection) the panel is a window itself.
        auto *panel = new QLabel(window, window ? Qt::WindowFlags() : Qt::ToolTip);
        panel->setObjectName(QLatin1String(WaitPanelName));
        panel->setText(m_longTask ? QStringLiteral("数据库服务器正在工作, 请稍候……")
                                  : QStringLiteral("正在等待数据库服务器应答, 请稍候……"));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
        panel->setMargin(12);
        panel->adjustSize();
        if (window) {
            panel->move((window->width() - panel->width()) / 2,
                        (window->height() - panel->height()) / 2);
        }
        panel->show();
        panel->raise();
        panel->repaint();
        m_panel = panel;
    }

private:
    bool m_longTask;
    bool m_shown = false;
    QPointer<QLabel> m_panel;
};

// Every window shown is put on the screen again as it was last painted (its backing store, as
// the window system's news of a window uncovered or restored would have it put): that news is
// read only with the input, after the wait.
void showWindowsAgain()
{
    const QWidgetList all = QApplication::topLevelWidgets();
    for (QWidget *w : all) {
        QBackingStore *store = w->isVisible() && !w->isMinimized() ? w->backingStore() : nullptr;
        if (store && w->windowHandle() && store->size().isValid()) {
            store->flush(QRegion(QRect(QPoint(), store->size())), w->windowHandle());
        }
    }
}

bool onGuiThread()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Whether the server answers a new connection within the bound.
bool serverAnswers(const QString &host, int port, int seconds)
{
    const QByteArray info = QStringLiteral("host='%1' port=%2 dbname=postgres connect_timeout=%3")
                                .arg(host)
                                .arg(port)
                                .arg(seconds)
                                .toUtf8();
    const PGPing ping = PQping(info.constData());
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

// Waits in slices until finished() says so, painting on the program's thread. At the bound
// (from the start, or from the last answer of the check connection for a long task) it
// returns false.
bool waitInSlices(const QString &host, int port, const std::function<bool()> &finished,
                  bool longTask)
{
    const bool paints = onGuiThread() && waitDepth == 1;
    if (paints) {
        windowThatWaits(); // the front window now, before the wait's panel may show
    }
    std::unique_ptr<WaitPanel> panel;
    QElapsedTimer since;
    since.start();
    QElapsedTimer shownAgain;
    QElapsedTimer answered;
    answered.start();
    const qint64 boundMs = qint64(answerSeconds()) * 1000;
    std::future<bool> check;
    for (;;) {
        if (finished()) {
            return true;
        }
        if (paints) {
            if (!panel && since.elapsed() >= PanelAfterMs) {
                panel = std::make_unique<WaitPanel>(longTask);
                panel->show();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            if (panel && (!shownAgain.isValid() || shownAgain.elapsed() >= ShowAgainEveryMs)) {
                showWindowsAgain();
                shownAgain.start();
            }
        }
        if (longTask) {
            // A check connection, asked half a bound after the last answer and given the other
            // half: the task goes on while it is answered.
            if (check.valid() &&
                check.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                if (!check.get()) {
                    return false;
                }
                answered.restart();
            }
            if (!check.valid() && answered.elapsed() >= boundMs / 2) {
                check = std::async(std::launch::async, serverAnswers, host, port,
                                   std::max(2, answerSeconds() / 2));
            }
            continue;
        }
        if (since.elapsed() >= boundMs) {
            return false;
        }
    }
}

} // namespace

int answerSeconds()
{
    return answerBound.load();
}

int idleInSaveSeconds()
{
    return idleBound.load();
}

void readServerBounds()
{
    answerBound.store(boundOf(QStringLiteral("AnswerSeconds"), ShippedAnswerSeconds));
    idleBound.store(boundOf(QStringLiteral("IdleInSaveSeconds"), ShippedIdleInSaveSeconds));
}

void awaitServer(const QSqlDatabase &db, const std::function<void()> &call)
{
    ++waitDepth;
    const auto leave = qScopeGuard([] { --waitDepth; });
    if (int(workers.size()) < waitDepth) {
        workers.push_back(std::make_unique<Worker>());
    }
    Worker &worker = *workers.at(waitDepth - 1);
    // The socket as it is now: the call may be the connection's opening, which has none yet.
    PGconn *connection = nullptr;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        connection = *static_cast<PGconn *const *>(handle.constData());
    }
    const int socket = connection ? PQsocket(connection) : -1;
    if (!connection && gaveUp) {
        if (gaveUpSince.elapsed() < qint64(answerSeconds()) * 1000) {
            throw Error::unanswered(QStringLiteral("%1:%2").arg(db.hostName()).arg(db.port()),
                                    answerSeconds());
        }
        gaveUp = false;
    }
    worker.start(&call);
    if (worker.waitDone(SliceMs)) {
        if (worker.error()) {
            std::rethrow_exception(worker.error());
        }
        return;
    }
    const bool answered = waitInSlices(
        db.hostName(), db.port(), [&worker] { return worker.waitDone(SliceMs); }, longTasks > 0);
    if (answered || socket < 0) {
        // An opening has no socket to shut: libpq's connect_timeout ends it.
        while (!worker.waitDone(SliceMs)) {
        }
        if (worker.error()) {
            std::rethrow_exception(worker.error());
        }
        return;
    }
    ::shutdown(socket, SHUT_RDWR);
    if (!worker.waitDone(ReturnAfterShutMs)) {
        while (!worker.waitDone(SliceMs)) {
        }
    }
    QSqlDatabase(db).close();
    if (onGuiThread()) {
        gaveUp = true;
        gaveUpSince.start();
        QTimer::singleShot(0, QCoreApplication::instance(), [] { gaveUp = false; });
    }
    throw Error::unanswered(QStringLiteral("%1:%2").arg(db.hostName()).arg(db.port()),
                            answerSeconds());
}

void tryServerAgain()
{
    gaveUp = false;
}

namespace {

thread_local std::unique_ptr<WaitPanel> embeddedPanel;
thread_local QElapsedTimer embeddedPainted;
thread_local QElapsedTimer embeddedShownAgain;

} // namespace

void whileEmbeddedWaits(qint64 waitedMs)
{
    if (!onGuiThread()) {
        return;
    }
    windowThatWaits();
    if (!embeddedPanel && waitedMs >= PanelAfterMs) {
        embeddedPanel = std::make_unique<WaitPanel>(false);
        embeddedPanel->show();
        embeddedShownAgain.invalidate();
    }
    if (!embeddedPainted.isValid() || embeddedPainted.elapsed() >= SliceMs) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        embeddedPainted.start();
    }
    if (embeddedPanel &&
        (!embeddedShownAgain.isValid() || embeddedShownAgain.elapsed() >= ShowAgainEveryMs)) {
        showWindowsAgain();
        embeddedShownAgain.start();
    }
}

void embeddedWaitEnded()
{
    if (embeddedPanel) {
        embeddedPanel.reset();
    }
}

bool awaitServerTask(const QString &host, int port, const std::function<bool()> &finished)
{
    ++waitDepth;
    const auto leave = qScopeGuard([] { --waitDepth; });
    return waitInSlices(host, port, finished, true);
}

struct KeepWindowsPainted::Paints
{
    sqlite3 *handle = nullptr;
    QSqlDatabase db;
    QElapsedTimer painted;
    QElapsedTimer shownAgain;
};

KeepWindowsPainted::KeepWindowsPainted(const QSqlDatabase &db)
{
    if (isServer(db) || !onGuiThread()) {
        return;
    }
    m_paints = std::make_unique<Paints>();
    m_paints->handle = embedded::handleOf(db);
    m_paints->db = db;
    m_paints->painted.start();
    m_paints->shownAgain.start();
    // Called between the steps of a statement; 0 lets the statement go on.
    const auto paintMeanwhile = [](void *context) {
        auto *paints = static_cast<Paints *>(context);
        if (paints->painted.elapsed() >= SliceMs) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            paints->painted.start();
            if (paints->shownAgain.elapsed() >= ShowAgainEveryMs) {
                showWindowsAgain();
                paints->shownAgain.start();
            }
        }
        return 0;
    };
    // Some tens of microseconds of a statement between two looks at the clock.
    const int stepsBetweenLooks = 1000;
    sqlite3_progress_handler(m_paints->handle, stepsBetweenLooks, paintMeanwhile, m_paints.get());
}

KeepWindowsPainted::~KeepWindowsPainted()
{
    if (!m_paints || !m_paints->db.isOpen()) {
        return;
    }
    // A connection opened again meanwhile (a book restored under it) has a handle of its own,
    // never given the handler; the old one went with its handler.
    try {
        if (embedded::handleOf(m_paints->db) == m_paints->handle) {
            sqlite3_progress_handler(m_paints->handle, 0, nullptr, nullptr);
        }
    } catch (const Error &) {
        // No handle: nothing holds the handler any more.
    }
}

LongServerTask::LongServerTask()
{
    ++longTasks;
}

LongServerTask::~LongServerTask()
{
    --longTasks;
}

KeepAwake::KeepAwake(const QSqlDatabase &db) : m_db(db)
{
    if (isServer(db)) {
        // In milliseconds, whatever unit the session was given it in.
        m_everyMs = scalar(db, QStringLiteral("SELECT CAST(setting AS BIGINT) FROM pg_settings "
                                              "WHERE name = 'idle_in_transaction_session_timeout'"))
                        .toLongLong() /
                    3;
    }
    m_lastMs = QDateTime::currentMSecsSinceEpoch();
}

void KeepAwake::operator()()
{
    if (m_everyMs <= 0) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastMs >= m_everyMs) {
        exec(m_db, QStringLiteral("SELECT 1"));
        m_lastMs = QDateTime::currentMSecsSinceEpoch();
    }
}

} // namespace sql
