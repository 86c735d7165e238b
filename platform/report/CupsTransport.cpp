#include "platform/report/CupsTransport.h"

#include "platform/report/CupsConnection.h"
#include "platform/report/JobKey.h"
#include "platform/report/ServerJobs.h"

#include "platform/report/PrintSteps.h"
#include "platform/report/ReportError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cups/cups.h>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace report {

namespace {

// Why libcups could not do what was asked, in words for the shop.
QString cupsReason(const QByteArray& server)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return CupsServer::noAnswer(server);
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

// The one thread that looks things up on print servers. libcups, when a server does not answer a search,
// goes on searching on its own shared connection, which no time limit of ours reaches: the search is left to
// this thread, and whoever asked is answered within the limit. Lookups come one after another; while a server
// holds the thread in silence, further lookups on it are answered at once, without a new thread or connection.
class LookupWorker {
public:
    using Work = std::function<void(const std::function<void()>& unanswered)>;

    // The worker for the user's settings of now: libcups reads the home folder (and the user's lpoptions in it)
    // once per thread, so a process that changed HOME gets another worker for it. Workers live as long as the
    // process, and so does their registry: another thread may still ask for one while the process ends.
    static LookupWorker& instance()
    {
        struct Registry {
            std::mutex mutex;
            std::map<QByteArray, LookupWorker*> workers;
        };
        static Registry* const registry = new Registry;
        const std::lock_guard lock(registry->mutex);
        LookupWorker*& worker = registry->workers[qgetenv("HOME")];
        if (!worker)
            worker = new LookupWorker;
        return *worker;
    }

    // Runs `work` on the worker: true once it finished by `deadline`; false when the server did not answer
    // (the work said so, the deadline passed, or the worker is held by that server's silence). Every wait here
    // ends by the deadline.
    bool run(const QByteArray& server, Work work, std::chrono::steady_clock::time_point deadline)
    {
        const auto task = std::make_shared<Task>();
        task->server = server;
        task->work = std::move(work);
        std::unique_lock lock(m_mutex);
        // Held by this server's silence: a moment for it to end (a server that came back, or now refuses),
        // else the answer is the one the last lookup got.
        const auto held = [&] { return m_running && m_running->server == server && m_running->unanswered; };
        if (held() && !m_changed.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() +
                                                                          std::chrono::milliseconds(heldWaitMs)),
                                            [&] { return !held(); }))
            return false;
        if (!m_started) {
            try {
                std::thread([this] { loop(); }).detach();
                m_started = true;
            } catch (const std::system_error&) {
                lock.unlock();
                task->work([] {}); // no thread to be had: wait for it here rather than refuse the job
                return true;
            }
        }
        m_tasks.push_back(task);
        m_changed.notify_all();
        m_changed.wait_until(lock, deadline, [&] { return task->done || task->unanswered; });
        if (!task->done)
            task->abandoned = true;
        return task->done;
    }

private:
    static constexpr int heldWaitMs = 2000;

    struct Task {
        QByteArray server;
        Work work;
        bool done = false, unanswered = false, abandoned = false;
    };

    void loop()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_tasks.empty(); });
            const std::shared_ptr<Task> task = m_tasks.front();
            m_tasks.pop_front();
            if (task->abandoned)
                continue;
            m_running = task;
            lock.unlock();
            task->work([this, task] {
                const std::lock_guard silent(m_mutex);
                task->unanswered = true;
                m_changed.notify_all();
            });
            lock.lock();
            task->done = true;
            m_running.reset();
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Task>> m_tasks;
    std::shared_ptr<Task> m_running;
    bool m_started = false;
};

// The time a lookup starting now has: the lookups one print makes share it.
std::chrono::steady_clock::time_point lookupDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerLookupLimitMs);
}

