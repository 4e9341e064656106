/*
 * Relays TCP connections between a program and its PostgreSQL server, and can lose one COMMIT or
 * its answer on the way. One background thread does all the socket work in run(): it polls the
 * listener and both ends of each Pair, cuts the program's bytes into whole protocol messages and
 * looks for COMMIT among them. The test's thread only sets flags in State under its mutex, through
 * arm() and release(), and reads the outcome from an atomic flag. start() has to succeed before
 * port() names anything to connect to.
 */
#include "support/stallingproxy.h"

#include <QByteArray>
#include <QList>

#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {
namespace {

// The protocol's first messages carry no type byte: a request for TLS or GSS encryption (the
// server answers one byte, and the real start-up message follows), then the start-up message.
constexpr quint32 SslRequest = 80877103;
constexpr quint32 GssRequest = 80877104;

quint32 bigEndian(const char *at)
{
    // Through unsigned char, so a byte above 127 is not sign-extended into the higher bits. Bytes
    // 0, 0, 1, 4 give 260.
    const auto *b = reinterpret_cast<const unsigned char *>(at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return; without it SIGPIPE would end the test process.
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0) {
            return; // the peer went; its read side notices
        }
        data += sent;
        size -= sent;
    }
}

int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints,
                    &found) != 0) {
        return -1;
    }
    int fd = -1;
    // A name may resolve to several addresses, so each is tried until one connects. The caller
    // owns the descriptor returned, or gets -1.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// One program connection and its server side. The descriptors are plain numbers without a
// destructor, so they stay open until closed explicitly.
struct Pair
{
    int client = -1;
    int server = -1; // -1: held, never forwarded
    QByteArray fromClient;
    bool started = false;      // the start-up message is through: messages carry a type byte
    bool stalled = false;      // nothing is forwarded any more
    bool awaitsAnswer = false; // the COMMIT went through; its answer is to be swallowed
    bool closeAtLoss = false;
    bool gone = false;
};

// The next whole message the program sent, taken from the buffer; empty when none is whole.
QByteArray nextMessage(Pair &p)
{
    QByteArray &b = p.fromClient;
    if (!p.started) {
        // Four bytes of length, which count themselves, then four of code.
        if (b.size() < 8) {
            return {};
        }
        const quint32 length = bigEndian(b.constData());
        if (quint32(b.size()) < length) {
            return {};
        }
        const quint32 code = bigEndian(b.constData() + 4);
        // After an encryption request this stays false, so the real start-up message is also read
        // without a type byte.
        p.started = code != SslRequest && code != GssRequest;
        const QByteArray message = b.left(length);
        b.remove(0, length);
        return message;
    }
    if (b.size() < 5) {
        return {};
    }
    // The length counts itself but not the type byte. A simple query COMMIT carries 4 + 6 + 1 =
    // 11, so 12 bytes are taken.
    const qsizetype length = 1 + qsizetype(bigEndian(b.constData() + 1));
    if (b.size() < length) {
        return {};
    }
    const QByteArray message = b.left(length);
    b.remove(0, length);
    return message;
}

bool isCommit(const Pair &p, const QByteArray &message)
{
    // Skips type and length and drops the closing zero byte. The whole text must be COMMIT, in
    // either case; a statement merely containing the word passes through.
    return p.started && message.startsWith('Q') &&
           message.mid(5).chopped(1).trimmed().toUpper() == "COMMIT";
}

void closePair(Pair &p)
{
    if (p.client >= 0) {
        ::close(p.client);
    }
    if (p.server >= 0) {
        ::close(p.server);
    }
    // With -1 in place a second call closes nothing, and a number the system has since reused is
    // not closed by mistake.
    p.client = p.server = -1;
    p.gone = true;
}

} // namespace

struct StallingProxy::State
{
    std::mutex mutex;
    bool armed = false;
    Loss loss = Loss::AnswerLost;
    Then then = Then::Stall;
    bool holdNew = false;
    bool releasing = false;
    std::vector<Pair> pairs;
};

StallingProxy::StallingProxy(const QString &host, int port)
    : m_host(host), m_targetPort(port), m_state(std::make_unique<State>())
{
}

