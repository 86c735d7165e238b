#include "platform/report/JobAccount.h"

#include <algorithm>
#include <map>
#include <utility>

namespace report {

namespace {

// Ended at its server in a way that may have printed: after the printer started it, or aborted by the server while
// it held its whole document (a server restarted after it printed aborts it for want of its files, and keeps its
// `time-at-processing` only where it wrote the job down after the printer started it).
bool mayHavePrinted(const JobAccount& job)
{
    return job.started || (job.aborted && job.hasDocument);
}

} // namespace

// The server keeps a job that ended before this one was created: it would keep this one too, printed or cancelled,
// had it written it down. Only that proves it lost, and only while the server still knows every job it numbered
// after this one (each ended later still): an order of numbers alone does not (a cleared spool starts them again,
// and the history is purged by each job's end). Both times on the server's own clock where the job's
// creation there is known; else the sender's clock against the kept job's end turned to it, with a margin.
bool lostByServer(const JobAccount& job)
{
    if (job.laterJobForgotten)
        return false;
    if (job.sentAtServer > 0)
        return job.keptFinishedEndedAtServer > 0 && job.keptFinishedEndedAtServer < job.sentAtServer;
    return job.sent.isValid() && job.keptFinishedEnded.isValid() &&
           job.keptFinishedEnded.secsTo(job.sent) >= kClockMarginSecs;
}

JobOutcome decideJob(const JobAccount& job)
{
    using O = JobOutcome;
    // Seen printed: nothing said of it afterwards un-prints it (a server restarted before it wrote down that it
    // printed it aborts it, or forgets it).
    if (job.seenCompleted)
        return O::Printed;
    // Withdrawn by this program (for a job without its whole document): it printed nothing, whether or not its
    // server can be asked now. A refusal stands while its server cannot say the job ended.
    if (!job.answered) {
        if (job.withdrawnHere)
            return O::NotPrinted;
        return job.withdrawalRefused ? O::WithdrawalRefused : O::Silent;
    }
    // A number given to another job: the server no longer knows this one.
    switch (job.otherJob ? JobFate::Gone : job.state) {
    case JobFate::Finished:
    case JobFate::Printing:
        return O::Printed;
    case JobFate::Waiting:
        if (job.hasDocument)
            return O::Queued;
        return job.withdrawalRefused ? O::WithdrawalRefused : O::OnItsWay;
    case JobFate::Withdrawn:
        return O::NotPrinted;
    case JobFate::Cancelled:
        // Only the server's word that the printer never started it says it printed nothing: one ended after it
        // started (cancelled in the middle), one seen printing before, or one the server aborted with its whole
        // document (at a restart after it printed) may have come out.
        if (job.withdrawnHere)
            return O::NotPrinted;
        return mayHavePrinted(job) || job.seenInterrupted || job.seenPrinting ? O::Forgotten : O::NotPrinted;
    case JobFate::Gone:
        // Withdrawn by this program (before the printer started it): nothing of it printed.
        if (job.withdrawnHere)
            return O::NotPrinted;
        // Seen ended after it started: nothing it could say afterwards tells whether it printed.
        if (job.seenInterrupted)
            return O::Forgotten;
        // Seen ended before it started (the last state a question saw of it).
        if (job.seenCancelled)
            return O::NotPrinted;
        if (job.seenPrinting)
            return O::Printed;
        // Lost by its server (lostByServer), which may have printed it before: nothing tells.
        if (lostByServer(job))
            return O::Forgotten;
        // A server that keeps no finished job forgets a printed one at once: the sender's record that it took
        // the whole document is the word, unless its number now belongs to another job (the server lost its
        // jobs, and nothing tells whether this one printed before), or the server is known to keep finished jobs
        // (listing none now, it purged or lost them: this one may never have printed).
        if (job.recorded && job.keepsNoFinished && !job.keepsFinished && !job.otherJob)
            return O::Printed;
        // Seen waiting without its document, which its sender never recorded as taken (and holds no record it
        // could not write yet): ended there without it (cancelled by someone there, or aborted by the server for
        // want of it).
        if (job.withdrawalRefused && !job.recorded && !job.recordMayBeUnwritten && !job.otherJob)
            return O::NotPrinted;
        return O::Forgotten;
    case JobFate::Unknown:
        break;
    }
    return job.withdrawalRefused ? O::WithdrawalRefused : O::Silent;
}

int JobsOutcome::count(JobOutcome outcome) const
{
    return int(std::count(each.begin(), each.end(), outcome));
}

JobsOutcome decideJobs(const std::vector<JobAccount>& jobs)
{
    using O = JobOutcome;
    JobsOutcome o;
    o.each.reserve(jobs.size());
    for (const JobAccount& job : jobs)
        o.each.push_back(decideJob(job));
    for (const O why : {O::WithdrawalRefused, O::Silent, O::Forgotten, O::OnItsWay, O::Queued})
        if (o.count(why)) {
            o.waiting = why;
            break;
        }
    if (o.count(O::Printed))
        o.asOne = O::Printed;
    else if (o.waiting)
        o.asOne = *o.waiting;
    return o;
}

void takeServerAnswer(JobAccount& job, const KeyedJob& answer)
{
    job.answered = true;
    job.state = answer.state;
    job.hasDocument = answer.hasDocument;
    job.started = !answer.otherJob && answer.started;
    job.otherJob = job.otherJob || answer.otherJob;
    job.withdrawalRefused = job.withdrawalRefused || answer.withdrawalRefused;
    job.refusal = answer.refusal;
    const bool ours = !answer.otherJob;
    job.aborted = ours && answer.aborted;
    job.seenPrinting =
        job.seenPrinting || (ours && (answer.state == JobFate::Printing || answer.state == JobFate::Finished));
    job.seenCompleted = job.seenCompleted || (ours && answer.state == JobFate::Finished);
    const bool ended = ours && answer.state == JobFate::Cancelled;
    job.seenCancelled = job.seenCancelled || (ended && !mayHavePrinted(job)) ||
                                        (ours && answer.state == JobFate::Withdrawn);
    job.seenInterrupted = job.seenInterrupted || (ended && mayHavePrinted(job));
    if (ours && answer.createdAt > 0 && job.sentAtServer == 0)
        job.sentAtServer = answer.createdAt;
    job.keepsFinished = job.keepsFinished || answer.listsFinished;
    job.keptFinishedEnded = answer.keptFinishedEnded;
    job.keptFinishedEndedAtServer = answer.keptFinishedEndedAt;
    job.laterJobForgotten = answer.laterJobForgotten;
    job.keepsNoFinished = answer.keepsNoFinished;
    if (answer.state == JobFate::Withdrawn)
        job.withdrawnHere = true;
}

void askJobAccounts(std::vector<JobAccount>& jobs, bool withdrawEmpty, QString* failure)
{
    // Each server and queue asked once, its jobs in the order given.
    std::map<std::pair<QByteArray, QString>, std::vector<size_t>> groups;
    for (size_t i = 0; i < jobs.size(); ++i)
        groups[{jobs[i].server, jobs[i].printer.section(u'/', 0, 0)}].push_back(i);
    QStringList failures;
    for (const auto& [where, members] : groups) {
        std::vector<int> ids;
        std::vector<QByteArray> marks;
        for (const size_t i : members) {
            ids.push_back(jobs[i].id);
            marks.push_back(jobs[i].mark);
        }
        const KeyAnswer answer = askJobsByNumber(where.first, where.second, ids, QString(), withdrawEmpty, marks);
        for (size_t k = 0; k < members.size(); ++k) {
            JobAccount& job = jobs[members[k]];
            job.answered = false;
            job.withdrawnHere = job.withdrawnHere || withdrawnHere(job.server, job.printer, job.id, job.mark);
            if (answer.outcome == KeyAnswer::Outcome::Answered && k < answer.jobs.size())
                takeServerAnswer(job, answer.jobs[k]);
        }
        if (answer.outcome != KeyAnswer::Outcome::Answered && !answer.failure.isEmpty())
            failures << answer.failure;
    }
    if (failure)
        *failure = failures.join(u'\n');
}

} // namespace report
