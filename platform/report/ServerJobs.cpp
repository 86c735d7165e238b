#include "platform/report/ServerJobs.h"

#include "platform/report/CupsConnection.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cups/cups.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace report {

namespace {

// Why the server would not tell or do what was asked, from what came of that very question.
QString refusal(const ServerConnection& connection)
{
    const ServerConnection::Reply& reply = connection.reply();
    switch (reply.kind) {
    case ServerConnection::Reply::Kind::Ipp: {
        const QString text = QString::fromUtf8(reply.message).trimmed();
        return QStringLiteral("o CUPS recusou o pedido (%1)")
            .arg(text.isEmpty() ? QString::fromUtf8(ippErrorString(reply.ipp)) : text);
    }
    case ServerConnection::Reply::Kind::Refused:
        return reply.http == HTTP_STATUS_UPGRADE_REQUIRED
                   ? QStringLiteral("o CUPS recusou o pedido sem conexão criptografada (HTTP 426)")
                   : QStringLiteral("o CUPS recusou o pedido a este usuário (HTTP %1)").arg(reply.http);
    case ServerConnection::Reply::Kind::HttpError:
        return QStringLiteral("o servidor de impressão respondeu com erro (HTTP %1)").arg(reply.http);
    default:
        return connection.noServerAnswer(CupsServer::address());
    }
}

// Why a question failed: no answer, something else answering at the address, or the server's refusal.
QString failureOf(const ServerConnection& connection)
{
    return connection.unanswered() || connection.answeredOtherwise()
               ? connection.noServerAnswer(CupsServer::address())
               : refusal(connection);
}

// The server's state of a job (job-state) in this program's words.
JobFate fateOfState(int state)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
        return JobFate::Waiting;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
        return JobFate::Printing;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        return JobFate::Cancelled;
    default:
        return JobFate::Finished;
    }
}

// Sends `operation` about job `jobId` of `printer` (Hold-Job, Release-Job, Cancel-Job) and gives what the server
// answered to that very request: its IPP status, or a refusal for any other answer it gave (HTTP 401, 403 or 426,
// or an error such as a proxy's 5xx); nullopt when nothing answered (silence, a connection closed or reset). Only
// the server's own success is taken for one.
std::optional<ipp_status_t> askAboutJob(ServerConnection& connection, ipp_op_t operation, const QString& printer,
                                        int jobId)
{
    ippDelete(connection.askUnencrypted(printerRequest(operation, printer, jobId), "/jobs/"));
    const ServerConnection::Reply& reply = connection.reply();
    switch (reply.kind) {
    case ServerConnection::Reply::Kind::Ipp:
        return reply.ipp;
    case ServerConnection::Reply::Kind::Refused:
        return IPP_STATUS_ERROR_FORBIDDEN;
    case ServerConnection::Reply::Kind::HttpError:
    case ServerConnection::Reply::Kind::NotHttp:
        return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    case ServerConnection::Reply::Kind::NotAsked:
    case ServerConnection::Reply::Kind::Closed:
    case ServerConnection::Reply::Kind::Silent:
        break;
    }
    return std::nullopt;
}