// Runs `work` on the lookup worker and hands back its result; nullopt when the server did not answer by
// `deadline`.
template <typename Result>
std::optional<Result> lookUp(const QByteArray& server, std::function<Result(const std::function<void()>&)> work,
                             std::chrono::steady_clock::time_point deadline = lookupDeadline())
{
    const auto result = std::make_shared<std::optional<Result>>();
    const bool finished = LookupWorker::instance().run(
        server, [result, work](const std::function<void()>& unanswered) { *result = work(unanswered); }, deadline);
    if (!finished)
        return std::nullopt;
    return std::move(*result);
}

// The worker's connection to `server` (libcups set to it), kept from one lookup to the next.
ServerConnection& lookupConnection(const QByteArray& server, const std::function<void()>& unanswered)
{
    CupsServer::use(server); // the asking thread's server, which this thread does not share
    thread_local std::map<QByteArray, std::unique_ptr<ServerConnection>> connections;
    std::unique_ptr<ServerConnection>& connection = connections[server];
    if (connection && connection->reusable())
        connection->reuse(unanswered);
    else
        connection = std::make_unique<ServerConnection>(unanswered);
    return *connection;
}

struct FreeDest {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct FreeDestInfo {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, FreeDest>;
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, FreeDestInfo>;

int dotsPerInch(ipp_attribute_t* attr, int index)
{
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, index, &y, &units);
    return units == IPP_RES_PER_CM ? qRound(x * 2.54) : x;
}

// The queue's PPD as text; empty without one (a queue with a driver says its resolution and margins only
// there). Fetched from the server this connection talks to, by its path there: libcups's own way (cupsGetPPD)
// looks this machine's name up, and connects anew to the host the queue's address names, each a wait on the
// name service (a station whose DNS is out of reach waited 10 s for a server on its own loopback), on a
// connection no limit of ours bounds.
QByteArray ppdText(ServerConnection& connection, const char* queue)
{
    if (connection.unanswered() || connection.answeredOtherwise())
        return {};
    QTemporaryFile file;
    if (!file.open())
        return {};
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(QString::fromUtf8(queue)) + ".ppd";
    http_status_t status = HTTP_STATUS_ERROR;
    {
        // A queue without a PPD (a raw or driverless one) is "404 Not Found" from the server itself.
        const ServerConnection::Question asking(connection, false);
        status = cupsGetFd(connection.http(), resource.constData(), file.handle());
    }
    if (status != HTTP_STATUS_OK)
        return {};
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

// What the server says the queue prints: resolutions, papers with their margins, custom sizes.
void mediaFacts(QueueFacts& facts, http_t* http, cups_dest_t* dest, cups_dinfo_t* info)
{
    if (ipp_attribute_t* attr = cupsFindDestDefault(http, dest, info, "printer-resolution"))
        facts.defaultDpi = dotsPerInch(attr, 0);
    if (ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, "printer-resolution"))
        for (int i = 0, n = ippGetCount(attr); i < n; ++i)
            facts.supportedDpi.push_back(dotsPerInch(attr, i));
    if (ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, "pwg-raster-document-resolution"))
        for (int i = 0, n = ippGetCount(attr); i < n; ++i)
            facts.rasterDpi.push_back(dotsPerInch(attr, i));

