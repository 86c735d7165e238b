#include "platform/report/ServerJobs.h"

#include "platform/report/CupsConnection.h"
#include "platform/report/CupsTransport.h"

#include <QByteArray>
#include <QSet>

#include <cups/cups.h>
#include <map>

namespace report {

namespace {

// A bounded connection that stops asking once the server went silent.
class BoundedConnection {
public:
    // The server stopped answering (or never did): nothing more is asked on this connection.
    bool silent() const { return m_silent || m_connection.unanswered(); }

    // Sends `request` (freed here) and returns the answer (the caller frees it); nullptr when none came.
    ipp_t* ask(ipp_t* request, const char* resource)
    {
        if (silent()) {
            ippDelete(request);
            return nullptr;
        }
        ipp_t* answer = cupsDoRequest(m_connection.http(), request, resource);
        if (!answer && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            m_silent = true;
        return answer;
    }

private:
    ServerConnection m_connection;
    bool m_silent = false;
};

QString noAnswer()
{
    return CupsServer::noAnswer(CupsServer::address());
}

QString refusal()
{
    const QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
    return QStringLiteral("o CUPS recusou o pedido (%1)")
        .arg(text.isEmpty() ? QString::number(int(cupsLastError()), 16) : text);
}

// A request about the queue of `printer` ("Fila" or "Fila/instancia": instances are the client's own) as the
// user who sent the jobs.
ipp_t* queueRequest(ipp_op_t operation, const QString& printer)
{
    ipp_t* request = ippNewRequest(operation);
    const QByteArray queue = printer.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

JobFate fateOfState(int state)
{
    switch (state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
        return JobFate::Waiting;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
        return JobFate::Printing;
    default:
        return JobFate::Finished;
    }
}

// The unfinished jobs of this user in the queue of `printer`, by id with their state; false when the server
// gave no list (`failure` says why).
bool unfinishedJobs(BoundedConnection& connection, const QString& printer, std::map<int, int>& states, QString& failure)
{
    ipp_t* request = queueRequest(IPP_OP_GET_JOBS, printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id", "job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = connection.ask(request, "/");
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failure = connection.silent() ? noAnswer() : refusal();
        ippDelete(answer);
        return false;
    }
    int id = 0, state = 0;
    auto keep = [&] {
        if (id > 0)
            states[id] = state;
        id = state = 0;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer)) {
        const char* name = ippGetName(a);
        if (!name) {
            keep(); // the next job's attributes follow
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        if (qstrcmp(name, "job-id") == 0)
            id = ippGetInteger(a, 0);
        else if (qstrcmp(name, "job-state") == 0)
            state = ippGetInteger(a, 0);
    }
    keep();
    ippDelete(answer);
    return true;
}

std::vector<JobFate> fatesOn(BoundedConnection& connection, const std::vector<SentJob>& jobs, QString& failure)
{
    std::vector<JobFate> fates(jobs.size(), JobFate::Unknown);
    std::map<QString, std::map<int, int>> byQueue;
    QSet<QString> unanswered;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString queue = jobs[i].printer.section(u'/', 0, 0);
        if (jobs[i].id <= 0 || unanswered.contains(queue))
            continue;
        auto known = byQueue.find(queue);
        if (known == byQueue.end()) {
            std::map<int, int> states;
            if (!unfinishedJobs(connection, queue, states, failure)) {
                unanswered.insert(queue);
                continue;
            }
            known = byQueue.emplace(queue, std::move(states)).first;
        }
        const auto job = known->second.find(jobs[i].id);
        fates[i] = job == known->second.end() ? JobFate::Finished : fateOfState(job->second);
    }
    return fates;
}

} // namespace

std::vector<JobFate> serverJobFates(const std::vector<SentJob>& jobs, QString* failure)
{
    if (jobs.empty())
        return {};
    BoundedConnection connection;
    QString why;
    std::vector<JobFate> fates = fatesOn(connection, jobs, why);
    if (failure)
        *failure = why;
    return fates;
}

std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure)
{
    if (jobs.empty())
        return {};
    BoundedConnection connection;
    QString why;
    std::vector<JobFate> fates = fatesOn(connection, jobs, why);
    // The last ones first: the first in the queue is the next to start, and is asked last.
    for (size_t i = jobs.size(); i-- > 0;) {
        if (fates[i] != JobFate::Waiting)
            continue;
        if (connection.silent()) {
            fates[i] = JobFate::Unknown;
            why = noAnswer();
            continue;
        }
        ipp_t* request = queueRequest(IPP_OP_CANCEL_JOB, jobs[i].printer);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobs[i].id);
        ipp_t* answer = connection.ask(request, "/jobs/");
        const ipp_status_t status = answer ? ippGetStatusCode(answer) : cupsLastError();
        ippDelete(answer);
        if (answer && status <= IPP_STATUS_OK_EVENTS_COMPLETE)
            fates[i] = JobFate::Withdrawn;
        else if (answer && (status == IPP_STATUS_ERROR_NOT_POSSIBLE || status == IPP_STATUS_ERROR_NOT_FOUND))
            fates[i] = JobFate::Finished; // it ended meanwhile ("already completed") or is gone
        else if (connection.silent()) {
            fates[i] = JobFate::Unknown;
            why = noAnswer();
        } else
            why = refusal(); // still waiting: the server would not cancel it
    }
    if (failure)
        *failure = why;
    return fates;
}

} // namespace report