bool accepted(ipp_status_t status)
{
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The jobs this process withdrew, for the whole process: a server that keeps no finished job forgets a job
// cancelled there as it forgets a printed one, and only this record tells the one from the other.
// Each job by server, queue and number, with the marks of the jobs of that number withdrawn (an empty one: not
// known then).
struct WithdrawnJobs {
    std::mutex mutex;
    std::map<std::tuple<QByteArray, QString, int>, std::set<QByteArray>> jobs;
};
WithdrawnJobs& withdrawnJobs()
{
    static auto* const jobs = new WithdrawnJobs;
    return *jobs;
}

void noteWithdrawn(const QString& printer, int jobId, const QByteArray& mark)
{
    WithdrawnJobs& all = withdrawnJobs();
    const std::lock_guard lock(all.mutex);
    all.jobs[{CupsServer::address(), printer.section(u'/', 0, 0), jobId}].insert(mark);
}

// Cancel-Job for job `jobId` of `printer`, asked of a job seen without its document: noted as withdrawn here
// when the server took it, or said it has no such job (it went without printing).
std::optional<ipp_status_t> cancelAndNote(ServerConnection& connection, const QString& printer, int jobId,
                                          const QByteArray& mark = {})
{
    const std::optional<ipp_status_t> status = askAboutJob(connection, IPP_OP_CANCEL_JOB, printer, jobId);
    if (status && (accepted(*status) || *status == IPP_STATUS_ERROR_NOT_FOUND))
        noteWithdrawn(printer, jobId, mark);
    return status;
}

// A job of a queue as the server lists it; `state` as the server says it (job-state).
struct ListedJob {
    int id = 0;
    QString name;
    int state = 0;
    int kOctets = 0; // its documents' size; 0 while it has none
    QByteArray mark; // kJobMarkAttribute, for a job this program created
    qint64 completedAt = 0; // time-at-completed, the server's clock; 0 while it has not ended
    qint64 serverNow = 0;   // job-printer-up-time: the server's clock when it answered
};

bool waitsWithoutDocument(const ListedJob& job)
{
    return (job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_HELD) && job.kOctets == 0;
}

// Whose jobs a list holds.
enum class Whose { Anyone, Mine };

// The jobs of the queue of `printer` (`which`: "all" or "not-completed"), oldest first; nullopt when the
// server did not answer or refused (`failure` says why). A job of this user's whose name the list leaves out
// (it does for one that has just ended, and gives it again once the job has been put away for a while) is
// asked its name alone. `withMarks`: each job's kJobMarkAttribute too. Only where the names the server hides
// do not count: asked for an attribute it does not keep in memory, CUPS reads each job in whole and shows
// names it hides otherwise.
std::optional<std::vector<ListedJob>> listJobs(ServerConnection& connection, const QString& printer,
                                               const char* which, Whose whose, QString& failure,
                                               bool withMarks = false)
{
    ipp_t* request = printerRequest(IPP_OP_GET_JOBS, printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    if (whose == Whose::Mine)
        ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id",           "job-name",           "job-state",
                                         "job-k-octets",     "job-originating-user-name",
                                         "time-at-completed", "job-printer-up-time", kJobMarkAttribute};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", withMarks ? 8 : 7, nullptr,
                  wanted);
    ipp_t* answer = connection.ask(request);
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failure = failureOf(connection);
        ippDelete(answer);
        return std::nullopt;
    }
    std::vector<ListedJob> jobs;
    ListedJob job;
    bool mine = false;
    // The jobs' attributes follow one another, each job's group after a separator (an attribute without a
    // name), the last one's too.
    auto keep = [&] {
        if (job.id > 0 && job.name.isEmpty() && mine)
            job.name = jobStatus(connection, printer, job.id).name;
        if (job.id > 0)
            jobs.push_back(job);
        job = {};
        mine = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char* name = ippGetName(a);
        if (!name)
            keep();
        else if (ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        else if (qstrcmp(name, "job-id") == 0)
            job.id = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-name") == 0)
            job.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (qstrcmp(name, "job-state") == 0)
            job.state = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-k-octets") == 0)
            job.kOctets = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-originating-user-name") == 0)
            mine = qstrcmp(ippGetString(a, 0, nullptr), cupsUser()) == 0;
        else if (qstrcmp(name, "time-at-completed") == 0 && ippGetValueTag(a) == IPP_TAG_INTEGER)
            job.completedAt = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-printer-up-time") == 0)
            job.serverNow = ippGetInteger(a, 0);
        else if (qstrcmp(name, kJobMarkAttribute) == 0)
            job.mark = ippGetString(a, 0, nullptr);
    }
    keep();
    ippDelete(answer);
    std::sort(jobs.begin(), jobs.end(), [](const ListedJob& a, const ListedJob& b) { return a.id < b.id; });
    return jobs;
}

// The numbers of every job the server knows, of every queue and user (finished ones as long as it keeps them);
// nullopt when it did not answer or refused.
std::optional<std::set<int>> jobNumbersOnServer(ServerConnection& connection)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-id");
    ipp_t* answer = connection.ask(request);
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(answer);
        return std::nullopt;
    }
    std::set<int> numbers;
    for (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER); a;
         a = ippFindNextAttribute(answer, "job-id", IPP_TAG_INTEGER))
        numbers.insert(ippGetInteger(a, 0));
    ippDelete(answer);
    return numbers;
}

// What became of one of the jobs a run sent: one no longer among the unfinished (printed, or cancelled or
// aborted there), or one that just changed. One the server answers it does not know is Gone: a server that
// keeps no finished job forgets a cancelled one as soon as a printed one. Unknown when the server did not
// answer or refused the question (`failure` says why).
JobStatus sentJobNow(ServerConnection& connection, const SentJob& job, QString& failure)
{
    JobStatus now = jobStatus(connection, job.printer, job.id, &failure);
    if (now.gone)
        now.fate = JobFate::Gone;
    return now;
}