    // Each listed paper at its exact size (hundredths of a millimetre), with the border the queue leaves on it;
    // a size listed twice (with and without a border) keeps the larger border.
    for (int i = 0, n = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT); i < n; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        const QSizeF mm(size.width / 100.0, size.length / 100.0);
        const PaperMargins margins{size.left / 100.0, size.right / 100.0, size.top / 100.0, size.bottom / 100.0};
        auto same = std::find_if(facts.papers.begin(), facts.papers.end(), [&](const QueueFacts::Paper& p) {
            return qAbs(p.mm.width() - mm.width()) < 0.01 && qAbs(p.mm.height() - mm.height()) < 0.01;
        });
        if (same == facts.papers.end()) {
            facts.papers.push_back({mm, margins});
        } else {
            same->margins.left = std::max(same->margins.left, margins.left);
            same->margins.right = std::max(same->margins.right, margins.right);
            same->margins.top = std::max(same->margins.top, margins.top);
            same->margins.bottom = std::max(same->margins.bottom, margins.bottom);
        }
    }
    // Custom sizes and rolls: a range among the sizes (a roll's width may be fixed, its length a range), or
    // "custom_max_..." / "roll_max_..." among the papers' names.
    double maxWidth = 0, maxLength = 0;
    auto upper = [](ipp_attribute_t* dimension) {
        int most = 0;
        if (dimension && ippGetValueTag(dimension) == IPP_TAG_RANGE)
            ippGetRange(dimension, 0, &most);
        else if (dimension)
            most = ippGetInteger(dimension, 0);
        return most / 100.0;
    };
    if (ipp_attribute_t* sizes = cupsFindDestSupported(http, dest, info, "media-size"))
        for (int i = 0, n = ippGetCount(sizes); i < n; ++i) {
            ipp_t* size = ippGetCollection(sizes, i);
            ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_ZERO);
            ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_ZERO);
            if ((x && ippGetValueTag(x) == IPP_TAG_RANGE) || (y && ippGetValueTag(y) == IPP_TAG_RANGE)) {
                maxWidth = std::max(maxWidth, upper(x));
                maxLength = std::max(maxLength, upper(y));
            }
        }
    if (ipp_attribute_t* media = cupsFindDestSupported(http, dest, info, "media"))
        for (int i = 0, n = ippGetCount(media); i < n; ++i)
            if (const char* name = ippGetString(media, i, nullptr);
                name && (qstrncmp(name, "custom_max_", 11) == 0 || qstrncmp(name, "roll_max_", 9) == 0))
                if (const pwg_media_t* max = pwgMediaForPWG(name)) {
                    maxWidth = std::max(maxWidth, max->width / 100.0);
                    maxLength = std::max(maxLength, max->length / 100.0);
                }
    if (maxWidth > 0 && maxLength > 0) {
        facts.customMaxMm = QSizeF(maxWidth, maxLength);
        auto narrowest = [&](const char* name) {
            ipp_attribute_t* attr = cupsFindDestSupported(http, dest, info, name);
            int least = 0;
            for (int i = 0, n = ippGetCount(attr); i < n; ++i)
                least = i == 0 ? ippGetInteger(attr, i) : std::min(least, ippGetInteger(attr, i));
            return std::max(0, least) / 100.0;
        };
        facts.customMargins = {narrowest("media-left-margin"), narrowest("media-right-margin"),
                               narrowest("media-top-margin"), narrowest("media-bottom-margin")};
    }
}

// What the server says the queue prints: all of the above and its PPD.
QueueFacts queueFacts(ServerConnection& connection, cups_dest_t* dest, cups_dinfo_t* info)
{
    QueueFacts facts;
    if (connection.unanswered() || connection.answeredOtherwise())
        return facts;
    {
        // The few answers libcups asks for here (the papers ready), whole within one limit.
        const ServerConnection::Question asking(connection);
        mediaFacts(facts, connection.http(), dest, info);
    }
    facts.ppd = ppdText(connection, dest->name);
    // The queue's own settings (lpoptions), which its jobs carry to its driver.
    for (int i = 0; i < dest->num_options; ++i)
        facts.settings.insert(QString::fromUtf8(dest->options[i].name).toLower(),
                              QString::fromUtf8(dest->options[i].value));
    return facts;
}

// A queue looked up on the server: the queue with its settings and what it takes, or why there is none.
struct FoundQueue {
    DestPtr dest;
    DestInfoPtr info;
    QueueFacts facts;
    int changed = 0; // printer-config-change-time when it was looked up
    bool unknown = false; // the server answered that it has no such queue
    QString failure;      // any other reason
};

// When the queue's settings last changed at the server (printer-config-change-time: its PPD, its defaults, its
// papers), in the server's seconds; 0 when it does not say, or when that was this second or the one before by the
// server's clock (printer-up-time), for a second change within it would not show; -1 without an answer.
int configChanged(ServerConnection& connection, const QByteArray& queue)
{
    ipp_t* request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, QString::fromUtf8(queue));
    static const char* const wanted[] = {"printer-config-change-time", "printer-up-time"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = connection.ask(request);
    int changed = response && !connection.unanswered() ? 0 : -1;
    ipp_attribute_t* when = ippFindAttribute(response, "printer-config-change-time", IPP_TAG_INTEGER);
    ipp_attribute_t* now = ippFindAttribute(response, "printer-up-time", IPP_TAG_INTEGER);
    if (when && now && ippGetInteger(now, 0) - ippGetInteger(when, 0) >= 2)
        changed = ippGetInteger(when, 0);
    ippDelete(response);
    return changed;
}

