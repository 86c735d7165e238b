#include "platform/report/PrinterOutput.h"

#include "platform/report/BarcodeCheck.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace report {

namespace {

QPageSize exactSize(const QSizeF& mm)
{
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout exactLayout(const QSizeF& mm)
{
    return QPageLayout(exactSize(mm), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

QByteArray points(double pt)
{
    return QByteArray::number(pt, 'f', 2);
}

// A page's size in points, exactly.
QSizeF exactPoints(const QSizeF& mm)
{
    return mm * (72.0 / 25.4);
}

// A page's size as the print server makes it of the job's media: whole points, rounded. A page of any other
// size is centred on that one, which moves the printer's dots by a fraction of a dot under every bar.
QSizeF serverPoints(const QSizeF& mm)
{
    const QSizeF pt = exactPoints(mm);
    return {std::round(pt.width()), std::round(pt.height())};
}

// Qt writes every MediaBox in whole points of its own choosing. Puts the given sizes (in points) in, page by
// page, and moves the cross reference offsets by what each replacement added, so the file stays valid.
QByteArray withMediaBoxes(const QByteArray& pdf, const std::vector<QSizeF>& pagesPt)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 \\d+(?:\\.\\d+)? \\d+(?:\\.\\d+)?\\]"));
    struct Edit {
        qsizetype at, oldLength;
        QByteArray text;
    };
    std::vector<Edit> edits;
    const QString latin = QString::fromLatin1(pdf);
    auto it = box.globalMatch(latin);
    for (size_t page = 0; it.hasNext() && page < pagesPt.size(); ++page) {
        const auto m = it.next();
        const QSizeF& pt = pagesPt[page];
        edits.push_back({m.capturedStart(), m.capturedLength(),
                         "/MediaBox [0 0 " + points(pt.width()) + ' ' + points(pt.height()) + ']'});
    }
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (edits.empty() || xref < 0 || startxref < xref)
        return pdf;
    auto shifted = [&](qsizetype offset) {
        qsizetype delta = 0;
        for (const Edit& e : edits)
            if (e.at < offset)
                delta += e.text.size() - e.oldLength;
        return offset + delta;
    };

    QByteArray out;
    out.reserve(pdf.size() + qsizetype(edits.size()) * 8);
    qsizetype pos = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(pos, e.at - pos);
        out += e.text;
        pos = e.at + e.oldLength;
    }
    // The cross-reference table: "xref", "0 N", then N entries "oooooooooo ggggg n" of 20 bytes.
    out += pdf.mid(pos, xref + 1 - pos);
    qsizetype p = xref + 1;
    const qsizetype tableEnd = pdf.indexOf("trailer", p);
    while (p < tableEnd) {
        const qsizetype eol = pdf.indexOf('\n', p);
        QByteArray line = pdf.mid(p, eol - p + 1);
        if (line.size() >= 18 && line.at(17) == 'n') {
            const qsizetype offset = line.left(10).toLongLong();
            line.replace(0, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
        }
        out += line;
        p = eol + 1;
    }
    const qsizetype numberAt = startxref + qsizetype(sizeof("startxref\n") - 1);
    const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
    out += pdf.mid(tableEnd, numberAt - tableEnd);
    out += QByteArray::number(shifted(pdf.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong()));
    out += pdf.mid(numberEnd);
    return out;
}

// The object `number` of a PDF as Qt writes it: its dictionary, "<< ... >>"; empty when there is none.
QByteArray pdfObject(const QByteArray& pdf, qsizetype number)
{
    const QByteArray head = '\n' + QByteArray::number(number) + " 0 obj\n";
    const qsizetype at = pdf.lastIndexOf(head);
    if (at < 0)
        return {};
    const qsizetype begin = at + head.size();
    const qsizetype end = pdf.indexOf("\nendobj", begin);
    return end < 0 ? QByteArray() : pdf.mid(begin, end - begin);
}

// The document `copies` times over: its pages, then the same pages again, each copy a page of its own that
// shares the first one's content and resources, so that thousands of copies add a small page object each.
// Every driver prints every page, while some take the job's copies attribute and print one. The copies are an
// update appended to Qt's file, which stays as it was. Empty when the file is not laid out as Qt writes it.
QByteArray withCopies(const QByteArray& pdf, int copies)
{
    if (copies <= 1)
        return pdf;
    static const QRegularExpression sizeField(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression pagesField(QStringLiteral("/Pages (\\d+) 0 R"));
    static const QRegularExpression rootField(QStringLiteral("/Root (\\d+) 0 R"));
    static const QRegularExpression kidsField(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression countField(QStringLiteral("/Count \\d+"));
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression annotations(QStringLiteral("/Annots (?:\\d+ 0 R|\\[[^\\]]*\\])\\s*"));

    const qsizetype trailerAt = pdf.lastIndexOf("\ntrailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("\nstartxref\n");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return {};
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt + 9, startxrefAt - trailerAt - 9)).trimmed();
    const qsizetype previousXref =
        pdf.mid(startxrefAt + 11, pdf.indexOf('\n', startxrefAt + 11) - startxrefAt - 11).trimmed().toLongLong();
    const auto size = sizeField.match(trailer);
    const auto root = rootField.match(trailer);
    if (!trailer.startsWith(QLatin1String("<<")) || !size.hasMatch() || !root.hasMatch() || previousXref <= 0)
        return {};
    const auto pagesRef = pagesField.match(QString::fromLatin1(pdfObject(pdf, root.captured(1).toLongLong())));
    if (!pagesRef.hasMatch())
        return {};
    const qsizetype pagesNumber = pagesRef.captured(1).toLongLong();
    QString pages = QString::fromLatin1(pdfObject(pdf, pagesNumber));
    const auto kids = kidsField.match(pages);
    if (!kids.hasMatch())
        return {};
    std::vector<QByteArray> pageCopies; // each page's dictionary, as the copies have it
    for (auto it = reference.globalMatch(kids.captured(1)); it.hasNext();) {
        QString page = QString::fromLatin1(pdfObject(pdf, it.next().captured(1).toLongLong()));
        if (!page.contains(QLatin1String("/Type /Page")))
            return {};
        pageCopies.push_back(page.remove(annotations).toLatin1()); // a link belongs to one page
    }
    if (pageCopies.empty())
        return {};

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype first = size.captured(1).toLongLong();
    const qsizetype added = qsizetype(pageCopies.size()) * (copies - 1);
    out.reserve(out.size() + added * (pageCopies.front().size() + 40) + 200);
    QByteArray entries, newKids = kids.captured(1).trimmed().toLatin1();
    auto entry = [](qsizetype offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
    qsizetype number = first;
    for (int copy = 1; copy < copies; ++copy)
        for (const QByteArray& page : pageCopies) {
            entries += entry(out.size());
            out += QByteArray::number(number) + " 0 obj\n" + page + "\nendobj\n";
            newKids += ' ' + QByteArray::number(number) + " 0 R";
            ++number;
        }
    pages.replace(kids.capturedStart(1), kids.capturedLength(1), QString::fromLatin1(newKids));
    pages.replace(countField, QStringLiteral("/Count %1").arg(qsizetype(pageCopies.size()) * copies));
    const qsizetype pagesAt = out.size();
    out += QByteArray::number(pagesNumber) + " 0 obj\n" + pages.toLatin1() + "\nendobj\n";

    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(pagesNumber) + " 1\n" + entry(pagesAt);
    out += QByteArray::number(first) + ' ' + QByteArray::number(added) + '\n' + entries;
    QString newTrailer = trailer;
    newTrailer.replace(size.capturedStart(1), size.capturedLength(1), QString::number(number));
    newTrailer.insert(2, QStringLiteral("\n/Prev %1").arg(previousXref));
    out += "trailer\n" + newTrailer.toLatin1() + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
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
        // libcups takes what follows the last ':' for the port: a bare IPv6 address ("::1") would become host
        // ":" on port 1. In brackets it is read as the address, on the default port.
        in6_addr address{};
        if (inet_pton(AF_INET6, now.constData(), &address) == 1)
            cupsSetServer(('[' + now + ']').constData());
    }
    first = false;
    used = now;
}

// How long the print server may stay silent before a job gives up on it, and how long finding a queue may take
// in all: libcups's own connection waits a minute at each step for a server that accepts connections and never
// answers (a scheduler stopped with SIGSTOP), which froze the window for minutes.
constexpr int silenceLimitMs = 5000;
constexpr int findLimitMs = 10000;

// The print server libcups talks to on this thread as a person writes it: "host:port" or the socket's path.
QByteArray serverAddress()
{
    const QByteArray host = cupsServer();
    if (host.startsWith('/'))
        return host;
    // libcups keeps an IPv6 address in the brackets it was given in.
    const bool bare = host.contains(':') && !host.startsWith('[');
    return (bare ? '[' + host + ']' : host) + ':' + QByteArray::number(ippPort());
}

QString noAnswer(const QByteArray& server)
{
    return QStringLiteral("o CUPS não respondeu (%1)").arg(QString::fromUtf8(server));
}

// Why libcups could not do what was asked, in words for the shop.
QString cupsReason(const QByteArray& server)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return noAnswer(server);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("o CUPS recusou o acesso (%1)").arg(QString::fromUtf8(cupsLastErrorString()));
    default: {
        const QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
        return QStringLiteral("o CUPS recusou o trabalho (%1)")
            .arg(text.isEmpty() ? QString::number(int(cupsLastError()), 16) : text);
    }
    }
}

// A connection of our own to this thread's print server, on which no wait lasts longer than the silence limit;
// `onSilence` hears when one was cut short.
class ServerConnection {
public:
    explicit ServerConnection(std::function<void()> onSilence = {}) : m_onSilence(std::move(onSilence))
    {
        const auto start = std::chrono::steady_clock::now();
        m_http =
            httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, silenceLimitMs, nullptr);
        if (m_http)
            httpSetTimeout(m_http, silenceLimitMs / 1000.0, &ServerConnection::giveUp, this);
        else if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(silenceLimitMs * 9 / 10))
            giveUp(nullptr, this); // no answer to the connection itself (a host that drops it), not a refusal
    }
    ~ServerConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // nullptr when the server could not be reached.
    http_t* http() const { return m_http; }
    // Whether what failed failed for want of an answer: no connection, a wait cut short, a connection lost.
    bool unanswered() const { return !m_http || m_silent || httpError(m_http) != 0; }