std::vector<JobFate> fatesOn(ServerConnection& connection, const std::vector<SentJob>& jobs, QString& failure)
{
    std::vector<JobFate> fates(jobs.size(), JobFate::Unknown);
    std::map<QString, std::map<int, int>> byQueue; // this user's unfinished jobs of each queue: id, state
    QSet<QString> unanswered;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString queue = jobs[i].printer.section(u'/', 0, 0);
        if (jobs[i].id <= 0 || unanswered.contains(queue))
            continue;
        auto known = byQueue.find(queue);
        if (known == byQueue.end()) {
            const std::optional<std::vector<ListedJob>> listed =
                listJobs(connection, queue, "not-completed", Whose::Mine, failure);
            if (!listed) {
                unanswered.insert(queue);
                continue;
            }
            std::map<int, int> states;
            for (const ListedJob& each : *listed)
                states[each.id] = each.state;
            known = byQueue.emplace(queue, std::move(states)).first;
        }
        const auto job = known->second.find(jobs[i].id);
        // One no longer unfinished printed, or was cancelled there: only its own state tells which.
        fates[i] = job == known->second.end() ? sentJobNow(connection, jobs[i], failure).fate
                                              : fateOfState(job->second);
    }
    return fates;
}

// A waiting job withdrawn. The server holds or cancels a job the printer has started as readily as one that
// waits, cutting it in the middle of a label; so the job is held first, and cancelled only when the printer
// had not started it by then. One that the printer started between the question and the hold is let go again
// at once: it prints whole, from its start.
JobFate withdraw(ServerConnection& connection, const SentJob& job, const QByteArray& mark, QString& failure)
{
    const JobStatus before = sentJobNow(connection, job, failure);
    if (before.fate != JobFate::Waiting)
        return before.fate;
    const std::optional<ipp_status_t> held = askAboutJob(connection, IPP_OP_HOLD_JOB, job.printer, job.id);
    if (!held) {
        failure = connection.noServerAnswer(CupsServer::address());
        return JobFate::Unknown;
    }
    if (!accepted(*held)) {
        const QString refused = refusal(connection);
        // Ended meanwhile, the usual reason; a server that cannot hold it says so, and it is left.
        const JobFate now = sentJobNow(connection, job, failure).fate;
        if (now == JobFate::Waiting)
            failure = refused;
        return now;
    }
    const JobStatus after = sentJobNow(connection, job, failure);
    // Ended meanwhile (or the server went silent): nothing is left to let go or to cancel.
    if (after.fate != JobFate::Waiting && after.fate != JobFate::Printing)
        return after.fate;
    if (after.started && !before.started) {
        const std::optional<ipp_status_t> released =
            askAboutJob(connection, IPP_OP_RELEASE_JOB, job.printer, job.id);
        if (released && accepted(*released))
            return JobFate::Printing;
        // Held, and not let go: it stays at the server without printing until someone releases it there.
        failure = released ? refusal(connection) : connection.noServerAnswer(CupsServer::address());
        return released ? JobFate::Waiting : JobFate::Unknown;
    }
    const std::optional<ipp_status_t> cancelled = cancelAndNote(connection, job.printer, job.id, mark);
    if (cancelled && accepted(*cancelled))
        return JobFate::Withdrawn;
    failure = cancelled ? refusal(connection) : connection.noServerAnswer(CupsServer::address());
    return cancelled ? JobFate::Waiting : JobFate::Unknown;
}

// A job given up on waits at the server for a document until the server drops it itself
// (MultipleOperationTimeout, 15 minutes by default); a job whose number was never heard is looked for that long.
constexpr auto kAbandonedKept = std::chrono::minutes(16);