// Looks up `queue` (an instance of it when `instance` is not empty) on `server`, on the lookup worker.
FoundQueue findQueue(const QByteArray& server, const QByteArray& queue, const QByteArray& instance,
                     const std::function<void()>& unanswered)
{
    FoundQueue found;
    ServerConnection& connection = lookupConnection(server, unanswered);
    if (connection.unanswered()) {
        found.failure = CupsServer::noAnswer(server);
        return found;
    }
    // The queue with the user's and the system's lpoptions for it, as lp takes it.
    {
        const ServerConnection::Question asking(connection);
        found.dest.reset(cupsGetNamedDest(connection.http(), queue.constData(),
                                          instance.isEmpty() ? nullptr : instance.constData()));
    }
    if (!found.dest) {
        const ipp_status_t status = cupsLastError();
        if (connection.unanswered() || connection.answeredOtherwise())
            found.failure = connection.noServerAnswer(server);
        else if (status == IPP_STATUS_OK || connection.answeredNotFound())
            found.unknown = true;
        else
            found.failure = cupsReason(server);
        return found;
    }
    {
        const ServerConnection::Question asking(connection);
        found.info.reset(cupsCopyDestInfo(connection.http(), found.dest.get()));
    }
    if (!found.info) {
        found.failure = connection.unanswered() || connection.answeredOtherwise() ? connection.noServerAnswer(server)
                                                                                 : cupsReason(server);
        return found;
    }
    found.changed = configChanged(connection, queue);
    found.facts = queueFacts(connection, found.dest.get(), found.info.get());
    if (connection.unanswered() || connection.answeredOtherwise())
        found.failure = connection.noServerAnswer(server);
    return found;
}

struct ServerPrinters {
    QStringList names;
    QString failure;
};

ServerPrinters listPrinters(const QByteArray& server, const std::function<void()>& unanswered)
{
    ServerPrinters printers;
    ServerConnection& connection = lookupConnection(server, unanswered);
    if (connection.unanswered()) {
        printers.failure = CupsServer::noAnswer(server);
        return printers;
    }
    cups_dest_t* dests = nullptr;
    int count = 0;
    {
        const ServerConnection::Question asking(connection);
        count = cupsGetDests2(connection.http(), &dests);
    }
    for (int i = 0; i < count; ++i) {
        const QString queue = QString::fromUtf8(dests[i].name);
        printers.names << (dests[i].instance ? queue + u'/' + QString::fromUtf8(dests[i].instance) : queue);
    }
    cupsFreeDests(count, dests);
    if (count == 0 && (connection.unanswered() || connection.answeredOtherwise()))
        printers.failure = connection.noServerAnswer(server);
    else if (count == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
             cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        printers.failure = cupsReason(server);
    return printers;
}

// The queues already found on this thread, with what they take and when the server last changed them: asking
// for the queue, its capabilities and its PPD again at each label would add round trips to every job; whether
// it changed is one short question. Another server empties it.
struct KnownQueue {
    std::shared_ptr<const CupsQueue> queue;
    int changed = 0;
};
std::map<QString, KnownQueue>& knownQueues()
{
    thread_local std::map<QString, KnownQueue> known;
    thread_local QByteArray server;
    const QByteArray now = CupsServer::address();
    if (now != server) {
        known.clear();
        server = now;
    }
    return known;
}

bool finishedBadly(const JobStatus& job)
{
    return job.answered && job.fate == JobFate::Cancelled;
}

QString cancelledByServer(int jobId, const JobStatus& job)
{
    return QStringLiteral("o CUPS cancelou o trabalho %1%2")
        .arg(jobId)
        .arg(job.message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(job.message));
}

// After a server's silence, the one more question about a job is asked on a new connection and waits this long
// for each answer: the print waits for a silent server about as long as its limit says, not twice as long.
constexpr int kLastQuestionLimitMs = 1000;

// A job's document goes to the server from its file this much at a time.
constexpr qsizetype kDocumentPiece = 256 * 1024;

} // namespace