private:
    static int giveUp(http_t*, void* self)
    {
        auto* connection = static_cast<ServerConnection*>(self);
        connection->m_silent = true;
        if (connection->m_onSilence)
            connection->m_onSilence();
        return 0;
    }

    std::function<void()> m_onSilence;
    http_t* m_http = nullptr;
    bool m_silent = false;
};

// Runs `work` on a thread of its own and waits for it at most `limitMs`, or until it calls the function it is
// given (the server did not answer): nullopt when it has not finished by then (it goes on alone and its result
// is dropped). For lookups only, which change nothing on the server: libcups, when a server does not answer a
// search, goes on searching on its shared connection, which no time-out of ours reaches.
template <typename Result>
std::optional<Result> withinTime(std::function<Result(const std::function<void()>& unanswered)> work, int limitMs)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<Result> result;
        bool unanswered = false;
    };
    const auto shared = std::make_shared<Shared>();
    const std::function<void()> unanswered = [shared] {
        const std::lock_guard lock(shared->mutex);
        shared->unanswered = true;
        shared->changed.notify_all();
    };
    try {
        std::thread([shared, unanswered, work] {
            Result result = work(unanswered);
            const std::lock_guard lock(shared->mutex);
            shared->result = std::move(result);
            shared->changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return work([] {}); // no thread to be had: wait for it here rather than refuse the job
    }
    std::unique_lock lock(shared->mutex);
    shared->changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                             [&] { return shared->result || shared->unanswered; });
    return std::move(shared->result);
}