struct Abandoned {
    QByteArray server;
    QString printer;
    QString name;
    int jobId = 0;
    QByteArray mark; // the job's own mark, while its number is not known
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

// The asking thread talks to `server` while the object lives, and to its own server again afterwards.
class ThreadServer {
public:
    explicit ThreadServer(const QByteArray& server) : m_before(CupsServer::address()), m_port(ippPort())
    {
        m_changed = server != m_before;
        if (m_changed)
            CupsServer::use(server);
    }
    ~ThreadServer()
    {
        if (!m_changed)
            return;
        CupsServer::use(m_before);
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

std::vector<JobFate> serverJobFates(const std::vector<SentJob>& jobs, QString* failure)
{
    if (jobs.empty())
        return {};
    ServerConnection connection;
    QString why;
    std::vector<JobFate> fates = fatesOn(connection, jobs, why);
    if (failure)
        *failure = why;
    return fates;
}

std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure,
                                         const std::vector<QByteArray>& marks)
{
    if (jobs.empty())
        return {};
    ServerConnection connection;
    QString why;
    std::vector<JobFate> fates = fatesOn(connection, jobs, why);
    // The last ones first: the first in the queue is the next to start, and is asked last.
    for (size_t i = jobs.size(); i-- > 0;) {
        if (fates[i] != JobFate::Waiting)
            continue;
        if (connection.unanswered()) {
            fates[i] = JobFate::Unknown;
            why = connection.noServerAnswer(CupsServer::address());
            continue;
        }
        fates[i] = withdraw(connection, jobs[i], i < marks.size() ? marks[i] : QByteArray(), why);
    }
    // The listing's state of a job left at the server is as old as the listing: the one printing then may have
    // ended while the others were withdrawn. Asked again, so that what is still to come is the server's word now.
    std::vector<SentJob> left;
    std::vector<size_t> where;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (fates[i] == JobFate::Printing || fates[i] == JobFate::Waiting) {
            left.push_back(jobs[i]);
            where.push_back(i);
        }
    if (!left.empty() && !connection.unanswered()) {
        QString later;
        const std::vector<JobFate> now = fatesOn(connection, left, later);
        for (size_t k = 0; k < where.size() && k < now.size(); ++k) {
            JobFate& fate = fates[where[k]];
            // One seen printing that the server forgot since printed (a server that keeps no finished job).
            if (now[k] == JobFate::Gone && fate == JobFate::Printing)
                fate = JobFate::Finished;
            else if (now[k] != JobFate::Unknown)
                fate = now[k];
        }
    }
    if (failure)
        *failure = why;
    return fates;
}

namespace {

// Whether `connection` reaches `server` (else `answer` says it does not); jobs given up there earlier are
// withdrawn first, so no question about a claim counts them.
bool readyToAsk(ServerConnection& connection, const QByteArray& server, KeyAnswer& answer)
{
    if (!connection.http()) {
        answer.failure = connection.noServerAnswer(server);
        return false;
    }
    withdrawAbandonedJobs(connection, server);
    return true;
}

// A job's name carries a claim's key: the key alone, or after the title and a blank.
bool carriesKey(const QString& name, const QString& key)
{
    return name == key || name.endsWith(u' ' + key);
}

} // namespace

KeyAnswer askJobsWithKey(const QByteArray& server, const QString& printer, const QString& key)
{
    KeyAnswer answer;
    const ThreadServer on(server);
    ServerConnection connection;
    if (!readyToAsk(connection, server, answer))
        return answer;
    const std::optional<std::vector<ListedJob>> listed =
        listJobs(connection, printer, "all", Whose::Anyone, answer.failure);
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
    for (const ListedJob& job : *listed) {
        // Every job has a name ("Untitled" when its sender gave none): one without was kept from this user.
        if (job.name.isEmpty())
            ++answer.hiddenNames;
        else if (!key.isEmpty() && carriesKey(job.name, key))
            answer.jobs.push_back({job.id, fateOfState(job.state),
                                   job.kOctets > 0 || job.state == IPP_JSTATE_PROCESSING ||
                                       job.state == IPP_JSTATE_COMPLETED});
    }
    // Whether the printer had started each one that ended without printing, asked of the job itself (a listing that
    // asks for it would make the server read every job whole, and show names it hides otherwise). Unanswered, it is
    // taken as started: nothing then says it printed nothing.
    for (KeyedJob& job : answer.jobs)
        if (job.state == JobFate::Cancelled) {
            QString failure;
            const JobStatus status = jobStatus(connection, printer, job.id, &failure);
            job.started = !status.answered || status.started;
            job.aborted = status.aborted;
        }
    return answer;
}

KeyAnswer askJobsByNumber(const QByteArray& server, const QString& printer, const std::vector<int>& ids,
                          const QString& key, bool withdrawEmpty, const std::vector<QByteArray>& marks)
{
    KeyAnswer answer;
    const ThreadServer on(server);
    // A refused withdrawal may leave the connection unfit for more questions (the server asked this user to
    // authenticate, and nobody could): the next ones go on a new one.
    auto connection = std::make_unique<ServerConnection>();
    if (!readyToAsk(*connection, server, answer))
        return answer;
    const QString queue = printer.section(u'/', 0, 0);
    const auto silent = [&](const QString& failure) {
        answer.outcome = connection->unanswered() ? KeyAnswer::Outcome::Silent : KeyAnswer::Outcome::Refused;
        answer.failure = failure.isEmpty() ? connection->noServerAnswer(server) : failure;
        answer.jobs.clear();
        return answer;
    };
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        const QByteArray mark = i < marks.size() ? marks[i] : QByteArray();
        QString failure;
        const JobStatus status = jobStatus(*connection, queue, id, &failure, !mark.isEmpty());
        if (!status.answered && !status.gone)
            return silent(failure);
        // A number the server gave again to another job (it lost its jobs, or its spool was cleared) is not ours:
        // by its mark, which the server shows every user (a job without one is another program's); a job an
        // earlier build sent, without a mark, by its name, where shown.
        const bool ours = !mark.isEmpty() ? status.mark == mark
                                          : status.name.isEmpty() || key.isEmpty() || carriesKey(status.name, key);
        KeyedJob job{id, status.gone || !ours ? JobFate::Gone : status.fate,
                     status.kOctets > 0 || status.started || status.fate == JobFate::Finished};
        job.otherJob = status.answered && !ours;
        if (job.otherJob) {
            job.hasDocument = false;
        } else {
            job.createdAt = status.createdAt;
            job.started = status.started;
            job.aborted = status.aborted;
        }
        // One this process withdrew, which a server without history forgets at once: it printed nothing.
        if (job.state == JobFate::Gone && withdrawnHere(server, queue, id, mark))
            job = {id, JobFate::Withdrawn, false};
        if (withdrawEmpty && job.state == JobFate::Waiting && !job.hasDocument) {
            const std::optional<ipp_status_t> cancelled = cancelAndNote(*connection, queue, id, mark);
            if (!cancelled)
                return silent(connection->noServerAnswer(server));
            if (accepted(*cancelled) || *cancelled == IPP_STATUS_ERROR_NOT_FOUND) {
                job.state = JobFate::Withdrawn;
            } else {
                const QString refused = refusal(*connection);
                connection = std::make_unique<ServerConnection>();
                if (*cancelled == IPP_STATUS_ERROR_NOT_POSSIBLE) {
                    // The job changed under the question (it got its document, or ended): asked again.
                    const JobStatus now = jobStatus(*connection, queue, id, &failure, !mark.isEmpty());
                    if (!now.answered && !now.gone)
                        return silent(failure);
                    job.otherJob = now.answered && !mark.isEmpty() && now.mark != mark;
                    job.state = now.gone || job.otherJob ? JobFate::Gone : now.fate;
                    job.hasDocument = job.state != JobFate::Gone &&
                                      (now.kOctets > 0 || now.started || now.fate == JobFate::Finished);
                    job.started = job.state != JobFate::Gone && now.started;
                    job.aborted = job.state != JobFate::Gone && now.aborted;
                    if (job.state == JobFate::Waiting && !job.hasDocument) {
                        job.withdrawalRefused = true;
                        job.refusal = refused;
                    }
                } else {
                    // The server answered and would not let this user withdraw it (or something in front of it
                    // answered with an error): it may still get its document.
                    job.withdrawalRefused = true;
                    job.refusal = refused;
                }
            }
        }
        answer.jobs.push_back(job);
    }
    // The finished jobs the server keeps on the queue: only one that ended before a job it no longer knows was
    // created can prove that job lost (JobAccount.h), and one listed at all tells that the server keeps finished
    // jobs, which callers keep (a queue that lists none keeps none, or has forgotten them all). Asked whatever the
    // jobs' states, so that a server's history is known before it is needed.
    const bool anyGone =
        std::any_of(answer.jobs.begin(), answer.jobs.end(), [](const KeyedJob& j) { return j.state == JobFate::Gone; });
    if (!answer.jobs.empty() && !connection->unanswered()) {
        QString failure;
        const std::optional<std::vector<ListedJob>> finished =
            listJobs(*connection, queue, "completed", Whose::Anyone, failure);
        if (!finished && connection->unanswered() && anyGone)
            return silent(failure);
        QDateTime earliest;
        qint64 earliestAt = 0;
        // A server that keeps no finished job still lists one for a moment after it ended, before it lets it go:
        // only a finished job still listed a while after its end (both on the server's clock) shows a history.
        bool keptAWhile = false;
        const QDateTime here = QDateTime::currentDateTimeUtc();
        for (const ListedJob& f : finished.value_or(std::vector<ListedJob>())) {
            if (f.completedAt > 0 && (earliestAt == 0 || f.completedAt < earliestAt))
                earliestAt = f.completedAt;
            if (f.completedAt > 0 && f.serverNow > 0 && f.serverNow - f.completedAt >= kKeptFinishedSecs)
                keptAWhile = true;
            if (f.completedAt <= 0 || f.serverNow <= 0)
                continue;
            // The server's clock to this one's: how long before its answer the job ended.
            const QDateTime ended = here.addSecs(f.completedAt - f.serverNow);
            if (!earliest.isValid() || ended < earliest)
                earliest = ended;
        }
        // Where a kept finished job could prove a gone one lost, whether the server still knows every job it
        // numbered after it (unasked, or not answered: not known, so no proof).
        std::optional<std::set<int>> known;
        if (anyGone && (earliestAt > 0 || earliest.isValid()))
            known = jobNumbersOnServer(*connection);
        for (KeyedJob& j : answer.jobs) {
            j.listsFinished = keptAWhile;
            if (j.state == JobFate::Gone) {
                j.keptFinishedEnded = earliest;
                j.keptFinishedEndedAt = earliestAt;
                j.keepsNoFinished = finished && finished->empty(); // not told: nothing taken from it
                if (earliestAt > 0 || earliest.isValid()) {
                    // Numbers are given one after another: as many known above it as the newest is above it.
                    const auto later = known ? known->upper_bound(j.id) : std::set<int>::const_iterator();
                    j.laterJobForgotten = !known || (later != known->end() &&
                                                     std::distance(later, known->end()) != *known->rbegin() - j.id);
                }
            }
        }
    }
    answer.outcome = KeyAnswer::Outcome::Answered;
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

JobStatus jobStatus(ServerConnection& connection, const QString& printer, int jobId, QString* failure, bool withMark)
{
    JobStatus status;
    ipp_t* request = printerRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, jobId);
    static const char* const wanted[] = {"job-name",           "job-state",        "job-k-octets",
                                         "job-printer-state-message", "time-at-processing", "time-at-creation",
                                         kJobMarkAttribute};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", withMark ? 7 : 6, nullptr,
                  wanted);
    ipp_t* answer = connection.ask(request);
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(answer);
        status.gone = connection.answeredNotFound();
        if (failure && !status.gone)
            *failure = failureOf(connection);
        return status;
    }
    status.answered = true;
    status.fate = JobFate::Finished;
    if (ipp_attribute_t* a = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM)) {
        status.fate = fateOfState(ippGetInteger(a, 0));
        status.stopped = ippGetInteger(a, 0) == IPP_JSTATE_STOPPED;
        status.held = ippGetInteger(a, 0) == IPP_JSTATE_HELD;
        status.aborted = ippGetInteger(a, 0) == IPP_JSTATE_ABORTED;
    }
    if (ipp_attribute_t* a = ippFindAttribute(answer, "job-name", IPP_TAG_ZERO))
        status.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
    if (ipp_attribute_t* a = ippFindAttribute(answer, "job-k-octets", IPP_TAG_INTEGER))
        status.kOctets = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(answer, "job-printer-state-message", IPP_TAG_TEXT))
        status.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    // No value until the printer starts it.
    status.started = ippFindAttribute(answer, "time-at-processing", IPP_TAG_INTEGER) != nullptr;
    if (ipp_attribute_t* a = ippFindAttribute(answer, "time-at-creation", IPP_TAG_INTEGER))
        status.createdAt = ippGetInteger(a, 0);
    if (withMark)
        if (ipp_attribute_t* a = ippFindAttribute(answer, kJobMarkAttribute, IPP_TAG_ZERO))
            status.mark = ippGetString(a, 0, nullptr);
    ippDelete(answer);
    return status;
}