std::optional<QStringList> CupsQueue::names(const QByteArray& server, QString& failure)
{
    const std::optional<ServerPrinters> printers = lookUp<ServerPrinters>(
        server, [server](const std::function<void()>& unanswered) { return listPrinters(server, unanswered); });
    if (!printers) {
        failure = CupsServer::noAnswer(server);
        return std::nullopt;
    }
    failure = printers->failure;
    return printers->names;
}

QString CupsQueue::defaultName()
{
    const QByteArray server = CupsServer::address();
    const std::optional<QString> name =
        lookUp<QString>(server, [server](const std::function<void()>& unanswered) -> QString {
            ServerConnection& connection = lookupConnection(server, unanswered);
            if (connection.unanswered())
                return {};
            const ServerConnection::Question asking(connection);
            const DestPtr dest(cupsGetNamedDest(connection.http(), nullptr, nullptr));
            if (!dest)
                return {};
            // An instance by the name the printer lists give it, which print() takes.
            const QString queue = QString::fromUtf8(dest->name);
            return dest->instance ? queue + u'/' + QString::fromUtf8(dest->instance) : queue;
        });
    return name.value_or(QString());
}

struct CupsQueue::Handle {
    DestPtr dest;
    DestInfoPtr info;
};

CupsQueue::CupsQueue(QString name, std::unique_ptr<Handle> handle, const QueueCapabilities& capabilities)
    : m_name(std::move(name)), m_handle(std::move(handle)), m_capabilities(capabilities)
{
}

CupsQueue::~CupsQueue() = default;

QString CupsQueue::unknownMessage(const QString& name)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(name);
}

std::shared_ptr<const CupsQueue> CupsQueue::find(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw Error(QStringLiteral(
            "Nenhuma impressora foi escolhida para esta etiqueta. Verifique a configuração da impressora."));
    auto& known = knownQueues();
    const QByteArray server = CupsServer::address();
    // Queue names cannot hold '/': what follows it names the instance.
    const QByteArray queue = name.section(u'/', 0, 0).toUtf8();
    const QByteArray instance = name.section(u'/', 1).toUtf8();
    // Whether the queue changed and, when it did, the queue itself: one lookup's time for both.
    const auto deadline = lookupDeadline();
    if (const auto it = known.find(name); it != known.end()) {
        // A queue changed at the server since (another resolution, other papers) is looked up again.
        const std::optional<int> changed = lookUp<int>(
            server,
            [=](const std::function<void()>& unanswered) {
                return configChanged(lookupConnection(server, unanswered), queue);
            },
            deadline);
        if (!changed || *changed < 0)
            throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, CupsServer::noAnswer(server)));
        if (*changed != 0 && *changed == it->second.changed)
            return it->second.queue;
        known.erase(it);
    }
    // Shared with the worker, which may still be filling it after the limit passed.
    std::optional<std::shared_ptr<FoundQueue>> found = lookUp<std::shared_ptr<FoundQueue>>(
        server,
        [=](const std::function<void()>& unanswered) {
            return std::make_shared<FoundQueue>(findQueue(server, queue, instance, unanswered));
        },
        deadline);
    if (!found)
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, CupsServer::noAnswer(server)));
    FoundQueue& f = **found;
    if (f.unknown)
        throw Error(unknownMessage(name));
    if (!f.failure.isEmpty())
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, f.failure));
    auto handle = std::make_unique<Handle>();
    handle->dest = std::move(f.dest);
    handle->info = std::move(f.info);
    std::shared_ptr<const CupsQueue> made(new CupsQueue(name, std::move(handle), QueueCapabilities(f.facts)));
    known[name] = KnownQueue{made, f.changed};
    return made;
}

