/*
 * Relays TCP traffic on a background thread between loopback clients and an upstream address, and
 * lets tests switch it into modes that stall, refuse, drop, swallow, slow down or answer the
 * traffic itself. Public setters store any parameter under the mutex and then call State::set,
 * which wakes the loop through a pipe and blocks until the loop has taken in the new mode. Each
 * loop pass polls the wake pipe, the listening socket and each client/server socket pair. For each
 * pair it tracks whether a document marker has passed. Destruction sets quit, wakes the loop and
 * joins the thread.
 */
#include "CupsRelay.h"
#include "tests/support/Sockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace reporttest {

namespace {

enum class Mode {
    Forward,
    Frozen,
    Closed,
    Swallow,
    MuteAfterDocuments,
    SilentAfterDocument,
    SilentSwallowingDocument,
    Trickle,
    TrickleAfterDocuments,
    Canned,
};

} // namespace

struct CupsRelay::State {
    QString upstream;
    int port = 0;
    bool ipv6 = false;
    int listenFd = -1;
    // Self-pipe: writing any byte to wake[1] makes the loop's poll return, so it rereads mode and
    // quit.
    int wake[2] = {-1, -1};
    std::mutex m;
    Mode mode = Mode::Forward;
    int msPerByte = 0;     // Trickle
    std::string reply;     // Canned
    std::string needle = "%PDF-"; // what marks a connection's document (MuteAfterDocuments)
    bool quit = false;
    int changes = 0, seen = 0; // mode changes asked for, and taken in by the loop
    std::condition_variable applied;
    std::thread thread;

    // Returns once the relay works in the new mode.
    void set(Mode m2)
    {
        std::unique_lock<std::mutex> lock(m);
        mode = m2;
        // The loop copies changes into seen only after reading mode, so this wait ends once the
        // new mode, and for Closed the closed listener, is in force.
        const int asked = ++changes;
        (void)!::write(wake[1], "x", 1);
        applied.wait(lock, [&] { return seen >= asked; });
    }