struct FreeDest {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct FreeDestInfo {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, FreeDest>;
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, FreeDestInfo>;

// A queue looked up on the server: the queue with its settings and what it takes, or why there is none.
struct FoundQueue {
    DestPtr dest;
    DestInfoPtr info;
    int dpi = 203;        // the queue's resolution
    bool unknown = false; // the server answered that it has no such queue
    QString failure;      // any other reason
};

bool plausibleResolution(int dpi) { return dpi >= 100 && dpi <= 2400; }

// "*DefaultResolution: 300dpi" (or "300x300dpi") of the queue's PPD; 0 without one.
int ppdResolution(http_t* http, const char* queue)
{
    // libcups marks the PPD calls as old, but a queue with a driver says its resolution only there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const char* path = cupsGetPPD2(http, queue);
#pragma GCC diagnostic pop
    if (!path)
        return 0;
    const QString file = QString::fromLocal8Bit(path);
    int dpi = 0;
    QFile ppd(file);
    if (ppd.open(QIODevice::ReadOnly)) {
        static const QRegularExpression line(QStringLiteral("^\\*DefaultResolution:\\s*(\\d+)(?:x\\d+)?dpi"),
                                             QRegularExpression::MultilineOption);
        const auto m = line.match(QString::fromLatin1(ppd.readAll()));
        if (m.hasMatch())
            dpi = m.captured(1).toInt();
    }
    ppd.close();
    QFile::remove(file); // libcups leaves a copy of it in a temporary file
    return dpi;
}

// The queue's resolution in dots per inch: its printer-resolution-default, else its PPD's DefaultResolution,
// else 203 (the coarsest label printer the shops use).
int queueResolution(http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "printer-resolution")) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(attr, 0, &y, &units);
        if (const int dpi = units == IPP_RES_PER_CM ? qRound(x * 2.54) : x; plausibleResolution(dpi))
            return dpi;
    }
    if (const int dpi = ppdResolution(http, dest->name); plausibleResolution(dpi))
        return dpi;
    return 203;
}

