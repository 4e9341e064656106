// A TCP proxy in front of the tests' server that loses the answer to a COMMIT, as a cut network
// or a stalled router does between a computer and its server. It forwards everything until it is
// armed; then, on the connection that next sends COMMIT, it either forwards the COMMIT and
// swallows the server's answer (the work is committed, the program does not hear it) or swallows
// the COMMIT itself (nothing is committed); after that the connection stalls (nothing forwarded
// either way, its sockets held open, so the program waits to its bound) or is closed. It may also
// hold every new connection without forwarding it (a server that cannot be reached at all).
//
//     auto proxy = testserver::StallingProxy::inFrontOf(db);  // db now runs through it
//     proxy.arm(Loss::AnswerLost, Then::Stall);
//     ... a save on that connection ...    // proxy.fired(): the COMMIT was met
//     proxy.release();                     // stalled connections closed, new ones forwarded
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace testserver {

class StallingProxy
{
public:
    enum class Loss {
        AnswerLost, // the COMMIT reaches the server, its answer does not come back
        CommitLost, // the COMMIT never reaches the server
    };
    enum class Then {
        Stall, // the connection forwards nothing more and stays open
        Close, // the program's side is closed once the loss has happened
    };

    StallingProxy(const QString &host, int port);
    // A proxy started in front of the connection's server, and the connection pointed at it:
    // it opens again through the proxy at its next statement. Null when it cannot listen.
    static std::unique_ptr<StallingProxy> inFrontOf(QSqlDatabase db);
    ~StallingProxy();
    StallingProxy(const StallingProxy &) = delete;
    StallingProxy &operator=(const StallingProxy &) = delete;

    // Listens on 127.0.0.1 on a free port; false when it cannot.
    bool start();
    int port() const { return m_port; }

    // The next COMMIT of any connection meets the loss; with holdNew, connections made from then
    // on are held as well (accepted, never forwarded) until release().
    void arm(Loss loss, Then then, bool holdNew = false);
    // Whether the armed COMMIT was met (and, for AnswerLost, answered by the server).
    bool fired() const { return m_fired.load(); }
    // Closes every stalled or held connection and forwards new ones again; disarms.
    void release();

private:
    struct State;
    void run();

    QString m_host;
    int m_targetPort = 0;
    int m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_fired{false};
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace testserver
