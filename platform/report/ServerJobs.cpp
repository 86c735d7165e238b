#include "platform/report/ServerJobs.h"

#include "platform/report/CupsConnection.h"
#include "platform/report/CupsTransport.h"

#include <QByteArray>
#include <QSet>

#include <cups/cups.h>
#include <map>
#include <optional>

namespace report {

namespace {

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

// A job as the server describes it now: its fate, and whether the printer ever started it.
struct JobNow {
    JobFate fate = JobFate::Unknown;
    bool started = false;
};

// A job asked of the server by its number: what became of one no longer among the unfinished (printed, or
// cancelled or aborted there), or of one that just changed. One the server answers it does not know is Gone:
// a server that keeps no finished job forgets a cancelled one as soon as a printed one. Unknown when the
// server did not answer or refused the question (`failure` says why).
JobNow jobNow(ServerConnection& connection, const SentJob& job, QString& failure)
{
    ipp_t* request = printerRequest(IPP_OP_GET_JOB_ATTRIBUTES, job.printer, job.id);
    static const char* const wanted[] = {"job-state", "time-at-processing"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = connection.ask(request, "/");
    const ipp_status_t status = answer ? ippGetStatusCode(answer) : cupsLastError();
    if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(answer);
        if (connection.unanswered() || connection.answeredOtherwise()) {
            failure = connection.noServerAnswer(CupsServer::address());
            return {};
        }
        if (connection.answeredNotFound())
            return {JobFate::Gone, false};
        failure = refusal();
        return {};
    }
    JobNow now{JobFate::Finished, true};
    if (ipp_attribute_t* state = ippFindAttribute(answer, "job-state", IPP_TAG_ENUM))
        now.fate = fateOfState(ippGetInteger(state, 0));
    // No value until the printer starts it.
    now.started = ippFindAttribute(answer, "time-at-processing", IPP_TAG_INTEGER) != nullptr;
    ippDelete(answer);
    return now;
}

// The unfinished jobs of this user in the queue of `printer`, by id with their state; false when the server
// gave no list (`failure` says why).
bool unfinishedJobs(ServerConnection& connection, const QString& printer, std::map<int, int>& states, QString& failure)
{
    ipp_t* request = printerRequest(IPP_OP_GET_JOBS, printer);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static const char* const wanted[] = {"job-id", "job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* answer = connection.ask(request, "/");
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failure = connection.unanswered() || connection.answeredOtherwise()
                      ? connection.noServerAnswer(CupsServer::address())
                      : refusal();
        ippDelete(answer);
        return false;
    }
    int id = 0, state = 0;
    auto keep = [&] {
        if (id > 0)
            states[id] = state;
        id = state = 0;
    };
    forEachJobAttribute(
        answer,
        [&](const char* name, ipp_attribute_t* a) {
            if (qstrcmp(name, "job-id") == 0)
                id = ippGetInteger(a, 0);
            else if (qstrcmp(name, "job-state") == 0)
                state = ippGetInteger(a, 0);
        },
        keep);
    ippDelete(answer);
    return true;
}

std::vector<JobFate> fatesOn(ServerConnection& connection, const std::vector<SentJob>& jobs, QString& failure)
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
        // One no longer unfinished printed, or was cancelled there: only its own state tells which.
        fates[i] =
            job == known->second.end() ? jobNow(connection, jobs[i], failure).fate : fateOfState(job->second);
    }
    return fates;
}

// Sends a request about one job of `jobs` and gives its status; nullopt when no answer came.
std::optional<ipp_status_t> askAboutJob(ServerConnection& connection, ipp_op_t operation, const SentJob& job)
{
    ipp_t* request = printerRequest(operation, job.printer, job.id);
    ipp_t* answer = connection.ask(request, "/jobs/");
    if (!answer)
        return connection.unanswered() ? std::nullopt : std::optional(cupsLastError());
    const ipp_status_t status = ippGetStatusCode(answer);
    ippDelete(answer);
    return status;
}

bool accepted(ipp_status_t status)
{
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// A waiting job withdrawn. The server holds or cancels a job the printer has started as readily as one that
// waits, cutting it in the middle of a label; so the job is held first, and cancelled only when the printer
// had not started it by then. One that the printer started between the question and the hold is let go again
// at once: it prints whole, from its start.
JobFate withdraw(ServerConnection& connection, const SentJob& job, QString& failure)
{
    const JobNow before = jobNow(connection, job, failure);
    if (before.fate != JobFate::Waiting)
        return before.fate;
    const std::optional<ipp_status_t> held = askAboutJob(connection, IPP_OP_HOLD_JOB, job);
    if (!held) {
        failure = noAnswer();
        return JobFate::Unknown;
    }
    if (!accepted(*held)) {
        // Ended meanwhile, the usual reason; a server that cannot hold it says so, and it is left.
        const JobFate now = jobNow(connection, job, failure).fate;
        if (now == JobFate::Waiting)
            failure = refusal();
        return now;
    }
    const JobNow after = jobNow(connection, job, failure);
    // Ended meanwhile (or the server went silent): nothing is left to let go or to cancel.
    if (after.fate != JobFate::Waiting && after.fate != JobFate::Printing)
        return after.fate;
    if (after.started && !before.started) {
        const std::optional<ipp_status_t> released = askAboutJob(connection, IPP_OP_RELEASE_JOB, job);
        if (released && accepted(*released))
            return JobFate::Printing;
        // Held, and not let go: it stays at the server without printing until someone releases it there.
        failure = released ? refusal() : noAnswer();
        return released ? JobFate::Waiting : JobFate::Unknown;
    }
    const std::optional<ipp_status_t> cancelled = askAboutJob(connection, IPP_OP_CANCEL_JOB, job);
    if (cancelled && accepted(*cancelled))
        return JobFate::Withdrawn;
    failure = cancelled ? refusal() : noAnswer();
    return cancelled ? JobFate::Waiting : JobFate::Unknown;
}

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

std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure)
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
            why = noAnswer();
            continue;
        }
        fates[i] = withdraw(connection, jobs[i], why);
    }
    if (failure)
        *failure = why;
    return fates;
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
            *failure = state.silent || connection.answeredOtherwise()
                           ? connection.noServerAnswer(CupsServer::address())
                           : refusal();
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
};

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

} // namespace

QString QueueState::describe(const QString& printer) const
{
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
    const QString todo = first ? QString::fromUtf8(first->todo)
                               : QStringLiteral("Confira a impressora e retome a fila no servidor, ou Cancelar.");
    QString text = stopped ? QStringLiteral("A fila \"%1\" está parada no servidor").arg(printer)
                           : QStringLiteral("A fila \"%1\" informa").arg(printer);
    text += said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said.join(QStringLiteral("; ")) + u'.';
    if (!message.isEmpty())
        text += QStringLiteral("\nMensagem do servidor: \"%1\".").arg(message);
    return text + u'\n' + todo;
}

} // namespace report