// Looks up `queue` (an instance of it when `instance` is not empty) on `server`, on the calling thread.
FoundQueue findQueue(const QByteArray& server, const QByteArray& queue, const QByteArray& instance,
                     const std::function<void()>& unanswered)
{
    cupsSetServer(server.constData()); // the asking thread's server, which this thread does not share
    FoundQueue found;
    const ServerConnection connection(unanswered);
    if (!connection.http()) {
        found.failure = noAnswer(server);
        return found;
    }
    // The queue with the user's and the system's lpoptions for it, as lp takes it.
    found.dest.reset(
        cupsGetNamedDest(connection.http(), queue.constData(), instance.isEmpty() ? nullptr : instance.constData()));
    if (!found.dest) {
        const ipp_status_t status = cupsLastError();
        if (connection.unanswered())
            found.failure = noAnswer(server);
        else if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
            found.unknown = true;
        else
            found.failure = cupsReason(server);
        return found;
    }
    found.info.reset(cupsCopyDestInfo(connection.http(), found.dest.get()));
    if (!found.info) {
        found.failure = connection.unanswered() ? noAnswer(server) : cupsReason(server);
        return found;
    }
    found.dpi = queueResolution(connection.http(), found.dest.get(), found.info.get());
    return found;
}

// The printers a server offers, as Qt's print dialogs list them ("Fila", "Fila/instancia" for the user's and
// the system's instances of it, in libcups's order); or why the server gave no list.
struct ServerPrinters {
    QStringList names;
    QString failure;
};

// Lists the printers of `server` on the calling thread.
ServerPrinters listPrinters(const QByteArray& server, const std::function<void()>& unanswered)
{
    cupsSetServer(server.constData()); // the asking thread's server, which this thread does not share
    ServerPrinters printers;
    const ServerConnection connection(unanswered);
    if (!connection.http()) {
        printers.failure = noAnswer(server);
        return printers;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.http(), &dests);
    for (int i = 0; i < count; ++i) {
        const QString queue = QString::fromUtf8(dests[i].name);
        printers.names << (dests[i].instance ? queue + u'/' + QString::fromUtf8(dests[i].instance) : queue);
    }
    cupsFreeDests(count, dests);
    if (count == 0 && connection.unanswered())
        printers.failure = noAnswer(server);
    else if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
             cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        printers.failure = cupsReason(server);
    return printers;
}