    void loop()
    {
        // What a connection still carries once it carried a document.
        enum class After { Nothing, Open, AnswersDropped, Swallowed, AnswersTrickled };
        struct Pair {
            int client, server; // server -1: answered here (Canned)
            After after = After::Open;
            std::string held;   // the server's bytes not passed on yet (Trickle)
            std::chrono::steady_clock::time_point nextByte{};
        };
        std::vector<Pair> pairs;
        char buffer[65536];
        bool silenced = false; // a document went through in a silent mode: nothing else is served
        int seenChanges = -1;
        auto closeAll = [&] {
            for (const Pair& p : pairs) {
                ::close(p.client);
                if (p.server >= 0)
                    ::close(p.server);
            }
            pairs.clear();
        };
        for (;;) {
            std::unique_lock<std::mutex> lock(m);
            if (quit)
                break;
            const Mode now = mode;
            const int pace = msPerByte;
            const std::string canned = reply;
            // Only MuteAfterDocuments uses the configurable needle; every other mode looks for the
            // PDF header.
            const std::string marker = now == Mode::MuteAfterDocuments ? needle : std::string("%PDF-");
            // Any set call since the last pass resets silenced, even one asking for the same mode
            // again.
            if (seenChanges != changes)
                silenced = false; // every mode asked for anew starts unsilenced
            // Closed drops every connection and the listener, so new connects are refused. Any
            // later mode reopens the listener on the same port.
            if (now == Mode::Closed) {
                closeAll();
                if (listenFd >= 0)
                    ::close(listenFd);
                listenFd = -1;
            } else if (listenFd < 0) {
                listenFd = testsupport::listenOn(port, ipv6);
            }
            seen = seenChanges = changes;
            applied.notify_all();
            lock.unlock();
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}};
            // Frozen: the system still completes connections into the backlog; nobody takes them.
            const bool forwarding = now != Mode::Frozen && now != Mode::Closed;
            // Once silenced, no new connection is accepted, and pairs still Open are left
            // unpolled, so they stall. Pairs that carried a document keep being served.
            const bool listening = forwarding && !silenced;
            if (listening)
                fds.push_back({listenFd, POLLIN, 0});
            std::vector<size_t> polled; // the pair of fds[first + 2k] and fds[first + 2k + 1]
            const size_t first = fds.size();
            if (forwarding)
                for (size_t i = 0; i < pairs.size(); ++i)
                    if (!silenced || pairs[i].after != After::Open) {
                        polled.push_back(i);
                        fds.push_back({pairs[i].client, POLLIN, 0});
                        fds.push_back({pairs[i].server, POLLIN, 0});
                    }
            // A trickle's next byte is due at its time.
            int waitMs = -1;
            const auto start = std::chrono::steady_clock::now();
            for (const Pair& p : pairs)
                if (!p.held.empty()) {
                    const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(p.nextByte - start);
                    waitMs = std::max(0, waitMs < 0 ? int(due.count()) : std::min(waitMs, int(due.count())));
                }
            // A failed poll just starts the next pass. Frozen and Closed only wait for the wake
            // pipe.
            if (::poll(fds.data(), fds.size(), forwarding ? waitMs : -1) < 0)
                continue;
            if (fds[0].revents)
                (void)!::read(wake[0], buffer, sizeof buffer);
            if (!forwarding)
                continue;
            std::vector<bool> gone(pairs.size(), false);
            for (size_t k = 0; k < polled.size(); ++k) {
                Pair& p = pairs[polled[k]];
                for (const bool up : {true, false}) {
                    // The even slot is the client socket (up, client to server); the odd slot is
                    // the server socket.
                    const short revents = fds[first + 2 * k + (up ? 0 : 1)].revents;
                    if (gone[polled[k]] || !revents)
                        continue;
                    const ssize_t n = ::recv(up ? p.client : p.server, buffer, sizeof buffer, 0);
                    // A pair is marked at most once, only in a mode other than Forward, and only
                    // from client bytes. The marker is searched within each received chunk alone.
                    if (n > 0 && up && p.after == After::Open && now != Mode::Forward &&
                        std::string_view(buffer, size_t(n)).find(marker) != std::string_view::npos) {
                        const bool passes = now == Mode::MuteAfterDocuments || now == Mode::SilentAfterDocument;
                        // TrickleAfterDocuments slows the answers. MuteAfterDocuments and
                        // SilentAfterDocument still send the document upstream but drop answers.
                        // Swallow and SilentSwallowingDocument give Swallowed.
                        p.after = now == Mode::TrickleAfterDocuments ? After::AnswersTrickled
                                  : passes                           ? After::AnswersDropped
                                                                     : After::Swallowed;
                        silenced = now == Mode::SilentAfterDocument || now == Mode::SilentSwallowingDocument;
                    }
                    // Swallowed passes nothing either way, but its sockets are still read so the
                    // peers do not block.
                    const bool passed =
                        up ? p.after == After::Open || p.after == After::AnswersDropped ||
                                 p.after == After::AnswersTrickled
                           : p.after == After::Open || p.after == After::AnswersTrickled;
                    const bool trickled = now == Mode::Trickle || p.after == After::AnswersTrickled;
                    // A Canned pair has no server socket. Poll ignores its -1 descriptor, so only
                    // client reads reach this.
                    if (n > 0 && up && p.server < 0) {
                        // Each request answered here, whatever it asks, as soon as its first line comes.
                        const std::string_view got(buffer, size_t(n));
                        if (got.starts_with("POST ") || got.starts_with("GET "))
                            gone[polled[k]] = !testsupport::writeAll(p.client, canned.data(), ssize_t(canned.size()));
                    } else if (n > 0 && !up && trickled && passed) {
                        // nextByte is set only when the buffer was empty, so the pace counts from
                        // the first held byte.
                        if (p.held.empty())
                            p.nextByte = std::chrono::steady_clock::now() + std::chrono::milliseconds(pace);
                        p.held.append(buffer, size_t(n));
                    } else {
                        // EOF or a read error ends the pair, as does a failed write. Bytes that do
                        // not pass are read and discarded.
                        gone[polled[k]] =
                            n <= 0 || (passed && !testsupport::writeAll(up ? p.server : p.client, buffer, n));
                    }
                }
            }
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair& p = pairs[i];
                if (gone[i] || p.held.empty() || std::chrono::steady_clock::now() < p.nextByte)
                    continue;
                // Out of the trickle: what it held goes at once.
                const size_t n = now == Mode::Trickle || p.after == After::AnswersTrickled ? 1 : p.held.size();
                gone[i] = !testsupport::writeAll(p.client, p.held.data(), ssize_t(n));
                p.held.erase(0, n);
                p.nextByte = std::chrono::steady_clock::now() + std::chrono::milliseconds(pace);
            }
            // fds[1] is the listener only when listening; silenced may have become true during
            // this pass.
            if (listening && !silenced && fds[1].revents) {
                const int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                // Each client gets its own upstream connection. If that connect fails, the client
                // is closed at once.
                const int s = c >= 0 && now != Mode::Canned ? testsupport::connectTo(upstream) : -1;
                if (c >= 0 && (s >= 0 || now == Mode::Canned))
                    pairs.push_back(Pair{c, s, After::Open, {}, {}});
                else if (c >= 0)
                    ::close(c);
                // Keeps gone the same length as pairs whether or not a pair was added.
                gone.push_back(false);
            }
            // Closed pairs are removed only after every pass over pairs, so the indices in polled
            // and gone stay valid.
            std::vector<Pair> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                if (gone[i]) {
                    ::close(pairs[i].client);
                    if (pairs[i].server >= 0)
                        ::close(pairs[i].server);
                } else {
                    kept.push_back(pairs[i]);
                }
            }
            pairs.swap(kept);
        }
        closeAll();
        if (listenFd >= 0)
            ::close(listenFd);
    }
};

