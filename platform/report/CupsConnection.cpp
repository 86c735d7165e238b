#include "platform/report/CupsConnection.h"

#include <QFile>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace report {

namespace {

// The address of this thread's print server as it was written (CUPS_SERVER, client.conf's ServerName, or a
// server given to CupsServer::use), and what libcups made of it: messages and refusals name what was written,
// as long as libcups still talks to what it made of it.
struct WrittenServer {
    QByteArray text; // empty: libcups's own default
    QByteArray host;
    int port = 0;
};
thread_local WrittenServer written;
// The server the settings give this thread (CUPS_SERVER, else ServerName), and which setting that is.
struct ConfiguredServer {
    QByteArray text, where;
};
thread_local ConfiguredServer configured;

// The print server the settings name (libcups reads the system's client.conf, then the user's), and where.
QByteArray serverNameSetting(QByteArray& where)
{
    QByteArray found;
    const QByteArray home = qgetenv("HOME");
    QByteArray root = qgetenv("CUPS_SERVERROOT");
    if (root.isEmpty())
        root = "/etc/cups";
    const QByteArray user = home.isEmpty() ? QByteArray() : home + "/.cups/client.conf";
    for (const QByteArray& path : {root + "/client.conf", user}) {
        QFile file(QFile::decodeName(path));
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            const QByteArray directive = line.simplified().split(' ').front();
            if (directive.compare("ServerName", Qt::CaseInsensitive) == 0) {
                found = line.mid(directive.size()).trimmed();
                where = "ServerName em " + path;
            }
        }
    }
    return found;
}

// Sets libcups to `text`. libcups takes what follows the last ':' for the port: a bare IPv6 address ("::1")
// would become host ":" on port 1. In brackets it is read as the address, on the default port.
void setServer(const QByteArray& text)
{
    in6_addr address{};
    cupsSetServer(inet_pton(AF_INET6, text.constData(), &address) == 1 ? ('[' + text + ']').constData()
                                                                        : text.constData());
    written = {text, cupsServer(), ippPort()};
}

// The server libcups talks to is read once per thread and kept with its connection; a CUPS_SERVER changed
// since (another server for this session) is followed, so a job never goes to the server named before.
void followCupsServer()
{
    thread_local QByteArray used;
    thread_local bool first = true;
    const QByteArray now = qgetenv("CUPS_SERVER");
    if (first || now != used) {
        // On the first call too: libcups may have read the server on this thread already, before CUPS_SERVER
        // named the one of now.
        cupsSetServer(nullptr);
        configured = {now, "variável de ambiente CUPS_SERVER"};
        if (now.isEmpty()) {
            configured.text = serverNameSetting(configured.where); // what libcups reads itself
            written = {configured.text, cupsServer(), ippPort()};
        } else {
            setServer(now);
        }
    }
    first = false;
    used = now;
}

// Closes the connection of a question whose answer is not whole by its time. libcups bounds only each wait
// for the next bytes, so a server that sends one now and then holds a question as long as it likes; the one
// thread here shuts the socket down at the question's time, and libcups's read ends there. It works on a
// copy of the socket's descriptor, its own until the question ends: a descriptor number libcups has closed
// meanwhile, and the system has given to something else, is never touched.
class DeadlineKeeper {
public:
    using Clock = std::chrono::steady_clock;

    // nullptr while no thread can be had (the questions are then bounded by each wait only).
    static DeadlineKeeper* instance()
    {
        static std::mutex starting;
        static DeadlineKeeper* keeper = nullptr;
        const std::lock_guard lock(starting);
        if (!keeper) {
            auto* made = new DeadlineKeeper;
            try {
                std::thread([made] { made->loop(); }).detach();
                keeper = made; // lives as long as the process: questions may be asked while it ends
            } catch (const std::system_error&) {
                delete made;
            }
        }
        return keeper;
    }