// This thread's print server (in `server`) and its printers, asked on a thread of their own within the time
// limit; nullopt when the server stayed silent.
std::optional<ServerPrinters> askPrinters(QByteArray& server)
{
    followCupsServer();
    server = serverAddress();
    return withinTime<ServerPrinters>(
        [server](const std::function<void()>& unanswered) { return listPrinters(server, unanswered); }, findLimitMs);
}

// Qt's printer, print dialog and preview ask the print server on the window's thread, on libcups's own
// connection, which waits minutes for a server that accepts connections and never answers. The server is
// asked first within the time limit, and those are made only when it did not stay silent (one that refuses
// the connection fails them at once). The printers it offers; throws report::Error beginning with `what`
// when it is silent.
QStringList printersBeforeQt(const QString& what)
{
    QByteArray server;
    const std::optional<ServerPrinters> printers = askPrinters(server);
    if (!printers)
        throw Error(QStringLiteral("%1: %2").arg(what, noAnswer(server)));
    return printers->names;
}

// A CUPS queue by name ("Fila", or "Fila/instancia" for an instance of it, as the printer lists offer them), as
// libcups knows it (the server, its login and encryption from the user's and the system's CUPS settings).
// Throws report::Error when there is no such queue or the server does not answer.
class CupsDestination {
public:
    explicit CupsDestination(const QString& name)
    {
        if (name.trimmed().isEmpty())
            throw Error(QStringLiteral(
                "Nenhuma impressora foi escolhida para esta etiqueta. Verifique a configuração da impressora."));
        const QByteArray server = serverAddress();
        // Queue names cannot hold '/': what follows it names the instance.
        const QByteArray queue = name.section(u'/', 0, 0).toUtf8();
        const QByteArray instance = name.section(u'/', 1).toUtf8();
        std::optional<FoundQueue> found = withinTime<FoundQueue>(
            [=](const auto& unanswered) { return findQueue(server, queue, instance, unanswered); }, findLimitMs);
        if (!found)
            throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, noAnswer(server)));
        if (found->unknown)
            throw Error(PrinterOutput::unknownPrinterMessage(name));
        if (!found->failure.isEmpty())
            throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, found->failure));
        m_dest = found->dest.release();
        m_info = found->info.release();
        m_dpi = found->dpi;
    }
    ~CupsDestination()
    {
        cupsFreeDestInfo(m_info);
        cupsFreeDests(1, m_dest);
    }
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    // One job with the PDF; the reason when it did not reach the queue, empty when it did. `gone`: the server
    // no longer knows the queue.
    QString send(const QByteArray& pdf, const QString& title, const QSizeF& pageMm, bool& gone, int& jobId) const
    {
        jobId = 0;
        gone = false;
        const QByteArray server = serverAddress();
        const ServerConnection connection;
        if (!connection.http())
            return noAnswer(server);
        http_t* const http = connection.http();
        auto why = [&] { return connection.unanswered() ? noAnswer(server) : cupsReason(server); };
        // The media is the page itself, in millimetres; nothing may scale it to another paper. A queue with a
        // driver of page sizes takes a size within 5 points of a standard paper for that paper (215 x 280 mm
        // became US Letter); for such a page, where the queue takes custom sizes, the size is named for it too.
        const QByteArray size = QByteArray::number(pageMm.width(), 'f', 2) + 'x' +
                                QByteArray::number(pageMm.height(), 'f', 2) + "mm";
        cups_option_t* options = nullptr;
        int count = 0;
        count = cupsAddOption("media", ("Custom." + size).constData(), count, &options);
        if (nearAnotherPaper(pageMm) && takesCustomSizes())
            count = cupsAddOption("PageSize", ("Custom." + size).constData(), count, &options);
        // The copies are pages of the document: a driver may take this attribute for the printer's own count
        // and print one label.
        count = cupsAddIntegerOption("copies", 1, count, &options);
        count = cupsAddOption("fit-to-page", "false", count, &options);
        count = cupsAddOption("print-scaling", "none", count, &options);
        // The queue's own settings (the user's lpoptions, the server's defaults) go under the job's, as lp sends
        // them; not those that set again, by another name, the page or its scaling fixed above.
        static const char* const restated[] = {"PageSize", "PageRegion", "media-col",      "fitplot",
                                               "fill",     "scaling",    "natural-scaling"};
        for (int i = 0; i < m_dest->num_options; ++i) {
            const cups_option_t& own = m_dest->options[i];
            if (!cupsGetOption(own.name, count, options) &&
                std::none_of(std::begin(restated), std::end(restated),
                             [&](const char* name) { return qstricmp(name, own.name) == 0; }))
                count = cupsAddOption(own.name, own.value, count, &options);
        }
        const struct FreeOptions {
            int count;
            cups_option_t* options;
            ~FreeOptions() { cupsFreeOptions(count, options); }
        } freeOptions{count, options};

        const QByteArray jobTitle = title.toUtf8();
        if (cupsCreateDestJob(http, m_dest, m_info, &jobId, jobTitle.constData(), count, options) >
            IPP_STATUS_OK_EVENTS_COMPLETE) {
            gone = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && !connection.unanswered();
            return why();
        }
        if (cupsStartDestDocument(http, m_dest, m_info, jobId, jobTitle.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
                HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
            const QString failure = why();
            // A job left without its document would wait in the queue for ever; a server that does not answer
            // would not hear it cancelled either (it drops the job itself when the document never comes).
            if (!connection.unanswered()) {
                cupsFinishDestDocument(http, m_dest, m_info);
                cupsCancelDestJob(http, m_dest, jobId);
            }
            return failure;
        }
        if (cupsFinishDestDocument(http, m_dest, m_info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            const QString failure = why();
            if (!connection.unanswered())
                cupsCancelDestJob(http, m_dest, jobId);
            return failure;
        }
        return {};
    }

    // The queue's resolution in dots per inch, read when the queue was looked up.
    int resolution() const { return m_dpi; }

    // The message refusing a page the queue cannot hold (wider or longer than every paper and custom size it
    // lists), naming both sizes; empty when it fits, or when the queue lists no sizes.
    QString refusal(const QSizeF& mm, const QString& printerName) const
    {
        int widest = 0, longest = 0; // hundredths of a millimetre
        forEachPaper([&](const pwg_media_t& paper) {
            widest = std::max(widest, paper.width);
            longest = std::max(longest, paper.length);
        });
        const int tolerance = 10; // the sizes the server lists are rounded to 0.1 mm
        if (widest == 0 || (qRound(mm.width() * 100) <= widest + tolerance &&
                            qRound(mm.height() * 100) <= longest + tolerance))
            return {};
        QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        brasil.setNumberOptions(QLocale::OmitGroupSeparator);
        auto inMm = [&](double v) { return brasil.toString(std::round(v * 100) / 100, 'g', 8); };
        return QStringLiteral("A etiqueta de %1 x %2 mm não cabe na impressora \"%3\", que imprime até %4 mm de "
                              "largura e %5 mm de comprimento. Nada foi impresso.")
            .arg(inMm(mm.width()), inMm(mm.height()), printerName, inMm(widest / 100.0), inMm(longest / 100.0));
    }

private:
    // Each of the queue's papers and the bounds of its custom sizes ("custom_min_..", "custom_max_..").
    void forEachPaper(const std::function<void(const pwg_media_t&)>& each) const
    {
        ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_dest, m_info, "media");
        for (int i = 0, n = ippGetCount(media); i < n; ++i)
            if (const pwg_media_t* paper = pwgMediaForPWG(ippGetString(media, i, nullptr)))
                each(*paper);
    }
    // Whether one of the queue's papers is within 5 points of the page but not its size: CUPS would print the
    // page on that paper.
    bool nearAnotherPaper(const QSizeF& mm) const
    {
        const int width = qRound(mm.width() * 100), length = qRound(mm.height() * 100); // 2540ths of an inch
        bool near = false;
        forEachPaper([&](const pwg_media_t& paper) {
            const int dw = qAbs(paper.width - width), dl = qAbs(paper.length - length);
            near = near || (dw < 176 && dl < 176 && (dw > 10 || dl > 10));
        });
        return near;
    }
    // Whether the queue's sizes include a custom range ("custom_min_..." among its media).
    bool takesCustomSizes() const
    {
        ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_dest, m_info, "media");
        for (int i = 0, n = ippGetCount(media); i < n; ++i)
            if (const char* name = ippGetString(media, i, nullptr); name && qstrncmp(name, "custom_min_", 11) == 0)
                return true;
        return false;
    }

    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
    int m_dpi = 203;
};

