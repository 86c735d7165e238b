/*
 * A loopback relay that sits between an IPP client and an upstream server and, request by request,
 * either passes each one through or makes it fail on purpose. An accept thread starts one thread
 * per client connection. Each of these frames whole HTTP requests (by Content-Length or chunked),
 * reads the IPP operation and job-id from POST bodies, and asks decide. decide uses the chooser if
 * one is set, otherwise the per-operation table, and counts each outcome per operation. Passed
 * requests go out on that connection's own upstream socket, and the replies are copied back. The
 * mutex guards the table, the chooser and the counters, while quit and generation end connections
 * without locking.
 */
#include "tests/support/IppFaultRelay.h"
#include "tests/support/Sockets.h"

#include <QList>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// The value of header `name` (lower case, with its colon) in `headers` (lower case), trimmed; empty without one.
QByteArray header(const QByteArray& headers, const QByteArray& name)
{
    // Header lines keep their '\r', which trimmed removes. The first line that starts with the
    // name wins.
    for (const QByteArray& line : headers.split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed();
    return {};
}

// A request read from a connection's bytes.
struct Framed {
    qsizetype size = 0; // bytes of the whole request (0: not whole yet)
    QByteArray head;    // its start line and headers, as sent
    QByteArray body;    // its body, chunks decoded
};

// The first request of `pending`, when whole.
Framed frame(const QByteArray& pending)
{
    Framed f;
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return f;
    const qsizetype start = end + 4;
    const QByteArray lower = pending.left(end).toLower();
    // Chunks are decoded by hand: a hex size line (anything after ';' dropped), the data, then
    // CRLF. For "5\r\nhello\r\n0\r\n\r\n" the body is "hello" and size is start + 15.
    if (header(lower, "transfer-encoding:").contains("chunked")) {
        qsizetype at = start;
        QByteArray body;
        for (;;) {
            const qsizetype line = pending.indexOf("\r\n", at);
            // Any part still missing returns size 0, so the caller waits for more bytes.
            if (line < 0)
                return f;
            bool ok = false;
            const qsizetype n = pending.mid(at, line - at).split(';').front().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return f;
            if (n == 0) {
                // The last chunk, then trailers (none from libcups) and an empty line.
                const qsizetype close = pending.indexOf("\r\n", line + 2);
                if (close < 0)
                    return f;
                f.size = close + 2;
                break;
            }
            if (pending.size() < line + 2 + n + 2)
                return f;
            body += pending.mid(line + 2, n);
            at = line + 2 + n + 2;
        }
        f.body = body;
    } else {
        // A missing or unreadable length reads as 0, so a request with no body is whole at its
        // blank line.
        const qsizetype length = header(lower, "content-length:").toLongLong();
        if (pending.size() < start + length)
            return f;
        f.size = start + length;
        f.body = pending.mid(start, length);
    }
    f.head = pending.left(start);
    return f;
}

// The IPP operation and job-id of a request's body (version, operation, request id, then attribute groups).
void readIpp(const QByteArray& body, IppFaultRelay::Request& request)
{
    // Nine bytes are the eight of the fixed header plus at least one tag. The operation is bytes 2
    // and 3, big-endian.
    if (body.size() < 9)
        return;
    const auto u8 = [&](qsizetype i) { return int(quint8(body[i])); };
    request.operation = (u8(2) << 8) | u8(3);
    qsizetype at = 8;
    while (at < body.size()) {
        const int tag = u8(at++);
        if (tag == 0x03) // end of attributes
            break;
        // Tags below 0x10 are group delimiters, with 0x03 ending the attributes, so only
        // attributes carry a name and a value.
        if (tag < 0x10) // a group's delimiter
            continue;
        if (at + 2 > body.size())
            break;
        const int nameLength = (u8(at) << 8) | u8(at + 1);
        const QByteArray name = body.mid(at + 2, nameLength);
        at += 2 + nameLength;
        if (at + 2 > body.size())
            break;
        const int valueLength = (u8(at) << 8) | u8(at + 1);
        // Tag 0x21 is the IPP integer type, four bytes big-endian. Any other attribute is skipped
        // by its two length fields.
        if (tag == 0x21 && name == "job-id" && valueLength == 4 && at + 6 <= body.size())
            request.jobId = (u8(at + 2) << 24) | (u8(at + 3) << 16) | (u8(at + 4) << 8) | u8(at + 5);
        at += 2 + valueLength;
    }
}

QByteArray httpAnswer(int status)
{
    // Any status not listed gets the reason "Error".
    const QByteArray reason = status == 401   ? "Unauthorized"
                              : status == 403 ? "Forbidden"
                              : status == 426 ? "Upgrade Required"
                              : status == 500 ? "Internal Server Error"
                              : status == 502 ? "Bad Gateway"
                              : status == 503 ? "Service Unavailable"
                              : status == 504 ? "Gateway Timeout"
                                              : "Error";
    const QByteArray body = "<html><body><h1>" + QByteArray::number(status) + ' ' + reason + "</h1></body></html>\n";
    QByteArray extra;
    // 401 adds a Basic challenge and 426 asks for a TLS upgrade. Content-Length lets the client
    // read the whole body without waiting for a close.
    if (status == 401)
        extra = "WWW-Authenticate: Basic realm=\"CUPS\"\r\n";
    else if (status == 426)
        extra = "Connection: Upgrade\r\nUpgrade: TLS/1.2,TLS/1.1,TLS/1.0\r\n";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extra +
           "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void resetAndClose(int fd)
{
    // Linger on with a zero time makes close send a reset instead of a normal end, so the peer
    // sees the connection reset.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

} // namespace

struct IppFaultRelay::State {
    QString upstream;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> quit{false};
    std::atomic<int> generation{0}; // dropConnections(): connections of an older generation end
    std::mutex m;
    std::map<int, Answer> table;
    Chooser chooser;
    // seen counts every decision, and faulted and passed split those same decisions by outcome,
    // each per operation.
    std::map<int, int> seen, faulted, passed;
    std::thread accepting;
    std::vector<std::thread> connections;

    // request.before is the number of earlier requests with this operation: 0 on the first and 1
    // on the second. This lets a chooser fail only the first one, say. The chooser is copied under
    // the lock and called outside it, so it may take time or call methods that lock m without
    // deadlocking. Only answers of kind Pass count as passed.
    Answer decide(Request& request)
    {
        Chooser choose;
        Answer answer;
        {
            const std::lock_guard lock(m);
            request.before = seen[request.operation]++;
            choose = chooser;
            if (!choose)
                if (const auto it = table.find(request.operation); it != table.end())
                    answer = it->second;
        }
        if (choose)
            answer = choose(request);
        const std::lock_guard lock(m);
        ++(answer.kind == Answer::Kind::Pass ? passed : faulted)[request.operation];
        return answer;
    }

    void acceptLoop()
    {
        while (!quit) {
            pollfd p{listenFd, POLLIN, 0};
            // The short poll limit lets quit be seen within 50 ms.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const std::lock_guard lock(m);
            // Stored under m because the destructor swaps the vector out under the same lock. The
            // threads are kept until destruction.
            connections.emplace_back([this, client] { serve(client); });
        }
    }

    // One client connection: requests read whole, each passed on the connection's own upstream connection
    // (opened when first needed, again after the server closed it) or answered here.
    void serve(int client)
    {
        // The generation at start: once dropConnections raises it, this connection ends on its
        // next turn of the loop.
        const int born = generation;
        int server = -1;
        bool silent = false;
        QByteArray pending;
        char buffer[65536];
        const auto ended = [&] { return quit || generation != born; };
        for (;;) {
            if (ended())
                break;
            // poll ignores a negative descriptor, so a silent connection stops reading the client,
            // and there is no upstream until the first pass.
            pollfd p[2] = {{silent ? -1 : client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            // Upstream bytes are copied to the client before any new client bytes are read.
            if (server >= 0 && p[1].revents) {
                const ssize_t got = ::read(server, buffer, sizeof buffer);
                if (got <= 0) {
                    // The server closed its side (after an answer, or in the middle of one): so does the relay.
                    ::close(server);
                    server = -1;
                    break;
                }
                if (!writeAll(client, buffer, got))
                    break;
            }
            if (silent || !p[0].revents)
                continue;
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, got);
            bool open = true;
            while (open) {
                const qsizetype headEnd = pending.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    break;
                const QByteArray lower = pending.left(headEnd).toLower();
                // A request to upgrade to TLS ends the connection, since the relay speaks only
                // plain HTTP.
                if (!header(lower, "upgrade:").isEmpty()) {
                    open = false; // no encryption here
                    break;
                }
                // The relay says "go on" itself, so that it can read the body before it decides.
                if (header(lower, "expect:").contains("100-continue")) {
                    // The Expect line is taken out of the head that will be forwarded, so upstream
                    // does not answer 100 Continue a second time. The loop then frames the same
                    // request again without it.
                    QByteArray head = pending.left(headEnd + 4);
                    const qsizetype at = head.toLower().indexOf("\r\nexpect:");
                    // Removes from the CRLF before "expect:" up to the CRLF that ends that line.
                    // "...\r\nExpect: 100-continue\r\n\r\n" becomes "...\r\n\r\n".
                    head.remove(at, head.indexOf("\r\n", at + 2) - at);
                    pending.replace(0, headEnd + 4, head);
                    static const char cont[] = "HTTP/1.1 100 Continue\r\n\r\n";
                    if (!writeAll(client, cont, sizeof cont - 1)) {
                        open = false;
                        break;
                    }
                    continue;
                }
                const Framed f = frame(pending);
                if (f.size == 0)
                    break;
                Request request;
                // The path is the second word of the start line.
                request.path = f.head.split(' ').value(1);
                // Only POST bodies are read as IPP, and other requests keep Request's default
                // operation and jobId.
                if (lower.startsWith("post"))
                    readIpp(f.body, request);
                const Answer answer = decide(request);
                // The bytes are forwarded as they were received, chunk framing included, not the
                // decoded body.
                const QByteArray whole = pending.left(f.size);
                pending.remove(0, f.size);
                switch (answer.kind) {
                case Answer::Kind::Pass:
                    // Upstream is opened only when first needed and reused for later passed
                    // requests on this connection. A failed connect ends the client connection.
                    if (server < 0)
                        server = testsupport::connectTo(upstream);
                    open = server >= 0 && writeAll(server, whole.constData(), whole.size());
                    break;
                case Answer::Kind::Http: {
                    const QByteArray text = httpAnswer(answer.status);
                    open = writeAll(client, text.constData(), text.size());
                    break;
                }
                case Answer::Kind::Reset:
                    resetAndClose(client);
                    // Marked -1 so the cleanup below does not close it a second time.
                    client = -1;
                    open = false;
                    break;
                case Answer::Kind::Close:
                    // The client is then closed normally below, with no reply.
                    open = false;
                    break;
                case Answer::Kind::Silence:
                    // The rest of what is pending is dropped. Because the client's descriptor is
                    // now masked, nothing more is read from it.
                    silent = true;
                    pending.clear();
                    break;
                }
                if (silent)
                    break;
            }
            if (!open)
                break;
        }
        if (silent && client >= 0)
            while (!ended()) // held open, unanswered, until the relay ends or drops its connections
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

// Port 0 picks a free port, which getsockname then reads back for port and server.
IppFaultRelay::IppFaultRelay(const QString& upstream, int port) : d(std::make_unique<State>())
{
    d->upstream = upstream;
    d->listenFd = listenOn(port);
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&a), &n);
    d->port = ntohs(a.sin_port);
    d->accepting = std::thread([this] { d->acceptLoop(); });
}

IppFaultRelay::~IppFaultRelay()
{
    // quit is set and the accept thread joined first, so no new connection thread is added. The
    // vector is then swapped out under the lock and joined outside it, because connection threads
    // take m in decide.
    d->quit = true;
    d->accepting.join();
    std::vector<std::thread> connections;
    {
        const std::lock_guard lock(d->m);
        connections.swap(d->connections);
    }
    for (std::thread& t : connections)
        t.join();
    ::close(d->listenFd);
}

QString IppFaultRelay::server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(d->port);
}

int IppFaultRelay::port() const
{
    return d->port;
}

// Replaces the entry for this operation and applies from the next decision on, open connections
// included. It has no effect while a chooser is set.
void IppFaultRelay::answer(int operation, Answer answer)
{
    const std::lock_guard lock(d->m);
    d->table[operation] = answer;
}

void IppFaultRelay::choose(Chooser chooser)
{
    const std::lock_guard lock(d->m);
    d->chooser = std::move(chooser);
}

// Clears both, so decide falls back to a default-constructed Answer.
void IppFaultRelay::passAll()
{
    const std::lock_guard lock(d->m);
    d->table.clear();
    d->chooser = {};
}

void IppFaultRelay::dropConnections()
{
    // The listener stays open and new connections take the new generation. Old ones end within
    // about 50 ms.
    ++d->generation;
}

// Counts are never reset and include every decision since construction.
int IppFaultRelay::faulted(int operation) const
{
    const std::lock_guard lock(d->m);
    const auto it = d->faulted.find(operation);
    return it == d->faulted.end() ? 0 : it->second;
}

int IppFaultRelay::passed(int operation) const
{
    const std::lock_guard lock(d->m);
    const auto it = d->passed.find(operation);
    return it == d->passed.end() ? 0 : it->second;
}

} // namespace testsupport