    // `fd` (the keeper's own, closed by it) is shut down at `at` unless disarmed before, and `expired` is
    // called then, on the keeper's thread: whoever waits for the question hears of it at once, while libcups
    // may still go on (it falls back on a connection of its own for some searches).
    int arm(int fd, Clock::time_point at, std::function<void()> expired)
    {
        const std::lock_guard lock(m_mutex);
        const int id = ++m_last;
        m_armed[id] = {fd, at, false, std::move(expired)};
        m_changed.notify_all();
        return id;
    }
    // True when the time had come and the connection was shut down.
    bool disarm(int id)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_armed.find(id);
        if (it == m_armed.end())
            return false;
        const bool expired = it->second.expired;
        ::close(it->second.fd);
        m_armed.erase(it);
        return expired;
    }

private:
    struct Armed {
        int fd;
        Clock::time_point at;
        bool expired;
        std::function<void()> onExpiry;
    };

    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const Clock::time_point now = Clock::now();
            std::optional<Clock::time_point> next;
            std::vector<std::function<void()>> told;
            for (auto& [id, armed] : m_armed) {
                if (armed.expired)
                    continue;
                if (armed.at <= now) {
                    ::shutdown(armed.fd, SHUT_RDWR);
                    armed.expired = true;
                    if (armed.onExpiry)
                        told.push_back(armed.onExpiry);
                } else if (!next || armed.at < *next) {
                    next = armed.at;
                }
            }
            if (!told.empty()) {
                lock.unlock();
                for (const auto& tell : told)
                    tell();
                lock.lock();
                continue;
            }
            if (next)
                m_changed.wait_until(lock, *next);
            else
                m_changed.wait(lock);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, Armed> m_armed;
    int m_last = 0;
};

} // namespace

QByteArray CupsServer::address()
{
    followCupsServer();
    const QByteArray host = cupsServer();
    if (!written.text.isEmpty() && host == written.host && ippPort() == written.port &&
        !wrongPort(written.text).isEmpty())
        return written.text;
    if (host.startsWith('/'))
        return host;
    // libcups keeps an IPv6 address in the brackets it was given in.
    const bool bare = host.contains(':') && !host.startsWith('[');
    return (bare ? '[' + host + ']' : host) + ':' + QByteArray::number(ippPort());
}

void CupsServer::use(const QByteArray& server)
{
    followCupsServer(); // CUPS_SERVER read first, so that it does not take the place of this one afterwards
    setServer(server);
}

QString CupsServer::wrongPort(const QByteArray& server)
{
    in6_addr address{};
    if (server.isEmpty() || server.startsWith('/') || inet_pton(AF_INET6, server.constData(), &address) == 1)
        return {};
    // "[address]:port" or "host:port"; without a port, the default one.
    const qsizetype close = server.startsWith('[') ? server.indexOf(']') : -1;
    const qsizetype colon = server.lastIndexOf(':');
    if (colon < 0 || colon < close)
        return {};
    const QByteArray port = server.mid(colon + 1);
    const bool digits =
        !port.isEmpty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    bool number = false;
    const int value = port.toInt(&number);
    if (digits && number && value >= 1 && value <= 65535)
        return {};
    const QByteArray where = server == configured.text ? configured.where : QByteArray();
    return QStringLiteral("o endereço do servidor de impressão \"%1\"%2 tem a porta \"%3\", que não é um número de "
                          "1 a 65535: nada é pedido a esse endereço; corrija-o")
        .arg(QString::fromUtf8(server),
             where.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromUtf8(where)),
             QString::fromUtf8(port));
}

QString CupsServer::noAnswer(const QByteArray& server)
{
    if (const QString wrong = wrongPort(server); !wrong.isEmpty())
        return wrong;
    return QStringLiteral("o CUPS não respondeu (%1)").arg(QString::fromUtf8(server));
}

ServerConnection::ServerConnection(std::function<void()> onSilence, int limitMs)
    : m_onSilence(std::move(onSilence)), m_limitMs(limitMs)
{
    // A server that asks this thread for a login gets none: libcups's own prompt would wait on a terminal
    // without end. The request then ends as refused, and is said so.
    cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                       nullptr);
    // This thread's server, following a CUPS_SERVER changed since; one whose port is wrong is not asked at all.
    if (!CupsServer::wrongPort(CupsServer::address()).isEmpty()) {
        m_used.start();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, limitMs, nullptr);
    if (m_http)
        httpSetTimeout(m_http, limitMs / 1000.0, &ServerConnection::giveUp, this);
    else if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(limitMs * 9 / 10))
        silence(); // no answer to the connection itself (a host that drops it), not a refusal
    m_used.start();
}