bool cancelJob(ServerConnection& connection, const QString& printer, int jobId, const QByteArray& mark)
{
    const std::optional<ipp_status_t> status = cancelAndNote(connection, printer, jobId, mark);
    return status && accepted(*status);
}

bool withdrawnHere(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark)
{
    WithdrawnJobs& all = withdrawnJobs();
    const std::lock_guard lock(all.mutex);
    const auto it = all.jobs.find({server, printer.section(u'/', 0, 0), jobId});
    if (it == all.jobs.end())
        return false;
    // A mark unknown on either side: by the number alone, as before marks were kept.
    return mark.isEmpty() || it->second.count(QByteArray()) || it->second.count(mark);
}

QByteArray newJobMark()
{
    return 'e' + QUuid::createUuid().toByteArray(QUuid::Id128);
}

void abandonJob(const QByteArray& server, const QString& printer, const QString& name, int jobId,
                const QByteArray& mark)
{
    AbandonedJobs& all = abandoned();
    const std::lock_guard lock(all.mutex);
    all.jobs.push_back({server, printer, name, jobId, mark, std::chrono::steady_clock::now()});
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
            listed = queues.emplace(queue, listJobs(connection, queue, "not-completed", Whose::Anyone, failure, true))
                         .first;
        }
        if (listed == queues.end() || !listed->second) {
            kept.push_back(std::move(job)); // not heard this time: asked again at the next contact
            continue;
        }
        bool settled = job.jobId > 0; // a job by its number no longer waiting has been settled otherwise
        for (auto it = listed->second->begin(); it != listed->second->end();) {
            // Without its number, by its mark alone (and its name, where the server shows it): a job of the same
            // name may be a new print of the same label, its document on its way. By its number, and its mark
            // where both are known: a server that lost its jobs (killed before it wrote them down) gives their
            // numbers again, to jobs of other prints, and of other programs, without a mark.
            const bool same =
                job.jobId > 0
                    ? it->id == job.jobId && (job.mark.isEmpty() || it->mark == job.mark)
                    : !job.mark.isEmpty() && it->mark == job.mark && (it->name.isEmpty() || it->name == job.name);
            if (!same) {
                ++it;
                continue;
            }
            settled = true;
            if (!waitsWithoutDocument(*it))
                break; // its document came after all: it prints
            const std::optional<ipp_status_t> heard = cancelAndNote(connection, queue, it->id, it->mark);
            if (!heard) {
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

QueueState queueState(const QString& printer, QString* failure)
{
    QueueState state;
    ServerConnection connection;
    ipp_t* request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* answer = connection.ask(request, "/");
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        state.silent = connection.unanswered();
        if (failure)
            *failure = failureOf(connection);
        ippDelete(answer);
        return state;
    }
    state.known = true;
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0, n = ippGetCount(a); i < n; ++i) {
            const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
            if (!reason.isEmpty() && reason != QLatin1String("none"))
                state.reasons << reason;
        }
    }
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state-message", IPP_TAG_TEXT))
        state.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(answer);
    return state;
}

