/*
 * Hands a PDF to a CUPS queue by writing an IPP Print-Job request by hand and sending it as an
 * HTTP POST on a plain socket. ippServer picks where libcups would connect, or reports false for
 * setups this path does not handle, so the caller falls back to lp. IppSocket connects without
 * blocking, with every wait bounded, sends the whole request and reads until the server closes.
 * The answer's HTTP status, its body (chunked or not) and the IPP status in it then decide among
 * success, the fallback and a thrown Error. The calls run in order: ippServer, connectTo, sendAll,
 * readAll.
 */
#include "platform/report/CupsIpp.h"

#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace report {

namespace {

// The connect wait is bounded once; the answer limit bounds each single wait for the socket, not
// the whole exchange.
constexpr int ippConnectMs = 5000;
constexpr int ippAnswerMs = 60000;

// A non-empty socketPath means the local socket is used and host and port are ignored.
struct IppServer {
    QString socketPath; // a local socket, or
    QString host;       // host and port
    int port = 631;
};

// Where libcups would go, when that is plain: CUPS_SERVER, else the local socket or localhost when no
// client.conf names another server (those files are not read here: lp then takes the job).
bool ippServer(IppServer& out)
{
    // CUPS_SERVER wins even where a client.conf exists; the client.conf check only applies without
    // it.
    QString server = qEnvironmentVariable("CUPS_SERVER").trimmed();
    if (server.isEmpty()) {
        if (QFile::exists(QDir::homePath() + QStringLiteral("/.cups/client.conf")) ||
            QFile::exists(QStringLiteral("/etc/cups/client.conf")))
            return false;
        // The first of these paths that exists is used; localhost is tried only when neither does.
        for (const char* path : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"})
            if (QFile::exists(QLatin1String(path))) {
                out.socketPath = QLatin1String(path);
                return true;
            }
        server = QStringLiteral("localhost");
    }
    if (server.startsWith(u'/')) {
        out.socketPath = server;
        return true;
    }
    if (server.contains(u'@') || server.contains(u'~')) // a login or an encrypted link: lp knows how
        return false;
    out.host = server;
    // Only a bracketed address or one with a single colon has a port: "[::1]:631" gives port 631
    // and host "[::1]", while "::1" has no port and keeps all of its text as the host.
    const qsizetype colon = server.lastIndexOf(u':');
    if (colon > 0 && server.indexOf(u']') < colon && (server.startsWith(u'[') || server.count(u':') == 1)) {
        bool ok = false;
        out.port = server.mid(colon + 1).toInt(&ok);
        // A port written out of range, such as "host:0" or "host:99999", gives up this path.
        if (!ok || out.port <= 0 || out.port > 65535)
            return false;
        out.host = server.left(colon);
    }
    // Brackets are stripped for getaddrinfo, so "[::1]" becomes "::1"; "[]" leaves an empty host
    // and returns false.
    if (out.host.startsWith(u'[') && out.host.endsWith(u']'))
        out.host = out.host.mid(1, out.host.size() - 2);
    return !out.host.isEmpty();
}

class IppSocket {
public:
    ~IppSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connectTo(const IppServer& server)
    {
        if (!server.socketPath.isEmpty()) {
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(server.socketPath);
            // The name must be strictly shorter than sun_path, so the zeroed addr keeps its
            // terminating zero.
            if (path.size() >= qsizetype(sizeof(addr.sun_path)))
                return false;
            memcpy(addr.sun_path, path.constData(), size_t(path.size()));
            return open(AF_UNIX, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
        }
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(server.host.toUtf8().constData(), QByteArray::number(server.port).constData(), &hints,
                        &found) != 0)
            return false;
        bool ok = false;
        // Each resolved address is tried in turn; a failed open resets m_fd, so the next try
        // starts with a fresh socket.
        for (addrinfo* a = found; a && !ok; a = a->ai_next)
            ok = open(a->ai_family, a->ai_addr, a->ai_addrlen);
        freeaddrinfo(found);
        return ok;
    }
    bool sendAll(const QByteArray& data)
    {
        qsizetype sent = 0;
        while (sent < data.size()) {
            // A server that stops taking bytes for the whole answer limit ends the send with
            // false.
            if (!waitFor(POLLOUT, ippAnswerMs))
                return false;
            // MSG_NOSIGNAL turns a peer that closed into an error return instead of a SIGPIPE.
            const ssize_t n = ::send(m_fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            // EINTR and EAGAIN go round the loop again and wait for the socket once more.
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (n > 0)
                sent += n;
        }
        return true;
    }
    // Everything the server sends until it closes (the request asked it to).
    bool readAll(QByteArray& out)
    {
        char buffer[16384];
        for (;;) {
            if (!waitFor(POLLIN, ippAnswerMs))
                return false;
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            // A zero-byte read is the server's close, which Connection: close makes the end of the
            // answer.
            if (n == 0)
                return true;
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (n > 0)
                out.append(buffer, n);
        }
    }

private:
    bool open(int family, const sockaddr* addr, socklen_t length)
    {
        // The socket is non-blocking so that poll, not connect, bounds the wait.
        m_fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return false;
        // An EINPROGRESS connect counts only once the socket turns writable within the connect
        // limit and SO_ERROR reads 0.
        if (::connect(m_fd, addr, length) == 0 ||
            (errno == EINPROGRESS && waitFor(POLLOUT, ippConnectMs) && socketError() == 0))
            return true;
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    int socketError() const
    {
        int error = 0;
        socklen_t length = sizeof(error);
        // A failed getsockopt gives -1, which the caller counts as a failed connect.
        return getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : -1;
    }
    bool waitFor(short events, int timeoutMs)
    {
        pollfd p{m_fd, events, 0};
        for (;;) {
            // An interrupted poll starts over with the full timeout; 0 is a timeout. Error or
            // hang-up events count as ready and are left to send or recv to report.
            const int r = ::poll(&p, 1, timeoutMs);
            if (r < 0 && errno == EINTR)
                continue;
            return r > 0;
        }
    }
    int m_fd = -1;
};

// Each attribute is its tag, a two-byte big-endian name length, the name, then a two-byte value
// length and the value; "copies" is written with the length bytes 00 06.
void ippValue(QByteArray& out, quint8 tag, const QByteArray& name, const QByteArray& value)
{
    out.append(char(tag));
    out.append(char(name.size() >> 8)).append(char(name.size() & 0xff)).append(name);
    out.append(char(value.size() >> 8)).append(char(value.size() & 0xff)).append(value);
}

QByteArray ippInteger(qint32 v)
{
    // The value is written big-endian in two's complement: 1 becomes 00 00 00 01 and -1 becomes ff
    // ff ff ff.
    const quint32 u = quint32(v);
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((u >> (24 - 8 * i)) & 0xff);
    return b;
}

QString ippUserName()
{
    // The effective user's account name is used first, then USER, then a fixed name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("etiqueta") : user;
}

// The body of an HTTP answer, chunked or not.
QByteArray ippHttpBody(const QByteArray& answer, qsizetype headerEnd, bool chunked)
{
    QByteArray body = answer.mid(headerEnd);
    if (!chunked)
        return body;
    QByteArray out;
    qsizetype p = 0;
    while (p < body.size()) {
        const qsizetype eol = body.indexOf("\r\n", p);
        if (eol < 0)
            break;
        bool ok = false;
        // The chunk size is hex with any ";extension" dropped, so "1a;x\r\n" is 26 bytes. A zero
        // size ends the body and any trailers are ignored.
        const qsizetype size = body.mid(p, eol - p).split(';').front().trimmed().toLongLong(&ok, 16);
        if (!ok || size <= 0)
            break;
        out += body.mid(eol + 2, size);
        // This skips past the chunk's data and the CRLF that follows it.
        p = eol + 2 + size + 2;
    }
    return out;
}

// The "status-message" of an IPP answer, if it has one.
QString ippStatusMessage(const QByteArray& ipp)
{
    // The first 8 bytes are the version, the status and the request id.
    qsizetype p = 8;
    while (p < ipp.size()) {
        const quint8 tag = quint8(ipp.at(p++));
        // Tag 0x03 ends the attributes. Tags below 0x10 mark groups and carry no name or value.
        if (tag == 0x03)
            break;
        if (tag < 0x10)
            continue;
        if (p + 2 > ipp.size())
            break;
        const int nameLength = (quint8(ipp.at(p)) << 8) | quint8(ipp.at(p + 1));
        const QByteArray name = ipp.mid(p + 2, nameLength);
        p += 2 + nameLength;
        if (p + 2 > ipp.size())
            break;
        const int valueLength = (quint8(ipp.at(p)) << 8) | quint8(ipp.at(p + 1));
        const QByteArray value = ipp.mid(p + 2, valueLength);
        p += 2 + valueLength;
        // The first attribute with this name is returned, whichever group it is in.
        if (name == "status-message")
            return QString::fromUtf8(value);
    }
    return {};
}

} // namespace

QByteArray cupsPrintJobRequest(const CupsJobRequest& job, const QString& userName, const QByteArray& pdf)
{
    QByteArray r;
    r.append(char(2)).append(char(0));    // IPP 2.0
    r.append(char(0)).append(char(0x02)); // Print-Job
    // One request goes on each connection, so its id is always 1.
    r.append(ippInteger(1));              // request id
    r.append(char(0x01));                 // operation attributes
    // IPP requires the charset and then the language to open the operation group.
    ippValue(r, 0x47, "attributes-charset", "utf-8");
    ippValue(r, 0x48, "attributes-natural-language", "en");
    // The URI always names localhost, whatever server the socket reaches.
    ippValue(r, 0x45, "printer-uri", "ipp://localhost/printers/" + QUrl::toPercentEncoding(job.printerName));
    ippValue(r, 0x42, "requesting-user-name", userName.toUtf8());
    ippValue(r, 0x42, "job-name", (job.title.isEmpty() ? QStringLiteral("Etiqueta") : job.title).toUtf8());
    ippValue(r, 0x49, "document-format", "application/pdf");
    r.append(char(0x02)); // job attributes: what lp -n and -o give
    ippValue(r, 0x21, "copies", ippInteger(job.copies));
    if (!job.media.isEmpty())
        ippValue(r, 0x44, "media", job.media.toUtf8());
    // Boolean tag 0x22 with a single zero byte, which is false.
    ippValue(r, 0x22, "fit-to-page", QByteArray(1, '\0'));
    ippValue(r, 0x44, "print-scaling", "none");
    // After the end tag the rest of the body is the document itself.
    r.append(char(0x03));
    r.append(pdf);
    return r;
}

bool submitPdfOverIpp(const CupsJobRequest& job, const QByteArray& pdf)
{
    IppServer server;
    if (!ippServer(server))
        return false;
    IppSocket socket;
    if (!socket.connectTo(server))
        return false;
    const QByteArray body = cupsPrintJobRequest(job, ippUserName(), pdf);
    // A host is normalised through QUrl. If that leaves the host empty, or the server is a local
    // socket, "localhost" is sent as the Host header.
    const QByteArray host =
        server.socketPath.isEmpty() ? QUrl(QStringLiteral("ipp://") + server.host).host(QUrl::FullyEncoded).toUtf8()
                                    : QByteArrayLiteral("localhost");
    QByteArray request = "POST /printers/" + QUrl::toPercentEncoding(job.printerName) + " HTTP/1.1\r\nHost: " +
                         (host.isEmpty() ? QByteArrayLiteral("localhost") : host) +
                         "\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nConnection: close\r\n\r\n";
    request += body;
    const QString semResposta =
        QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS não respondeu").arg(job.printerName);
    QByteArray answer;
    // A failure once the connection is up throws instead of returning false, since the job may
    // already have reached the server and lp must not send it a second time.
    if (!socket.sendAll(request) || !socket.readAll(answer))
        throw Error(semResposta);

    const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
    // "HTTP/1.1 200 OK" splits into parts whose second, "200", is the status code.
    const QList<QByteArray> status = answer.left(answer.indexOf("\r\n")).split(' ');
    if (headerEnd < 0 || status.size() < 2)
        throw Error(semResposta);
    // Refused before the job was read (a login, encryption): lp can do what this client does not.
    if (status.at(1) != "200")
        return false;
    const QByteArray headers = answer.left(headerEnd).toLower();
    // The headers are lowercased only to find the chunked encoding.
    const QByteArray ipp = ippHttpBody(answer, headerEnd + 4, headers.contains("transfer-encoding: chunked"));
    if (ipp.size() < 8)
        throw Error(semResposta);
    // Bytes 2 and 3 of the IPP answer hold its status; anything below 0x0100 is one of the
    // successful statuses.
    const int ippStatus = (quint8(ipp.at(2)) << 8) | quint8(ipp.at(3));
    if (ippStatus < 0x0100)
        return true;
    if (ippStatus == 0x0406) // client-error-not-found
        throw Error(PrinterOutput::unknownPrinterMessage(job.printerName));
    const QString why = ippStatusMessage(ipp);
    // Without a status-message the code is shown as four hex digits, so status 0x400 reads
    // "(0400)".
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2")
                    .arg(job.printerName,
                         why.isEmpty() ? QStringLiteral("o CUPS recusou o trabalho (0x%1)").arg(ippStatus, 4, 16,
                                                                                               QLatin1Char('0'))
                                       : why));
}

} // namespace report