StallingProxy::~StallingProxy()
{
    // The thread must have ended before the sockets are closed, because run() uses them. Its poll
    // wakes every 10 ms to see the flag.
    m_quit.store(true);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (Pair &p : m_state->pairs) {
        closePair(p);
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

bool StallingProxy::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, which getsockname() reads back below.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

std::unique_ptr<StallingProxy> StallingProxy::inFrontOf(QSqlDatabase db)
{
    auto proxy = std::make_unique<StallingProxy>(db.hostName(), db.port());
    if (!proxy->start()) {
        return nullptr;
    }
    // Copies of a QSqlDatabase share one connection, so this changes the caller's too. A new port
    // counts only at the next open, hence the close.
    db.close();
    db.setPort(proxy->port());
    return proxy;
}

void StallingProxy::arm(Loss loss, Then then, bool holdNew)
{
    std::lock_guard lock(m_state->mutex);
    m_state->armed = true;
    m_state->loss = loss;
    m_state->then = then;
    m_state->holdNew = holdNew;
    // Cleared under the lock that run() holds when setting it, so a loss met after this arming
    // cannot be wiped out.
    m_fired.store(false);
}

void StallingProxy::release()
{
    std::lock_guard lock(m_state->mutex);
    m_state->armed = false;
    m_state->holdNew = false;
    // Only a request: the proxy's thread closes the sockets on its next turn, so they may still be
    // open when this returns.
    m_state->releasing = true;
}

void StallingProxy::run()
{
    char chunk[65536];
    while (!m_quit.load()) {
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        {
            // Held only while copying the descriptors, so arm() and release() need not wait out
            // the poll.
            std::lock_guard lock(m_state->mutex);
            for (const Pair &p : m_state->pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0}); // -1 is passed over by poll
            }
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 10) < 0) {
            continue;
        }
        std::lock_guard lock(m_state->mutex);
        State &s = *m_state;
        if (s.releasing) {
            for (Pair &p : s.pairs) {
                if (p.stalled || p.server < 0) {
                    closePair(p);
                }
            }
            s.releasing = false;
        }
        if (fds[0].revents & POLLIN) {
            Pair p;
            p.client = ::accept(m_listener, nullptr, nullptr);
            if (p.client >= 0) {
                if (!s.holdNew) {
                    p.server = connectTo(m_host, m_targetPort);
                    if (p.server < 0) {
                        ::close(p.client);
                        p.client = -1;
                    }
                }
                if (p.client >= 0) {
                    s.pairs.push_back(std::move(p));
                }
            }
        }
        // The pairs polled are the first ones of the list: those accepted now wait a turn.
        for (size_t i = 0; i + 1 < fds.size() && (i / 2) < s.pairs.size(); i += 2) {
            // Entry 0 is the listener. For i = 2 this is pairs[1], polled as entries 3 and 4.
            Pair &p = s.pairs[i / 2];
            if (p.gone) {
                continue;
            }
            const pollfd &fromClient = fds[1 + i];
            const pollfd &fromServer = fds[2 + i];
            if (fromClient.fd == p.client && fromClient.revents) {
                const ssize_t n = ::recv(p.client, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    closePair(p);
                    continue;
                }
                // Data is still read on a stalled pair, so that the program's hanging up is
                // noticed and the pair closed.
                if (p.stalled || p.server < 0) {
                    continue; // swallowed
                }
                p.fromClient.append(chunk, n);
                for (QByteArray message = nextMessage(p); !message.isEmpty();
                     message = nextMessage(p)) {
                    if (!s.armed || !isCommit(p, message)) {
                        sendAll(p.server, message.constData(), message.size());
                        continue;
                    }
                    // Disarmed at once: one arming loses one COMMIT, on whichever connection sends
                    // it first.
                    s.armed = false;
                    p.stalled = true;
                    p.closeAtLoss = s.then == Then::Close;
                    if (s.loss == Loss::AnswerLost) {
                        sendAll(p.server, message.constData(), message.size());
                        p.awaitsAnswer = true;
                    } else {
                        m_fired.store(true);
                        if (p.closeAtLoss) {
                            // The server's side stays: its session waits in its transaction.
                            ::close(p.client);
                            p.client = -1;
                        }
                    }
                    p.fromClient.clear();
                    break;
                }
            }
            if (p.server >= 0 && fromServer.fd == p.server && fromServer.revents) {
                const ssize_t n = ::recv(p.server, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    closePair(p);
                    continue;
                }
                if (!p.stalled) {
                    if (p.client >= 0) {
                        sendAll(p.client, chunk, n);
                    }
                    continue;
                }
                if (p.awaitsAnswer) {
                    // The commit is made: the server answers only once it is.
                    p.awaitsAnswer = false;
                    // Set only when the answer arrives, so a test that sees fired() knows the
                    // server has dealt with the COMMIT.
                    m_fired.store(true);
                    if (p.closeAtLoss) {
                        closePair(p);
                    }
                }
            }
        }
        // Closed pairs are removed only here, since removing one earlier would shift the list
        // against the polled entries.
        std::erase_if(s.pairs, [](const Pair &p) { return p.gone; });
    }
}

} // namespace testserver
