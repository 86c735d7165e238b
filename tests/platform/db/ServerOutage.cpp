/*
 * Runs a TCP relay on its own thread that passes bytes both ways between each accepted client and
 * a fresh connection to the database server, and lets a test stop and start that relay. The loop
 * owns every socket. Callers only change flags under the mutex and write a byte into the wake
 * pipe, so the blocking poll returns and the loop rereads them. Each round the loop publishes its
 * state (listening, session count, open server-side client ports) and notifies the condition
 * variable that waitFor uses. stop() closes the listener, then asks the server through an admin
 * connection to end the sessions the relay still holds open.
 */
#include "tests/platform/db/ServerOutage.h"
#include "tests/support/Sockets.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Reads the port the kernel gave fd, for IPv4 or IPv6, in host byte order; it gives the relay's
// listening port and, for each session, the port the server sees as its client port.
int localPort(int fd)
{
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                                   : ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

// Tries each address getaddrinfo returns in turn until one connects, closing each socket that
// fails; returns -1 if the name does not resolve or no address connects, and callers then close
// the client.
int connectTo(const ServerAddress& s)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(s.host.toUtf8().constData(), QByteArray::number(s.port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* i = found; i && fd < 0; i = i->ai_next) {
        fd = ::socket(i->ai_family, i->ai_socktype | SOCK_CLOEXEC, i->ai_protocol);
        if (fd >= 0 && ::connect(fd, i->ai_addr, i->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

} // namespace

// Shared by the relay thread and the test thread: the fields from m down are read and written only
// under m, while server, port and wake are set before the thread starts.
struct ServerOutage::State {
    struct Session {
        int client = -1;
        int server = -1;          // -1 once the server side has closed
        int serverLocalPort = 0;  // the port the server sees as the session's client port
    };

    ServerAddress server;
    int port = 0;
    // Self-pipe: poke() writes to wake[1] and the loop polls wake[0].
    int wake[2] = {-1, -1};
    std::thread thread;

    std::mutex m;
    std::condition_variable changed;
    bool quit = false;
    bool wantListening = true;
    bool listening = false;
    // While set, accepted clients are parked in the loop's held list with no server connection.
    bool holding = false;
    // Client ports of the sessions whose server side is still open, as the server sees them.
    std::vector<int> openServerPorts;
    // Counts every session the loop keeps, including those whose server side has closed but whose
    // client has not.
    int sessions = 0;

    // The pipe is non-blocking, so a full pipe never stalls the caller; one pending byte is enough
    // to wake the poll.
    void poke() { (void)!::write(wake[1], "x", 1); }

    void loop(int listenFd)
    {
        std::vector<Session> all;
        // Copies the loop's view into the shared fields and wakes every waitFor; it runs at start
        // and once per round before poll, so waiters see a change only when the loop comes round
        // again.
        auto publish = [&] {
            std::lock_guard<std::mutex> lock(m);
            openServerPorts.clear();
            for (const Session& s : all)
                if (s.server >= 0)
                    openServerPorts.push_back(s.serverLocalPort);
            sessions = int(all.size());
            listening = listenFd >= 0;
            changed.notify_all();
        };
        publish();
        char buffer[65536];
        std::vector<int> held; // clients accepted and not yet put through
        for (;;) {
            bool hold = false;
            {
                std::lock_guard<std::mutex> lock(m);
                if (quit)
                    break;
                hold = holding;
                // Reopens on the same port after start(), so the address handed to the program
                // stays valid.
                if (wantListening && listenFd < 0)
                    listenFd = testsupport::listenOn(port);
                if (!wantListening && listenFd >= 0) {
                    ::close(listenFd);
                    listenFd = -1;
                }
            }
            // On release, each held client is connected to the server now; one whose server
            // connection fails is closed.
            if (!hold) {
                for (int c : held) {
                    const int s = connectTo(server);
                    if (s < 0)
                        ::close(c);
                    else
                        all.push_back({c, s, localPort(s)});
                }
                held.clear();
            }
            publish();
            std::vector<pollfd> fds;
            fds.push_back({wake[0], POLLIN, 0});
            if (listenFd >= 0)
                fds.push_back({listenFd, POLLIN, 0});
            const size_t first = fds.size();
            const size_t polled = all.size();
            for (const Session& s : all) {
                fds.push_back({s.client, POLLIN, 0});
                // A closed server side keeps its slot with fd -1, which poll ignores, so the
                // two-slots-per-session layout used by the indexing below holds.
                fds.push_back({s.server, short(s.server >= 0 ? POLLIN : 0), 0});
            }
            // No timeout: the loop sleeps until a socket or the wake pipe is ready, and a failed
            // or interrupted poll just starts the round again.
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            // Drains all pending wake bytes at once; the flags themselves are reread at the top of
            // the next round.
            if (fds[0].revents)
                (void)!::read(wake[0], buffer, sizeof buffer);
            if (listenFd >= 0 && fds[1].revents) {
                const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                // A client accepted while holding gets no server connection, so its bytes are
                // neither read nor answered until release.
                if (c >= 0 && hold) {
                    held.push_back(c);
                } else if (c >= 0) {
                    const int s = connectTo(server);
                    if (s < 0) {
                        ::close(c);
                    } else {
                        all.push_back({c, s, localPort(s)});
                    }
                }
            }
            std::vector<Session> kept;
            for (size_t i = 0; i < all.size(); ++i) {
                Session s = all[i];
                // A session accepted in this round was not polled: it has nothing to read yet.
                const short clientEvents = i < polled ? fds[first + 2 * i].revents : 0;
                const short serverEvents = i < polled ? fds[first + 2 * i + 1].revents : 0;
                bool gone = false;
                if (s.server >= 0 && serverEvents) {
                    const ssize_t n = ::recv(s.server, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        testsupport::writeAll(s.client, buffer, n);
                    } else {
                        // The server ended the session: what it said has been passed on, then the end.
                        ::close(s.server);
                        s.server = -1;
                        ::shutdown(s.client, SHUT_WR);
                    }
                }
                if (clientEvents) {
                    const ssize_t n = ::recv(s.client, buffer, sizeof buffer, 0);
                    if (n > 0) {
                        // After the server has gone the session stays until the client closes, and
                        // what the client sends meanwhile is read and dropped.
                        if (s.server >= 0)
                            testsupport::writeAll(s.server, buffer, n);
                    } else {
                        // A zero or failed read from the client ends the whole session, closing
                        // the server side too if it is still open.
                        gone = true;
                    }
                }
                if (gone) {
                    ::close(s.client);
                    if (s.server >= 0)
                        ::close(s.server);
                } else {
                    kept.push_back(s);
                }
            }
            all.swap(kept);
        }
        // On quit the loop closes every socket it owns, held clients and the listener included,
        // before the destructor's join returns.
        for (const Session& s : all) {
            ::close(s.client);
            if (s.server >= 0)
                ::close(s.server);
        }
        for (int c : held)
            ::close(c);
        if (listenFd >= 0)
            ::close(listenFd);
    }

    // Waits up to the given seconds for pred, returning false on timeout; pred runs with m held,
    // so it reads the shared fields directly.
    template <class Pred> bool waitFor(Pred pred, int seconds = 10)
    {
        std::unique_lock<std::mutex> lock(m);
        return changed.wait_for(lock, std::chrono::seconds(seconds), pred);
    }
};

ServerOutage::ServerOutage(const ServerAddress& server) : d(std::make_unique<State>())
{
    d->server = server;
    // The port reported for fd becomes the relay's port for its whole life; later listens reopen
    // it through listenOn(port), and the loop takes ownership of fd.
    const int fd = testsupport::listenOn(0);
    d->port = localPort(fd);
    if (::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("relay: pipe failed");
    // The thread captures this, so the destructor must join it before d is released.
    d->thread = std::thread([this, fd] { d->loop(fd); });
    // Returns once the loop has published its first state with the listener open; the timeout
    // result is ignored here.
    d->waitFor([this] { return d->listening; });
}

ServerOutage::~ServerOutage()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        // Set under the mutex, then poked, so a loop blocked in poll wakes and sees quit at the
        // top of its next round.
        d->quit = true;
    }
    d->poke();
    d->thread.join();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

int ServerOutage::port() const { return d->port; }

ServerAddress ServerOutage::address() const
{
    ServerAddress a = d->server;
    // Only host and port change; user, password and the other fields stay those of the server.
    a.host = QStringLiteral("127.0.0.1");
    a.port = d->port;
    return a;
}

bool ServerOutage::running() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->listening;
}

int ServerOutage::sessions() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->sessions;
}

void ServerOutage::stop()
{
    std::vector<int> ports;
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->wantListening = false;
    }
    d->poke();
    // Waits until the loop has closed the listener, so no new session can open after the ports
    // below are read.
    d->waitFor([this] { return !d->listening; });
    {
        std::lock_guard<std::mutex> lock(d->m);
        // Copied under the lock because the loop rewrites openServerPorts every round.
        ports = d->openServerPorts;
    }
    if (!ports.empty()) {
        // As at a shutdown, the server itself ends each session and says why.
        QStringList list;
        for (int p : ports)
            list << QString::number(p);
        // The name carries the relay's port, so relays alive at the same time use different Qt
        // connection names.
        const QString name = QStringLiteral("outage_admin_%1").arg(d->port);
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            admin.setHostName(d->server.host);
            admin.setPort(d->server.port);
            admin.setUserName(d->server.user);
            admin.setPassword(d->server.password);
            // The admin connection goes straight to the server, not through the relay, into the
            // postgres database.
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (!admin.open())
                throw std::runtime_error("relay: admin connection failed: " + admin.lastError().text().toStdString());
            QSqlQuery q(admin);
            // client_port in pg_stat_activity is the port the server sees, which is the relay's
            // local port saved per session; with ports 51000 and 51001 the query ends in IN
            // (51000,51001).
            if (!q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE client_port IN (%1)")
                            .arg(list.join(u','))))
                throw std::runtime_error("relay: terminate failed: " + q.lastError().text().toStdString());
        }
        // Called after the block so that admin and q are destroyed first; Qt warns when a
        // connection still in use is removed.
        QSqlDatabase::removeDatabase(name);
    }
    // Each terminated session closes its server side, the loop reads end of stream and drops its
    // port, so the list empties within the wait or stop() throws.
    if (!d->waitFor([this] { return d->openServerPorts.empty(); }))
        throw std::runtime_error("relay: sessions did not end");
}

void ServerOutage::holdNewSessions()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->holding = true;
}

void ServerOutage::releaseHeldSessions()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->holding = false;
    }
    // The poke makes the loop pass its held clients through now instead of on its next wake.
    d->poke();
}

void ServerOutage::start()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        d->wantListening = true;
    }
    // Like the constructor, returns once the loop reports the listener open again, or after the
    // timeout.
    d->poke();
    d->waitFor([this] { return d->listening; });
}

} // namespace testsupport