// Listening on port 0 lets the system pick a free port; reading it back lets server() report it
// and lets Closed reopen the same port. The thread starts last, once the pipe exists.
CupsRelay::CupsRelay(const QString& upstream, bool ipv6) : d(std::make_unique<State>())
{
    d->upstream = upstream;
    d->ipv6 = ipv6;
    d->listenFd = testsupport::listenOn(0, ipv6);
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&a), &n);
    d->port =
        ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (::pipe2(d->wake, O_CLOEXEC) != 0)
        throw std::runtime_error("CupsRelay: pipe");
    d->thread = std::thread([this] { d->loop(); });
}

CupsRelay::~CupsRelay()
{
    {
        std::lock_guard<std::mutex> lock(d->m);
        // The loop checks quit at the top of each pass, under the same mutex.
        d->quit = true;
    }
    (void)!::write(d->wake[1], "x", 1);
    d->thread.join();
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

QString CupsRelay::server() const
{
    // IPv6 hosts are bracketed so the port suffix parses.
    return (d->ipv6 ? QStringLiteral("[::1]:%1") : QStringLiteral("127.0.0.1:%1")).arg(d->port);
}

int CupsRelay::port() const
{
    return d->port;
}

void CupsRelay::forward()
{
    d->set(Mode::Forward);
}

void CupsRelay::freeze()
{
    d->set(Mode::Frozen);
}

void CupsRelay::close()
{
    d->set(Mode::Closed);
}

void CupsRelay::swallowDocuments()
{
    d->set(Mode::Swallow);
}

} // namespace reporttest

namespace reporttest {

void CupsRelay::dropAnswersAfterDocuments()
{
    dropAnswersAfter("%PDF-");
}

void CupsRelay::dropAnswersAfter(const QByteArray& needle)
{
    {
        const std::lock_guard<std::mutex> lock(d->m);
        // The needle is stored before the mode change, so the loop reads both together.
        d->needle = needle.toStdString();
    }
    d->set(Mode::MuteAfterDocuments);
}

void CupsRelay::silentAfterDocument(bool passDocument)
{
    // With passDocument the document reaches upstream before everything else stops; otherwise it
    // is swallowed too.
    d->set(passDocument ? Mode::SilentAfterDocument : Mode::SilentSwallowingDocument);
}

void CupsRelay::trickle(int msPerByte)
{
    {
        const std::lock_guard<std::mutex> lock(d->m);
        // The pace applies to every held byte, including bytes already buffered before this call.
        d->msPerByte = msPerByte;
    }
    d->set(Mode::Trickle);
}

void CupsRelay::trickleAfterDocuments(int msPerByte)
{
    {
        const std::lock_guard<std::mutex> lock(d->m);
        d->msPerByte = msPerByte;
    }
    d->set(Mode::TrickleAfterDocuments);
}

void CupsRelay::answerWith(const QByteArray& reply)
{
    {
        const std::lock_guard<std::mutex> lock(d->m);
        // The whole reply is written for each client chunk that begins with POST or GET; other
        // chunks get nothing.
        d->reply = reply.toStdString();
    }
    d->set(Mode::Canned);
}

} // namespace reporttest