void CupsQueue::forget(const QString& name)
{
    knownQueues().erase(name);
}

CupsQueue::Sent CupsQueue::send(QIODevice& pdf, const QString& title, const QSizeF& paperMm) const
{
    Sent sent;
    cups_dest_t* const dest = m_handle->dest.get();
    cups_dinfo_t* const info = m_handle->info.get();
    const QByteArray server = CupsServer::address();
    ServerConnection connection;
    if (!connection.http()) {
        sent.failure = CupsServer::noAnswer(server);
        return sent;
    }
    withdrawAbandonedJobs(connection, server);
    if (connection.unanswered()) {
        sent.failure = CupsServer::noAnswer(server);
        return sent;
    }
    http_t* const http = connection.http();
    auto why = [&] {
        return connection.unanswered() || connection.answeredOtherwise() ? connection.noServerAnswer(server)
                                                                         : cupsReason(server);
    };
    // The media is the paper itself, in millimetres; nothing may scale it to another paper. A queue with a
    // driver of page sizes takes a size within 5 points of a standard paper for that paper (215 x 280 mm became
    // US Letter); for such a page, where the queue takes custom sizes, the size is named for it too.
    // Asked in the whole points the page is drawn in: a queue that keeps the size in millimetres (an IPP
    // Everywhere queue) would otherwise centre the page on a paper a fraction of a point narrower, and every
    // bar would leave the printer's dots.
    // In hundredths of a millimetre rounded up, which the server keeps: asked in points, it shortened them to
    // a point less.
    auto inWholePoints = [](double mm) {
        return QByteArray::number(std::ceil(std::round(mm * 72 / 25.4) * 25.4 / 72 * 100 - 1e-6) / 100, 'f', 2);
    };
    // A standard sheet (A4) is drawn at its exact size and asked by its own name where the queue lists it: the
    // server lays its own A4 on the printer's grid, and a custom size a fraction of a point off it moved every
    // bar off the dots.
    const QByteArray sheet = QueueCapabilities::standardSheet(paperMm);
    auto inMm = [&](double mm) {
        return sheet.isEmpty() ? inWholePoints(mm) : QByteArray::number(mm, 'f', 2);
    };
    const QByteArray size = inMm(paperMm.width()) + 'x' + inMm(paperMm.height()) + "mm";
    bool nearAnotherPaper = false, takesCustomSizes = false, listsSheet = false;
    if (ipp_attribute_t* media = cupsFindDestSupported(http, dest, info, "media"))
        for (int i = 0, n = ippGetCount(media); i < n; ++i) {
            const char* name = ippGetString(media, i, nullptr);
            listsSheet = listsSheet || (name && !sheet.isEmpty() && sheet == name);
            takesCustomSizes = takesCustomSizes || (name && (qstrncmp(name, "custom_min_", 11) == 0 ||
                                                             qstrncmp(name, "roll_min_", 9) == 0));
            if (const pwg_media_t* paper = name ? pwgMediaForPWG(name) : nullptr) {
                const int dw = qAbs(paper->width - qRound(paperMm.width() * 100));
                const int dl = qAbs(paper->length - qRound(paperMm.height() * 100));
                nearAnotherPaper = nearAnotherPaper || (dw < 176 && dl < 176 && (dw > 10 || dl > 10));
            }
        }
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("media", (listsSheet ? sheet : "Custom." + size).constData(), count, &options);
    if (!listsSheet && nearAnotherPaper && takesCustomSizes)
        count = cupsAddOption("PageSize", ("Custom." + size).constData(), count, &options);
    // The copies are pages of the document: a driver may take this attribute for the printer's own count and
    // print one label.
    count = cupsAddIntegerOption("copies", 1, count, &options);
    count = cupsAddOption("fit-to-page", "false", count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    // The queue's own settings (the user's lpoptions, the server's defaults) go under the job's, as lp sends
    // them; not those that set again, by another name, the page or its scaling fixed above.
    static const char* const restated[] = {"PageSize", "PageRegion", "media-col",      "fitplot",
                                           "fill",     "scaling",    "natural-scaling"};
    for (int i = 0; i < dest->num_options; ++i) {
        const cups_option_t& own = dest->options[i];
        if (!cupsGetOption(own.name, count, options) &&
            std::none_of(std::begin(restated), std::end(restated),
                         [&](const char* name) { return qstricmp(name, own.name) == 0; }))
            count = cupsAddOption(own.name, own.value, count, &options);
    }
    // The job's own mark: known by it at the server should the answer to its creation never come.
    const QByteArray mark = newJobMark();
    count = cupsAddOption(kJobMarkAttribute, mark.constData(), count, &options);
    const struct FreeOptions {
        int count;
        cups_option_t* options;
        ~FreeOptions() { cupsFreeOptions(count, options); }
    } freeOptions{count, options};

    const QString name = jobName(title, currentJobKey());
    const QByteArray jobTitle = name.toUtf8();
    int jobId = 0;
    ipp_status_t created = IPP_STATUS_OK;
    {
        const ServerConnection::Question asking(connection);
        created = cupsCreateDestJob(http, dest, info, &jobId, jobTitle.constData(), count, options);
    }
    if (created > IPP_STATUS_OK_EVENTS_COMPLETE) {
        sent.gone = connection.answeredNotFound();
        sent.failure = why();
        // A request the server took and did not answer may still make an empty job there.
        if (connection.unanswered())
            abandonJob(server, m_name, name, 0, mark);
        return sent;
    }
    try {
        jobCreated(server, m_name, jobId, mark);
    } catch (...) {
        // Its sender cannot keep its number where it must: the job goes away empty.
        if (!cancelJob(connection, m_name, jobId, mark))
            abandonJob(server, m_name, name, jobId, mark);
        throw;
    }
    printStep(PrintStep::JobCreated);
    http_status_t started = HTTP_STATUS_ERROR;
    if (!connection.unanswered()) {
        const ServerConnection::Question asking(connection);
        started = cupsStartDestDocument(http, dest, info, jobId, jobTitle.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1);
    }
    // The document's bytes go at the pace the server takes them, each wait bounded by the limit, read from their
    // file a piece at a time.
    bool wrote = started == HTTP_STATUS_CONTINUE;
    QString unread; // why the file could not be read to its end
    if (wrote && !pdf.seek(0))
        unread = pdf.errorString();
    for (QByteArray piece(kDocumentPiece, Qt::Uninitialized); wrote && unread.isEmpty() && !pdf.atEnd();) {
        const qint64 n = pdf.read(piece.data(), piece.size());
        if (n <= 0)
            unread = n < 0 ? pdf.errorString() : QStringLiteral("o arquivo terminou antes do esperado");
        else
            wrote = cupsWriteRequestData(http, piece.constData(), size_t(n)) == HTTP_STATUS_CONTINUE;
    }
    if (!wrote || !unread.isEmpty()) {
        sent.failure = unread.isEmpty() ? why()
                                        : QStringLiteral("não foi possível ler o documento das etiquetas no arquivo "
                                                         "temporário (%1); nada foi impresso")
                                              .arg(unread);
        // A job left without its document would wait in the queue: withdrawn now, or at the next contact with a
        // server that does not answer now (a document cut short never reaches the job, nor one whose file could
        // not be read: its end is never sent).
        if (connection.unanswered() || !unread.isEmpty()) {
            abandonJob(server, m_name, name, jobId, mark);
        } else {
            {
                const ServerConnection::Question asking(connection);
                cupsFinishDestDocument(http, dest, info);
            }
            cancelJob(connection, m_name, jobId, mark);
        }
        return sent;
    }
    printStep(PrintStep::DocumentSent);
    // The document counts once the server has answered for all of it. libcups's own end of the document
    // reports the last error it knew, which a server gone silent meanwhile leaves at "successful".
    ipp_t* response = nullptr;
    {
        const ServerConnection::Question asking(connection);
        response = cupsGetResponse(http, "/");
    }
    const bool answered = response && !connection.unanswered();
    const ipp_status_t status = response ? ippGetStatusCode(response) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    ippDelete(response);
    if (answered && status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        sent.failure = why();
        cancelJob(connection, m_name, jobId, mark);
        return sent;
    }
    // The server's word on the job after its document: it holds its bytes and has not dropped it.
    JobStatus job;
    if (answered)
        job = jobStatus(connection, m_name, jobId);
    if (answered && (!job.answered || (job.kOctets != 0 && !finishedBadly(job)))) {
        jobAccepted(server, m_name, jobId, mark, job.createdAt);
        printStep(PrintStep::DocumentConfirmed);
        sent.jobId = jobId;
        return sent;
    }
    if (finishedBadly(job)) {
        sent.failure = cancelledByServer(jobId, job);
        return sent;
    }
    // Unconfirmed: asked once more, on a new connection. A job that holds its document (or has printed) counts;
    // one still without it is withdrawn, so that it does not print later unannounced.
    ServerConnection again({}, kLastQuestionLimitMs);
    const JobStatus later = jobStatus(again, m_name, jobId);
    // Whole: a server killed while it took the document may come back holding part of it (its size counts
    // whole KiB, rounded up).
    if (later.answered && !finishedBadly(later) && later.kOctets > 0 && later.kOctets >= (pdf.size() + 1023) / 1024) {
        jobAccepted(server, m_name, jobId, mark, later.createdAt);
        printStep(PrintStep::DocumentConfirmed);
        sent.jobId = jobId;
        return sent;
    }
    if (finishedBadly(later)) {
        sent.failure = cancelledByServer(jobId, later);
        return sent;
    }
    if (later.answered && cancelJob(again, m_name, jobId, mark)) {
        sent.failure = QStringLiteral("o CUPS não confirmou o recebimento do trabalho %1 (%2); "
                                      "ele foi cancelado e nada foi impresso")
                           .arg(jobId)
                           .arg(QString::fromUtf8(server));
        sent.unanswered = true;
        return sent;
    }
    // The whole document went out and nobody can say now whether it reached the job: only the server can tell
    // later (its job by this name or number). Withdrawn at the next contact if it is still without a document.
    abandonJob(server, m_name, name, jobId, mark);
    throw UnconfirmedJob(QStringLiteral("Não foi possível confirmar a impressão em \"%1\": o CUPS não confirmou o "
                                        "recebimento do trabalho %2 (%3); confira a fila da impressora antes de "
                                        "imprimir de novo")
                             .arg(m_name)
                             .arg(jobId)
                             .arg(QString::fromUtf8(server)),
                         m_name, name, jobId);
}

CupsQueue::Watched CupsQueue::watch(int jobId) const
{
    Watched watched;
    constexpr auto kEveryMoment = std::chrono::milliseconds(200);
    ServerConnection connection;
    QElapsedTimer watching;
    watching.start();
    bool queueAsked = false;
    while (connection.http() && watching.elapsed() < kWatchMs) {
        const JobStatus job = jobStatus(connection, m_name, jobId);
        // Not told, or forgotten: nothing proves the job went wrong.
        if (!job.answered)
            return watched;
        if (job.stopped || job.fate == JobFate::Cancelled) {
            watched.outcome = job.stopped ? Watched::Outcome::Stopped : Watched::Outcome::Cancelled;
            watched.message = job.message;
            return watched;
        }
        if (job.fate == JobFate::Finished || job.fate == JobFate::Gone || job.held ||
            (job.fate == JobFate::Waiting && (job.started || watching.elapsed() >= kWatchStartMs)))
            return watched;
        // Still waiting a moment later: in a queue paused at the server it waits until someone resumes it (said
        // once the print is over), not for the watch to end.
        if (job.fate == JobFate::Waiting && !queueAsked && watching.elapsed() >= kEveryMoment.count()) {
            queueAsked = true;
            if (queueState(m_name).stopped)
                return watched;
        }
        std::this_thread::sleep_for(kEveryMoment);
    }
    return watched;
}

} // namespace report