// The queues already asked for on this thread, with what they take: asking CUPS for the queue and its
// capabilities again at each label would add two round trips to every job. Another server empties it.
std::map<QString, std::unique_ptr<CupsDestination>>& knownDestinations()
{
    thread_local std::map<QString, std::unique_ptr<CupsDestination>> known;
    thread_local QByteArray server;
    followCupsServer();
    const QByteArray now = qgetenv("CUPS_SERVER");
    if (now != server) {
        known.clear();
        server = now;
    }
    return known;
}

const CupsDestination& destination(const QString& name)
{
    auto& known = knownDestinations();
    if (const auto it = known.find(name); it != known.end())
        return *it->second;
    auto found = std::make_unique<CupsDestination>(name);
    return *known.emplace(name, std::move(found)).first->second;
}

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(printerName);
}

void PrinterOutput::requirePrinter(const QString& printerName)
{
    destination(printerName);
}

int PrinterOutput::printerResolution(const QString& printerName)
{
    return destination(printerName).resolution();
}

QString PrinterOutput::defaultPrinterName()
{
    followCupsServer();
    const QByteArray server = serverAddress();
    const std::optional<QString> name = withinTime<QString>(
        [server](const std::function<void()>& unanswered) -> QString {
            cupsSetServer(server.constData());
            const ServerConnection connection(unanswered);
            const DestPtr dest(connection.http() ? cupsGetNamedDest(connection.http(), nullptr, nullptr) : nullptr);
            if (!dest)
                return {};
            // An instance by the name the printer lists give it, which print() takes.
            const QString queue = QString::fromUtf8(dest->name);
            return dest->instance ? queue + u'/' + QString::fromUtf8(dest->instance) : queue;
        },
        findLimitMs);
    return name.value_or(QString());
}

