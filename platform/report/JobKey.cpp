#include "platform/report/JobKey.h"

#include "platform/report/CupsConnection.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace report {

namespace {

thread_local QString threadKey;

// A job given up on waits at the server for a document until the server drops it itself
// (MultipleOperationTimeout, 15 minutes by default); a job whose number was never heard is looked for that long.
constexpr auto kAbandonedKept = std::chrono::minutes(16);

struct Abandoned {
    QByteArray server;
    QString printer;
    QString name;
    int jobId = 0;
    std::chrono::steady_clock::time_point since;
};

// Jobs given up on, for the whole process: any thread's next contact with their server withdraws them (kept
// until the process ends, as threads may still use it then).
struct AbandonedJobs {
    std::mutex mutex;
    std::vector<Abandoned> jobs;
};
AbandonedJobs& abandoned()
{
    static auto* const jobs = new AbandonedJobs;
    return *jobs;
}

QString refusal()
{
    const QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
    return QStringLiteral("o CUPS recusou o pedido (%1)")
        .arg(text.isEmpty() ? QString::number(int(cupsLastError()), 16) : text);
}

KeyedJob::State keyedState(int state)
{
    switch (state) {
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
        return KeyedJob::State::Printing;
    case IPP_JSTATE_COMPLETED:
        return KeyedJob::State::Completed;
    case IPP_JSTATE_CANCELED:
        return KeyedJob::State::Cancelled;
    case IPP_JSTATE_ABORTED:
        return KeyedJob::State::Aborted;
    default:
        return KeyedJob::State::Waiting;
    }
}

bool waitsWithoutDocument(const ListedJob& job)
{
    return (job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_HELD) && job.kOctets == 0;
}

// The name of one job, asked alone: the server's list leaves it out for a job of ours that has just ended (it
// gives it again once the job has been put away for a while).
QString nameOf(ServerConnection& connection, const QString& printer, int jobId)
{
    ipp_t* request = printerRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-name");
    ipp_t* answer = connection.ask(request);
    ipp_attribute_t* name = answer ? ippFindAttribute(answer, "job-name", IPP_TAG_ZERO) : nullptr;
    const QString found = name ? QString::fromUtf8(ippGetString(name, 0, nullptr)) : QString();
    ippDelete(answer);
    return found;
}

} // namespace

ScopedJobKey::ScopedJobKey(const QString& key) : m_previous(threadKey) { threadKey = key; }

ScopedJobKey::~ScopedJobKey() { threadKey = m_previous; }

QString currentJobKey() { return threadKey; }

QString jobName(const QString& title, const QString& key)
{
    const QByteArray suffix = key.isEmpty() ? QByteArray() : ' ' + key.toUtf8();
    QString shortened = title;
    while (!shortened.isEmpty() && shortened.toUtf8().size() + suffix.size() > kMostJobNameBytes) {
        // Whole characters only: a pair of surrogates goes together.
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
    }
    if (shortened.size() < title.size())
        shortened = shortened.trimmed();
    return key.isEmpty() ? shortened : shortened + QString::fromUtf8(suffix);
}