ServerConnection::~ServerConnection()
{
    if (m_http)
        httpClose(m_http);
}

QString ServerConnection::noServerAnswer(const QByteArray& server) const
{
    if (unanswered()) {
        // The server took the question and closed the connection (or reset it) without an answer: it did not
        // stay silent, and a person looking at it should know the difference.
        if (m_closed && !m_silent && CupsServer::wrongPort(server).isEmpty())
            return QStringLiteral("o CUPS fechou a conexão sem responder (%1)").arg(QString::fromUtf8(server));
        return CupsServer::noAnswer(server);
    }
    if (!m_otherwise)
        return {};
    const http_status_t status = httpGetStatus(m_http);
    return QStringLiteral("o endereço %1 não respondeu como um servidor de impressão%2")
        .arg(QString::fromUtf8(server),
             status >= HTTP_STATUS_MULTIPLE_CHOICES ? QStringLiteral(" (HTTP %1)").arg(int(status)) : QString());
}

ipp_t* ServerConnection::ask(ipp_t* request, const char* resource)
{
    m_reply = {};
    if (unanswered() || m_otherwise) {
        ippDelete(request);
        return nullptr;
    }
    ipp_t* answer = nullptr;
    {
        const Question question(*this);
        answer = cupsDoRequest(m_http, request, resource);
    }
    heard(answer);
    return answer;
}