QStringList PrinterOutput::printerNames(QString* failure)
{
    QByteArray server;
    const std::optional<ServerPrinters> printers = askPrinters(server);
    const QString why = printers ? printers->failure : noAnswer(server);
    if (failure)
        *failure = why.isEmpty() ? QString() : QStringLiteral("Não foi possível listar as impressoras: %1").arg(why);
    return printers ? printers->names : QStringList();
}

void PrinterOutput::setExactPage(QPrinter& printer, const QSizeF& sizeMm)
{
    printer.setFullPage(true);
    printer.setPageLayout(exactLayout(sizeMm));
}

void PrinterOutput::paintAll(QPrinter& printer, const PreparedReport& report)
{
    if (report.pages.empty())
        return;
    setExactPage(printer, report.pages.front().sizeMm);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName()));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            printer.setPageLayout(exactLayout(page.sizeMm));
            printer.newPage();
        }
        PageRenderer::paint(painter, page, printer.resolution() / 25.4, false);
    }
    painter.end();
}

bool PrinterOutput::print(const PreparedReport& report, const PrintOptions& options)
{
    if (options.copies < 1 || report.pages.empty())
        return false;
    QString printerName = options.printerName;
    int copies = options.copies;
    if (options.showDialog) {
        const QStringList printers = printersBeforeQt(
            printerName.isEmpty() ? QStringLiteral("Não foi possível imprimir")
                                  : QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty() && printers.contains(printerName))
            printer.setPrinterName(printerName);
        printer.setDocName(jobTitle());
        printer.setCopyCount(copies);
        setExactPage(printer, report.pages.front().sizeMm);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        copies = std::max(1, printer.copyCount());
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            // "Print to file" in the dialog.
            const QByteArray pdf = pdfBytes(report);
            QSaveFile file(printer.outputFileName());
            if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
                throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(printer.outputFileName()));
            return true;
        }
        printerName = printer.printerName();
    }
    // The print server's own limit on a job's copies, which it refused when they were an attribute; as pages
    // the document would grow without one.
    constexpr int mostCopies = 9999;
    if (copies > mostCopies)
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": no máximo %2 cópias por vez (pedidas: %3).")
                        .arg(printerName)
                        .arg(mostCopies)
                        .arg(copies));
    // Drawn at the printer's own resolution, so every barcode module is a whole number of its dots.
    const int dpi = printerResolution(printerName);
    if (const QString unreadable = unreadableBarcodes(report, dpi); !unreadable.isEmpty())
        throw Error(unreadable);
    submitToCups(printerPdf(report, dpi, copies), printerName, jobTitle(),
                 report.pages.front().sizeMm, int(report.pages.size()) * copies);
    return true;
}