std::optional<std::vector<ListedJob>> listJobs(ServerConnection& connection, const QString& printer,
                                               const char* which, QString& failure)
{
    ipp_t* request = printerRequest(IPP_OP_GET_JOBS, printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    static const char* const wanted[] = {"job-id", "job-name", "job-state", "job-k-octets",
                                         "job-originating-user-name"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
    ipp_t* answer = connection.ask(request);
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failure = connection.unanswered() || connection.answeredOtherwise()
                      ? connection.noServerAnswer(CupsServer::address())
                      : refusal();
        ippDelete(answer);
        return std::nullopt;
    }
    std::vector<ListedJob> jobs;
    ListedJob job;
    bool mine = false;
    auto keep = [&] {
        if (job.id > 0 && job.name.isEmpty() && mine)
            job.name = nameOf(connection, printer, job.id);
        if (job.id > 0)
            jobs.push_back(job);
        job = {};
        mine = false;
    };
    forEachJobAttribute(
        answer,
        [&](const char* name, ipp_attribute_t* a) {
            if (qstrcmp(name, "job-id") == 0)
                job.id = ippGetInteger(a, 0);
            else if (qstrcmp(name, "job-name") == 0)
                job.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
            else if (qstrcmp(name, "job-state") == 0)
                job.state = ippGetInteger(a, 0);
            else if (qstrcmp(name, "job-k-octets") == 0)
                job.kOctets = ippGetInteger(a, 0);
            else if (qstrcmp(name, "job-originating-user-name") == 0)
                mine = qstrcmp(ippGetString(a, 0, nullptr), cupsUser()) == 0;
        },
        keep);
    ippDelete(answer);
    std::sort(jobs.begin(), jobs.end(), [](const ListedJob& a, const ListedJob& b) { return a.id < b.id; });
    return jobs;
}

void abandonJob(const QByteArray& server, const QString& printer, const QString& name, int jobId)
{
    AbandonedJobs& all = abandoned();
    const std::lock_guard lock(all.mutex);
    all.jobs.push_back({server, printer, name, jobId, std::chrono::steady_clock::now()});
}

void withdrawAbandonedJobs(ServerConnection& connection, const QByteArray& server)
{
    AbandonedJobs& all = abandoned();
    std::vector<Abandoned> mine;
    {
        const std::lock_guard lock(all.mutex);
        const auto theirs = std::stable_partition(all.jobs.begin(), all.jobs.end(),
                                                  [&](const Abandoned& a) { return a.server != server; });
        mine.assign(std::make_move_iterator(theirs), std::make_move_iterator(all.jobs.end()));
        all.jobs.erase(theirs, all.jobs.end());
    }
    std::vector<Abandoned> kept;
    std::map<QString, std::optional<std::vector<ListedJob>>> queues;
    for (Abandoned& job : mine) {
        const QString queue = job.printer.section(u'/', 0, 0);
        auto listed = queues.find(queue);
        if (listed == queues.end() && !connection.unanswered()) {
            QString failure;
            listed = queues.emplace(queue, listJobs(connection, queue, "not-completed", failure)).first;
        }
        if (listed == queues.end() || !listed->second) {
            kept.push_back(std::move(job)); // not heard this time: asked again at the next contact
            continue;
        }
        bool settled = job.jobId > 0; // a job by its number no longer waiting has been settled otherwise
        for (auto it = listed->second->begin(); it != listed->second->end();) {
            if (job.jobId > 0 ? it->id != job.jobId : it->name != job.name || !waitsWithoutDocument(*it)) {
                ++it;
                continue;
            }
            if (!waitsWithoutDocument(*it))
                break; // its document came after all: it prints
            ipp_t* answer = connection.ask(printerRequest(IPP_OP_CANCEL_JOB, queue, it->id), "/jobs/");
            const bool heard = answer != nullptr;
            ippDelete(answer);
            if (!heard && connection.unanswered()) {
                settled = false;
                break;
            }
            settled = true;
            it = listed->second->erase(it);
        }
        if (!settled && std::chrono::steady_clock::now() - job.since < kAbandonedKept)
            kept.push_back(std::move(job));
    }
    const std::lock_guard lock(all.mutex);
    all.jobs.insert(all.jobs.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}

namespace {

// The asking thread talks to `server` while the object lives, and to its own server again afterwards.
class ThreadServer {
public:
    explicit ThreadServer(const QByteArray& server) : m_before(CupsServer::address()), m_port(ippPort())
    {
        m_changed = server != m_before;
        if (m_changed)
            cupsSetServer(server.constData());
    }
    ~ThreadServer()
    {
        if (!m_changed)
            return;
        cupsSetServer(m_before.constData());
        ippSetPort(m_port);
    }
    ThreadServer(const ThreadServer&) = delete;
    ThreadServer& operator=(const ThreadServer&) = delete;

private:
    QByteArray m_before;
    int m_port;
    bool m_changed = false;
};

} // namespace

KeyAnswer askJobsWithKey(const QByteArray& server, const QString& printer, const QString& key)
{
    KeyAnswer answer;
    const ThreadServer on(server);
    ServerConnection connection;
    if (!connection.http()) {
        answer.failure = CupsServer::noAnswer(server);
        return answer;
    }
    withdrawAbandonedJobs(connection, server);
    const std::optional<std::vector<ListedJob>> listed = listJobs(connection, printer, "all", answer.failure);
    if (!listed) {
        if (connection.unanswered())
            answer.outcome = KeyAnswer::Outcome::Silent;
        else if (connection.answeredNotFound())
            answer.outcome = KeyAnswer::Outcome::NoSuchQueue; // "The printer or class does not exist."
        else
            answer.outcome = KeyAnswer::Outcome::Refused;
        if (answer.outcome == KeyAnswer::Outcome::NoSuchQueue)
            answer.failure.clear();
        return answer;
    }
    answer.outcome = KeyAnswer::Outcome::Answered;
    answer.failure.clear();
    const QString suffix = u' ' + key;
    for (const ListedJob& job : *listed) {
        // Every job has a name ("Untitled" when its sender gave none): one without was kept from this user.
        if (job.name.isEmpty())
            ++answer.hiddenNames;
        else if (!key.isEmpty() && (job.name == key || job.name.endsWith(suffix)))
            answer.jobs.push_back({job.id, keyedState(job.state),
                                   job.kOctets > 0 || job.state == IPP_JSTATE_PROCESSING ||
                                       job.state == IPP_JSTATE_COMPLETED});
    }
    return answer;
}

std::optional<std::vector<KeyedJob>> jobsWithKey(const QString& printer, const QString& key, QString* failure)
{
    KeyAnswer answer = askJobsWithKey(CupsServer::address(), printer, key);
    if (failure)
        *failure = answer.failure;
    if (!answer.answered())
        return std::nullopt;
    return std::move(answer.jobs);
}

} // namespace report