ipp_t* ServerConnection::askUnencrypted(ipp_t* request, const char* resource)
{
    m_reply = {};
    if (unanswered() || m_otherwise) {
        ippDelete(request);
        return nullptr;
    }
    http_status_t status = HTTP_STATUS_ERROR;
    ipp_t* answer = nullptr;
    {
        const Question question(*this);
        httpClearFields(m_http);
        httpSetField(m_http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        httpSetLength(m_http, ippLength(request));
        if (httpPost(m_http, resource) == 0) {
            ipp_state_t state = IPP_STATE_IDLE;
            ippSetState(request, IPP_STATE_IDLE);
            while ((state = ippWrite(m_http, request)) != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
            }
            if (state == IPP_STATE_DATA)
                while ((status = httpUpdate(m_http)) == HTTP_STATUS_CONTINUE) {
                }
        }
        if (status == HTTP_STATUS_OK) {
            answer = ippNew();
            if (ippRead(m_http, answer) != IPP_STATE_DATA) {
                ippDelete(answer);
                answer = nullptr;
            }
        } else if (status != HTTP_STATUS_UNAUTHORIZED) {
            httpFlush(m_http);
        }
    }
    // Read from this request's own HTTP status, whatever libcups kept of the one before.
    heard(answer, status);
    if (answer) {
        ippDelete(request);
        return answer;
    }
    // A login libcups may give (this machine's own server knows its local users): asked again its way.
    if (status == HTTP_STATUS_UNAUTHORIZED && !unanswered()) {
        httpFlush(m_http);
        return ask(request, resource);
    }
    // Encryption, where it can be had, and the question asked again; else the server's answer stands.
    if (status == HTTP_STATUS_UPGRADE_REQUIRED && !unanswered()) {
        bool upgraded = false;
        {
            const Question question(*this, false);
            upgraded = httpEncryption(m_http, HTTP_ENCRYPTION_REQUIRED) == 0;
        }
        if (upgraded && !unanswered())
            return ask(request, resource);
        m_refusedUser = true;
        m_reply = {Reply::Kind::Refused, int(HTTP_STATUS_UPGRADE_REQUIRED)};
    }
    ippDelete(request);
    return nullptr;
}

int ServerConnection::giveUp(http_t*, void* self)
{
    static_cast<ServerConnection*>(self)->silence();
    return 0;
}

// What came back, when it came whole: the print server's IPP answer (any status in it), or something else: an
// HTTP status a print server does not answer a question with (it refuses a user with 401, 403 or 426 and says
// the rest in IPP), or bytes that are not HTTP or IPP at all.
void ServerConnection::answered()
{
    m_refusedUser = false;
    m_reply = {Reply::Kind::Silent};
    if (!m_http || m_silent)
        return;
    // libcups gives up a login nobody can give (no password here) with a status of its own: the server's 401.
    http_status_t status = httpGetStatus(m_http);
    if (status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED)
        status = HTTP_STATUS_UNAUTHORIZED;
    const bool refusal = status == HTTP_STATUS_UNAUTHORIZED || status == HTTP_STATUS_FORBIDDEN ||
                         status == HTTP_STATUS_UPGRADE_REQUIRED;
    m_otherwise = httpError(m_http) == EINVAL || (status >= HTTP_STATUS_MULTIPLE_CHOICES && !refusal);
    m_refusedUser = refusal;
    m_reply.http = int(status);
    if (refusal)
        m_reply.kind = Reply::Kind::Refused;
    else if (m_otherwise)
        m_reply.kind = status >= HTTP_STATUS_MULTIPLE_CHOICES ? Reply::Kind::HttpError : Reply::Kind::NotHttp;
    else if (httpError(m_http) != 0)
        m_reply.kind = Reply::Kind::Closed;
    else
        m_reply = {Reply::Kind::Ipp, int(status), cupsLastError()}; // what libcups read from this answer
}

// What a question asked on this connection came to, from its own answer (`answer`, nullptr when none came whole)
// and, for one sent here rather than by libcups, its own HTTP status.
void ServerConnection::heard(ipp_t* answer, std::optional<http_status_t> status)
{
    if (answer) {
        m_reply.kind = Reply::Kind::Ipp;
        m_reply.ipp = ippGetStatusCode(answer);
        if (ipp_attribute_t* a = ippFindAttribute(answer, "status-message", IPP_TAG_TEXT))
            m_reply.message = ippGetString(a, 0, nullptr);
        return;
    }
    if (status && m_reply.kind != Reply::Kind::Silent) {
        m_reply.http = int(*status);
        const bool refusal = *status == HTTP_STATUS_UNAUTHORIZED || *status == HTTP_STATUS_FORBIDDEN ||
                             *status == HTTP_STATUS_UPGRADE_REQUIRED;
        if (refusal)
            m_reply.kind = Reply::Kind::Refused;
        else if (*status >= HTTP_STATUS_MULTIPLE_CHOICES)
            m_reply.kind = Reply::Kind::HttpError;
        else if (m_reply.kind != Reply::Kind::NotHttp)
            m_reply.kind = Reply::Kind::Closed; // no status, or a success whose answer did not come whole
    } else if (m_reply.kind == Reply::Kind::Ipp) {
        m_reply.kind = Reply::Kind::Closed; // libcups read a status but gave no answer: it did not come whole
    }
    if (m_reply.kind == Reply::Kind::Closed)
        m_closed = true; // libcups would connect again by itself on it
}

void ServerConnection::silence()
{
    m_silent = true;
    if (m_onSilence)
        m_onSilence();
}

ServerConnection::Question::Question(ServerConnection& connection, bool ipp) : m_connection(connection), m_ipp(ipp)
{
    const int fd = connection.m_http && !connection.unanswered() && !connection.m_otherwise
                       ? httpGetFd(connection.m_http)
                       : -1;
    DeadlineKeeper* const keeper = fd >= 0 ? DeadlineKeeper::instance() : nullptr;
    const int own = keeper ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own >= 0)
        m_armed = keeper->arm(own, DeadlineKeeper::Clock::now() + std::chrono::milliseconds(connection.m_limitMs),
                              connection.m_onSilence);
}

ServerConnection::Question::~Question()
{
    // Its time came (whoever waits heard of it then): unanswered.
    if (m_armed >= 0 && DeadlineKeeper::instance()->disarm(m_armed))
        m_connection.m_silent = true;
    if (m_ipp)
        m_connection.answered();
}

} // namespace report