namespace {

// A reason the server gives (printer-state-reasons, without its "-error", "-warning" or "-report"), in plain
// words, with what a person at the shop does about it.
struct ReasonText {
    const char* keyword;
    const char* says;
    const char* todo;
};
const ReasonText reasonTexts[] = {
    {"media-empty", "a impressora está sem papel", "Coloque papel e retome a fila, ou Cancelar."},
    {"media-needed", "a impressora está sem papel", "Coloque papel e retome a fila, ou Cancelar."},
    {"media-jam", "o papel enroscou na impressora", "Retire o papel preso e retome a fila, ou Cancelar."},
    {"door-open", "a tampa da impressora está aberta", "Feche a tampa e retome a fila, ou Cancelar."},
    {"cover-open", "a tampa da impressora está aberta", "Feche a tampa e retome a fila, ou Cancelar."},
    {"marker-supply-empty", "acabou a fita ou a tinta da impressora",
     "Troque a fita ou a tinta e retome a fila, ou Cancelar."},
    {"toner-empty", "acabou a fita ou a tinta da impressora", "Troque a fita ou a tinta e retome a fila, ou Cancelar."},
    {"offline", "a impressora está desligada ou desconectada",
     "Ligue a impressora, confira o cabo ou a rede e retome a fila, ou Cancelar."},
    {"shutdown", "a impressora está desligada ou desconectada",
     "Ligue a impressora, confira o cabo ou a rede e retome a fila, ou Cancelar."},
    {"connecting-to-device", "o servidor não consegue falar com a impressora",
     "Confira se a impressora está ligada e conectada, ou Cancelar."},
    {"timed-out", "o servidor não consegue falar com a impressora",
     "Confira se a impressora está ligada e conectada, ou Cancelar."},
    {"paused", "alguém a pausou lá", "Resolva o que impede a impressão e retome a fila no servidor, ou Cancelar."},
    {"interlock-open", "a tampa da impressora está aberta", "Feche a tampa e retome a fila, ou Cancelar."},
    {"input-tray-missing", "falta a bandeja de papel da impressora", "Coloque a bandeja e retome a fila, ou Cancelar."},
    {"output-area-full", "a saída de papel da impressora está cheia",
     "Esvazie a saída de papel e retome a fila, ou Cancelar."},
    {"media-low", "o papel da impressora está acabando", "Tenha papel à mão; a fila continua, ou Cancelar."},
    {"marker-supply-low", "a fita ou a tinta da impressora está acabando",
     "Tenha fita ou tinta à mão; a fila continua, ou Cancelar."},
    {"toner-low", "a fita ou a tinta da impressora está acabando",
     "Tenha fita ou tinta à mão; a fila continua, ou Cancelar."},
    {"spool-area-full", "o servidor de impressão está sem espaço para trabalhos",
     "Libere espaço no servidor de impressão e retome a fila, ou Cancelar."},
    {"cups-missing-filter", "falta no servidor o programa que prepara os trabalhos para esta impressora",
     "Reinstale o driver da impressora no servidor, ou Cancelar."},
    {"cups-insecure-filter", "o servidor recusou o programa que prepara os trabalhos para esta impressora",
     "Reinstale o driver da impressora no servidor, ou Cancelar."},
};

// Messages CUPS and its backends write for a queue (printer-state-message), in English, in plain words; `reason`
// is the printer-state-reason that says the same, so that the message is not said twice.
struct MessageText {
    const char* english; // compared without regard to case, without its final stop
    const char* says;
    const char* reason;
};
const MessageText messageTexts[] = {
    {"Paused", "a fila foi pausada", "paused"},
    {"Rejecting Jobs", "a fila não aceita trabalhos novos", nullptr},
    {"Ready to print", "pronta para imprimir", nullptr},
    {"Connecting to printer", "conectando à impressora", "connecting-to-device"},
    {"Connected to printer", "conectado à impressora", nullptr},
    {"The printer is not responding", "a impressora não está respondendo", "timed-out"},
    {"Printer is not responding", "a impressora não está respondendo", "timed-out"},
    {"The printer is unreachable at this time", "a impressora não pode ser alcançada agora", nullptr},
    {"Unable to locate printer", "não foi possível localizar a impressora", nullptr},
    {"The printer is offline", "a impressora está desligada ou desconectada", "offline"},
    {"Waiting for printer to become available", "esperando a impressora ficar disponível", nullptr},
    {"Waiting for job to complete", "esperando o trabalho terminar", nullptr},
    {"Waiting for printer to finish", "esperando a impressora terminar", nullptr},
    {"Sending data to printer", "enviando dados à impressora", nullptr},
    {"The printer is in use", "a impressora está ocupada", nullptr},
    {"The printer is busy", "a impressora está ocupada", nullptr},
    {"Printer is busy", "a impressora está ocupada", nullptr},
    {"There was an unrecoverable USB error", "houve um erro na conexão USB com a impressora", nullptr},
    {"Filter failed", "falhou no servidor o programa que prepara o trabalho para a impressora", nullptr},
};

const MessageText* messageText(QString message)
{
    message = message.trimmed();
    while (message.endsWith(u'.') || message.endsWith(u'!'))
        message.chop(1);
    for (const MessageText& m : messageTexts)
        if (message.compare(QLatin1String(m.english), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QString withoutSeverity(QString reason)
{
    for (const QLatin1String suffix : {QLatin1String("-error"), QLatin1String("-warning"), QLatin1String("-report")})
        if (reason.endsWith(suffix))
            reason.chop(suffix.size());
    return reason;
}

const ReasonText* reasonText(const QString& reason)
{
    const QString keyword = withoutSeverity(reason);
    for (const ReasonText& r : reasonTexts)
        if (keyword == QLatin1String(r.keyword))
            return &r;
    return nullptr;
}

// A reason the server gives while the queue prints as it should: the backend waiting for the printer to finish
// a job, or a "-report" (information only) of none of the causes above ("offline-report" is a printer off).
bool printsAnyway(const QString& reason)
{
    return reason == QLatin1String("cups-waiting-for-job-completed") ||
           (reason.endsWith(QLatin1String("-report")) && !reasonText(reason));
}

} // namespace

QString QueueState::describe(const QString& printer, bool cancelable) const
{
    QStringList reasons;
    for (const QString& reason : this->reasons)
        if (!printsAnyway(reason))
            reasons << reason;
    if (!known || (!stopped && reasons.isEmpty()))
        return {};
    // Each reason once, in plain words (one this program has no words for as the server names it); what to do
    // for the first one that is not the pause itself, which only says someone stopped the queue.
    QStringList said;
    const ReasonText* first = nullptr;
    for (const QString& reason : reasons) {
        const ReasonText* r = reasonText(reason);
        const QString words = r ? QString::fromUtf8(r->says) : QStringLiteral("o servidor informa \"%1\"").arg(reason);
        if (!said.contains(words))
            said << words;
        if (r && (!first || qstrcmp(first->keyword, "paused") == 0))
            first = r;
    }
    QString todo = first ? QString::fromUtf8(first->todo)
                         : QStringLiteral("Confira a impressora e retome a fila no servidor, ou Cancelar.");
    if (!cancelable)
        todo.replace(QStringLiteral(", ou Cancelar."), QStringLiteral("."));
    QString text = stopped ? QStringLiteral("A fila \"%1\" está parada no servidor").arg(printer)
                           : QStringLiteral("A fila \"%1\" informa").arg(printer);
    text += said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said.join(QStringLiteral("; ")) + u'.';
    // The queue's message, unless the reasons said it already.
    bool told = false;
    if (const MessageText* m = messageText(message))
        for (const QString& reason : reasons)
            told = told || (m->reason && withoutSeverity(reason) == QLatin1String(m->reason));
    if (const QString words = serverSays(message); !told && !words.isEmpty())
        text += u'\n' + words;
    return text + u'\n' + todo;
}

QString serverSays(const QString& message)
{
    if (const MessageText* m = messageText(message))
        return QStringLiteral("O servidor diz: %1.").arg(QString::fromUtf8(m->says));
    if (!message.trimmed().isEmpty())
        return QStringLiteral("Texto do servidor, como ele o escreveu: \"%1\".").arg(message.trimmed());
    return {};
}

QString QueueState::waitingLabels(const QString& printer, int labels) const
{
    if (!known || !stopped)
        return {};
    const QString queue = printer.section(u'/', 0, 0);
    return QStringLiteral("Aguardando a impressora: %1 na fila.\n").arg(labels == 1 ? QStringLiteral("1 etiqueta")
                                                                                    : QStringLiteral("%1 etiquetas").arg(labels)) +
           describe(queue, false) +
           (labels == 1 ? QStringLiteral("\nA etiqueta fica na fila e sai quando ela for retomada.")
                        : QStringLiteral("\nAs etiquetas ficam na fila e saem quando ela for retomada."));
}

} // namespace report