void PrinterOutput::submitToCups(const QByteArray& pdf, const QString& printerName, const QString& title,
                                 const QSizeF& pageMm, int pages)
{
    const CupsDestination& queue = destination(printerName);
    // The server would take the job and cancel it unprinted, and say so to nobody.
    if (const QString tooLarge = queue.refusal(pageMm, printerName); !tooLarge.isEmpty())
        throw Error(tooLarge);
    bool gone = false;
    int jobId = 0;
    const QString why = queue.send(pdf, title.isEmpty() ? QStringLiteral("Etiqueta") : title, pageMm, gone, jobId);
    if (why.isEmpty()) {
        noteSentJob({printerName, jobId, pages});
        return;
    }
    // Asked anew at the next job: the queue may have been changed, removed or added back meanwhile.
    knownDestinations().erase(printerName);
    if (gone)
        throw Error(unknownPrinterMessage(printerName));
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(printerName, why));
}

bool PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
{
    // Nothing opens for a silent server: the preview's printer and its print dialog would wait for it.
    const QStringList printers = printersBeforeQt(QStringLiteral("Não foi possível visualizar a impressão"));
    QPrinter printer(QPrinter::HighResolution);
    // An unknown printer is not an error here: nothing prints until the user picks one in the print dialog.
    if (!options.printerName.isEmpty() && printers.contains(options.printerName))
        printer.setPrinterName(options.printerName);
    printer.setDocName(jobTitle());
    printer.setCopyCount(std::max(1, options.copies));
    if (!report.pages.empty())
        setExactPage(printer, report.pages.front().sizeMm);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Visualizar Impressão - %1").arg(jobTitle()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { paintAll(*target, report); });
    // The dialog accepts only after its print button printed; closing it rejects.
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// The pages drawn by Qt on a grid of `dpi` dots per inch, with the MediaBoxes Qt chose.
QByteArray drawnPdf(const PreparedReport& report, int dpi)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("ImprimeEtiqueta"));
        writer.setTitle(jobTitle());
        writer.setResolution(dpi);
        if (!report.pages.empty())
            writer.setPageLayout(exactLayout(report.pages.front().sizeMm));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(report.layoutName));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage& page = report.pages[i];
            if (i > 0) {
                writer.setPageLayout(exactLayout(page.sizeMm));
                writer.newPage();
            }
            PageRenderer::paint(painter, page, writer.resolution() / 25.4, false);
        }
        painter.end();
    }
    return buffer.data();
}

std::vector<QSizeF> pageSizes(const PreparedReport& report, QSizeF (*inPoints)(const QSizeF&))
{
    std::vector<QSizeF> sizes;
    for (const PreparedPage& page : report.pages)
        sizes.push_back(inPoints(page.sizeMm));
    return sizes;
}

} // namespace

QByteArray PrinterOutput::pdfBytes(const PreparedReport& report, int dpi)
{
    return withMediaBoxes(drawnPdf(report, dpi), pageSizes(report, exactPoints));
}

QByteArray PrinterOutput::printerPdf(const PreparedReport& report, int dpi, int copies)
{
    const QByteArray pdf =
        withCopies(withMediaBoxes(drawnPdf(report, dpi), pageSizes(report, serverPoints)), std::max(1, copies));
    if (pdf.isEmpty())
        throw Error(QStringLiteral("Não foi possível gerar as %1 cópias de \"%2\".").arg(copies).arg(report.layoutName));
    return pdf;
}

void PrinterOutput::writePdf(const PreparedReport& report, const QString& path)
{
    const QByteArray pdf = pdfBytes(report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
}

} // namespace report
