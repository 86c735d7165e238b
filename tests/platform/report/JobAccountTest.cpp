// What became of a job this program sent, from everything known of it: its server's answer by number and mark,
// the sender's record that the server took its whole document (and when it sent it), this program's withdrawals
// and those the server refused, whether a question once saw it printing, and the finished jobs the server keeps.
// The same rule serves the phone queue's claims and the stock run's unconfirmed jobs.
#include "platform/report/JobAccount.h"

#include <gtest/gtest.h>

namespace {

using report::JobAccount;
using report::JobFate;
using O = report::JobOutcome;

enum Fact : unsigned {
    Answered = 1,
    Document = 2,
    OtherJob = 4,
    Recorded = 8,
    WithdrawnHere = 16,
    Refused = 32,
    // The server keeps a finished job that ended well before this one was sent.
    KeptFromBefore = 64,
    // It keeps a finished job, which ended after this one was sent (or too near it to tell).
    KeptFromAfter = 128,
    KeepsNone = 256,
    SeenPrinting = 512,
    // The server no longer knows a job it numbered after this one either.
    LaterForgotten = 1024,
    // The printer started it (the server keeps its time-at-processing).
    Started = 2048,
    // A question once saw it cancelled or aborted after the printer started it.
    SeenInterrupted = 4096,
    // A question once saw it printed.
    SeenCompleted = 8192,
    // Ended by the server itself (aborted), not cancelled by someone.
    Aborted = 16384,
};

JobAccount account(JobFate state, unsigned facts)
{
    JobAccount j;
    j.answered = facts & Answered;
    j.state = state;
    j.hasDocument = facts & Document;
    j.otherJob = facts & OtherJob;
    j.recorded = facts & Recorded;
    j.withdrawnHere = facts & WithdrawnHere;
    j.withdrawalRefused = facts & Refused;
    j.sent = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    if (facts & KeptFromBefore)
        j.keptFinishedEnded = j.sent.addSecs(-report::kClockMarginSecs - 1);
    else if (facts & KeptFromAfter)
        j.keptFinishedEnded = j.sent.addSecs(-report::kClockMarginSecs + 60);
    j.keepsNoFinished = facts & KeepsNone;
    j.seenPrinting = facts & SeenPrinting;
    j.laterJobForgotten = facts & LaterForgotten;
    j.started = facts & Started;
    j.seenInterrupted = facts & SeenInterrupted;
    j.seenCompleted = facts & SeenCompleted;
    j.aborted = facts & Aborted;
    return j;
}

TEST(JobAccount, OneJob)
{
    const struct {
        const char* name;
        JobFate state;
        unsigned facts;
        O outcome;
    } cases[] = {
        {"printed", JobFate::Finished, Answered | Document, O::Printed},
        {"printing", JobFate::Printing, Answered | Document, O::Printed},
        // Not yet shown printing: it will print, but is not counted, and keeps its claim.
        {"waiting with its document", JobFate::Waiting, Answered | Document, O::Queued},
        {"waiting without its document, which may come", JobFate::Waiting, Answered, O::OnItsWay},
        {"without its document, withdrawal refused", JobFate::Waiting, Answered | Refused, O::WithdrawalRefused},
        {"withdrawn when asked", JobFate::Withdrawn, Answered, O::NotPrinted},
        {"cancelled at the server", JobFate::Cancelled, Answered, O::NotPrinted},
        // Ended after the printer started it (cancelled in the middle, aborted at a restart after it printed): it
        // may have come out, whole or in part; only a person can tell. Seen printing before changes nothing.
        {"cancelled or aborted after it started", JobFate::Cancelled, Answered | Document | Started, O::Forgotten},
        {"aborted after it started, seen printing", JobFate::Cancelled, Answered | Document | Started | SeenPrinting,
         O::Forgotten},
        {"forgotten, seen ended after it started", JobFate::Gone, Answered | KeepsNone | Recorded | SeenInterrupted,
         O::Forgotten},
        {"forgotten, seen printing and then ended after it started", JobFate::Gone,
         Answered | SeenPrinting | SeenInterrupted, O::Forgotten},
        {"forgotten beside an older job, seen ended after it started", JobFate::Gone,
         Answered | KeptFromBefore | SeenInterrupted, O::Forgotten},
        {"server silent, seen ended after it started", JobFate::Unknown, SeenInterrupted, O::Silent},
        // Aborted by the server with its whole document and no time-at-processing: a server restarted within its
        // 30 s of writing jobs down does so to a job it printed. Cancelled by someone before it started, or aborted
        // without its document, it printed nothing.
        {"aborted with its document, not started", JobFate::Cancelled, Answered | Document | Aborted, O::Forgotten},
        {"aborted without its document", JobFate::Cancelled, Answered | Aborted, O::NotPrinted},
        {"cancelled with its document, not started", JobFate::Cancelled, Answered | Document, O::NotPrinted},
        {"cancelled before it started, seen printing before", JobFate::Cancelled, Answered | Document | SeenPrinting,
         O::Forgotten},
        // Seen printed: printed, whatever the server says afterwards (aborted at its restart, forgotten, its
        // number given again, silent).
        {"seen printed, then aborted after it started", JobFate::Cancelled,
         Answered | Document | Started | Aborted | SeenCompleted | SeenPrinting, O::Printed},
        {"seen printed, then aborted before it started", JobFate::Cancelled,
         Answered | Document | Aborted | SeenCompleted | SeenPrinting, O::Printed},
        {"seen printed, then forgotten beside an older job", JobFate::Gone,
         Answered | KeptFromBefore | SeenCompleted | SeenPrinting | SeenInterrupted, O::Printed},
        {"seen printed, its number given again", JobFate::Waiting, Answered | OtherJob | SeenCompleted | SeenPrinting,
         O::Printed},
        {"seen printed, server silent", JobFate::Unknown, SeenCompleted | SeenPrinting, O::Printed},
        // Gone from a server that keeps no finished job: the sender's record that it took the document is the word.
        {"forgotten by a server without history, recorded", JobFate::Gone, Answered | Recorded | KeepsNone,
         O::Printed},
        // Gone from a server that keeps finished jobs, never seen printing: purged, cleared or lost, nobody can
        // tell; a person decides.
        {"forgotten by a server with history, recorded", JobFate::Gone, Answered | Recorded | KeptFromAfter,
         O::Forgotten},
        {"forgotten, seen printing before", JobFate::Gone, Answered | SeenPrinting | KeptFromBefore, O::Printed},
        {"forgotten, nothing recorded", JobFate::Gone, Answered | KeepsNone, O::Forgotten},
        {"forgotten, withdrawn here", JobFate::Gone, Answered | WithdrawnHere, O::NotPrinted},
        // Seen waiting without its document and refused, then gone: it ended there without it, unless its
        // sender recorded the document as taken.
        {"refused, then forgotten", JobFate::Gone, Answered | Refused, O::NotPrinted},
        {"refused, then forgotten, recorded", JobFate::Gone, Answered | Refused | Recorded | KeepsNone, O::Printed},
        // Lost by a server that keeps a job that ended before this one was sent (it died before writing it down):
        // it may have printed it first, as a server writes jobs down only every 30 s. A person decides.
        {"gone beside a job that ended before it was sent", JobFate::Gone, Answered | KeptFromBefore, O::Forgotten},
        {"lost, though recorded", JobFate::Gone, Answered | KeptFromBefore | Recorded, O::Forgotten},
        {"lost, though refused", JobFate::Gone, Answered | KeptFromBefore | Refused, O::Forgotten},
        {"gone beside a job that ended after it was sent", JobFate::Gone, Answered | KeptFromAfter, O::Forgotten},
        // A later job gone too: the server does not let its finished jobs go by their end alone.
        {"gone beside an older job, a later one gone too", JobFate::Gone, Answered | KeptFromBefore | LaterForgotten,
         O::Forgotten},
        {"gone beside an older job, a later one gone too, recorded", JobFate::Gone,
         Answered | KeptFromBefore | LaterForgotten | Recorded, O::Forgotten},
        {"withdrawn here, not lost", JobFate::Gone, Answered | KeptFromBefore | WithdrawnHere, O::NotPrinted},
        // A number the server gave again: the job there is another one, whatever it is doing; the server lost its
        // jobs, and the record cannot tell whether this one printed before.
        {"number of another, printed job", JobFate::Finished, Answered | Document | OtherJob, O::Forgotten},
        {"number of another job, recorded", JobFate::Waiting, Answered | OtherJob | Recorded | KeepsNone,
         O::Forgotten},
        {"number of another job, refused", JobFate::Waiting, Answered | OtherJob | Refused, O::Forgotten},
        {"number of another job, withdrawn here", JobFate::Printing, Answered | OtherJob | WithdrawnHere,
         O::NotPrinted},
        {"number of another job, one from before kept", JobFate::Finished,
         Answered | Document | OtherJob | KeptFromBefore, O::Forgotten},
        {"server silent", JobFate::Unknown, 0, O::Silent},
        {"server silent, recorded", JobFate::Unknown, Recorded, O::Silent},
        // A refusal stands until the job's server says the job ended: its silence changes nothing.
        {"server silent, refused before", JobFate::Unknown, Refused, O::WithdrawalRefused},
        {"server silent, withdrawn here", JobFate::Unknown, WithdrawnHere, O::NotPrinted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report::decideJob(account(c.state, c.facts)), c.outcome);
    }
}

// A set printed as one request once any of its jobs did; otherwise it waits for what can still tell or still
// print, a refusal first (a person must act on it; a silent server may never say), and only a set none of whose
// jobs can print (or that has none) is given back.
TEST(JobAccount, SetOfJobs)
{
    const JobAccount printed = account(JobFate::Finished, Answered | Document);
    const JobAccount cancelled = account(JobFate::Cancelled, Answered);
    const JobAccount withdrawn = account(JobFate::Withdrawn, Answered);
    const JobAccount silent = account(JobFate::Unknown, 0);
    const JobAccount refused = account(JobFate::Waiting, Answered | Refused);
    const JobAccount forgotten = account(JobFate::Gone, Answered);
    const JobAccount onItsWay = account(JobFate::Waiting, Answered);
    const JobAccount lost = account(JobFate::Gone, Answered | KeptFromBefore);
    const JobAccount queued = account(JobFate::Waiting, Answered | Document);
    const JobAccount refusedSilent = account(JobFate::Unknown, Refused);
    const struct {
        const char* name;
        std::vector<JobAccount> jobs;
        O asOne;
        std::optional<O> waiting;
    } cases[] = {
        {"no job", {}, O::NotPrinted, std::nullopt},
        {"all cancelled", {cancelled, withdrawn}, O::NotPrinted, std::nullopt},
        {"one printed, one silent", {silent, printed}, O::Printed, O::Silent},
        {"one printed, one refused", {refused, printed}, O::Printed, O::WithdrawalRefused},
        {"cancelled and silent", {cancelled, silent}, O::Silent, O::Silent},
        {"refused and forgotten", {forgotten, refused}, O::WithdrawalRefused, O::WithdrawalRefused},
        {"silent and refused", {silent, refused}, O::WithdrawalRefused, O::WithdrawalRefused},
        {"refused and silent", {refused, silent}, O::WithdrawalRefused, O::WithdrawalRefused},
        {"forgotten and on its way", {onItsWay, forgotten}, O::Forgotten, O::Forgotten},
        {"cancelled and on its way", {cancelled, onItsWay}, O::OnItsWay, O::OnItsWay},
        {"lost and cancelled", {cancelled, lost}, O::Forgotten, O::Forgotten},
        {"lost and printed", {lost, printed}, O::Printed, O::Forgotten},
        {"lost and silent", {lost, silent}, O::Silent, O::Silent},
        {"queued and cancelled", {cancelled, queued}, O::Queued, O::Queued},
        {"queued and on its way", {queued, onItsWay}, O::OnItsWay, O::OnItsWay},
        {"refused, its server now silent, and another silent", {silent, refusedSilent}, O::WithdrawalRefused,
         O::WithdrawalRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const report::JobsOutcome o = report::decideJobs(c.jobs);
        EXPECT_EQ(o.asOne, c.asOne);
        EXPECT_EQ(o.waiting, c.waiting);
        EXPECT_EQ(o.settled(), !c.waiting);
        ASSERT_EQ(o.each.size(), c.jobs.size());
        for (size_t i = 0; i < c.jobs.size(); ++i)
            EXPECT_EQ(o.each[i], report::decideJob(c.jobs[i]));
    }
}

// A server's answer by number goes into the account whole; a refusal, and having been seen printing, stay from
// before.
TEST(JobAccount, TakesTheServersAnswer)
{
    JobAccount j;
    j.withdrawalRefused = true;
    j.sent = QDateTime::currentDateTimeUtc();
    report::KeyedJob gone{7, JobFate::Gone, false};
    gone.keptFinishedEnded = j.sent.addSecs(-report::kClockMarginSecs - 60);
    report::takeServerAnswer(j, gone);
    EXPECT_TRUE(j.answered);
    EXPECT_TRUE(j.withdrawalRefused);
    EXPECT_TRUE(report::lostByServer(j));
    EXPECT_EQ(report::decideJob(j), O::Forgotten);

    JobAccount w;
    report::takeServerAnswer(w, {7, JobFate::Withdrawn, false});
    EXPECT_TRUE(w.withdrawnHere);
    EXPECT_EQ(report::decideJob(w), O::NotPrinted);

    // Seen printing once, then forgotten by a server with history: printed, never lost.
    JobAccount p;
    p.sent = QDateTime::currentDateTimeUtc();
    report::takeServerAnswer(p, {7, JobFate::Printing, true});
    EXPECT_TRUE(p.seenPrinting);
    report::takeServerAnswer(p, gone);
    EXPECT_TRUE(p.seenPrinting);
    EXPECT_EQ(report::decideJob(p), O::Printed);

    // Another job printing at its number is not this one seen printing.
    JobAccount o;
    report::KeyedJob other{7, JobFate::Gone, false};
    other.otherJob = true;
    report::takeServerAnswer(o, other);
    EXPECT_FALSE(o.seenPrinting);
}

// What a question once learned of a job is never un-learned by a later, poorer answer: its number taken by another
// job, seen cancelled, the server's history, its creation on the server's clock. Each answer is what a server tells
// in turn; the outcome is decided after the last.
TEST(JobAccount, ALaterAnswerNeverUnlearnsAFact)
{
    report::KeyedJob otherJob{7, JobFate::Gone, false};
    otherJob.otherJob = true;
    report::KeyedJob goneNoHistory{7, JobFate::Gone, false};
    goneNoHistory.keepsNoFinished = true;
    report::KeyedJob listsOne{7, JobFate::Waiting, true};
    listsOne.listsFinished = true;
    listsOne.createdAt = 5000;
    report::KeyedJob goneBesideOlder{7, JobFate::Gone, false};
    goneBesideOlder.keptFinishedEndedAt = 4000;
    goneBesideOlder.listsFinished = true;
    report::KeyedJob goneBesideNewer = goneBesideOlder;
    goneBesideNewer.keptFinishedEndedAt = 6000;
    const report::KeyedJob cancelled{7, JobFate::Cancelled, true};
    report::KeyedJob aborted{7, JobFate::Cancelled, true};
    aborted.started = true;
    // A server restarted within its 30 s of writing jobs down, after it printed the job: aborted for want of its
    // files, with or without its time-at-processing, as it last wrote the job down.
    report::KeyedJob abortedAtRestart = aborted;
    abortedAtRestart.aborted = true;
    report::KeyedJob abortedAtRestartUnstarted = abortedAtRestart;
    abortedAtRestartUnstarted.started = false;
    const report::KeyedJob printing{7, JobFate::Printing, true};
    const report::KeyedJob printed{7, JobFate::Finished, true};
    const report::KeyedJob queued{7, JobFate::Waiting, true};
    const struct {
        const char* name;
        std::vector<report::KeyedJob> answers;
        O outcome;
        bool lost = false;
    } cases[] = {
        {"printed, then aborted at a restart", {printing, printed, abortedAtRestart}, O::Printed},
        {"printed, then aborted unstarted at a restart", {printed, abortedAtRestartUnstarted}, O::Printed},
        {"printed, then aborted at a restart and forgotten", {printed, abortedAtRestart, goneNoHistory}, O::Printed},
        {"printed, then lost beside an older job", {listsOne, printed, goneBesideOlder}, O::Printed, true},
        {"printed, then its number taken", {printed, otherJob}, O::Printed},
        // Seen printing only: ended after it started, it may have come out in part.
        {"printing, then aborted unstarted at a restart", {printing, abortedAtRestartUnstarted}, O::Forgotten},
        {"waiting with its document, then aborted at a restart", {queued, abortedAtRestartUnstarted}, O::Forgotten},
        {"aborted at a restart, then forgotten", {abortedAtRestartUnstarted, goneNoHistory}, O::Forgotten},
        // Its number seen taken, then the other job printed and forgotten: still not known to be ours.
        {"number taken, then nothing at it", {otherJob, goneNoHistory}, O::Forgotten},
        // A server seen listing a finished job, which lists none after a restart: purged or lost, not printed.
        {"history seen, then none listed", {listsOne, goneNoHistory}, O::Forgotten},
        {"cancelled, then forgotten", {cancelled, goneNoHistory}, O::NotPrinted},
        // Ended after it started, then forgotten by a server without history: the record does not make it printed.
        {"aborted after it started, then forgotten", {aborted, goneNoHistory}, O::Forgotten},
        // One clock: the job's creation and the kept job's end, both the server's.
        {"created after a kept job ended", {listsOne, goneBesideOlder}, O::Forgotten, true},
        {"created before the kept job ended", {listsOne, goneBesideNewer}, O::Forgotten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobAccount j;
        j.recorded = true;
        for (const report::KeyedJob& a : c.answers)
            report::takeServerAnswer(j, a);
        EXPECT_EQ(report::decideJob(j), c.outcome);
        EXPECT_EQ(report::lostByServer(j), c.lost);
    }
}

// The sender's and the asker's clocks play no part once the server's own times are known: a sending time hours off
// (a station in a wrong time zone) neither proves a job lost nor hides a loss.
TEST(JobAccount, LostComparesTheServersOwnTimes)
{
    for (const qint64 off : {-15 * 60, 0, 15 * 60, 3 * 3600, -3 * 3600}) {
        SCOPED_TRACE(off);
        JobAccount j;
        j.answered = true;
        j.state = JobFate::Gone;
        j.recorded = true;
        j.sentAtServer = 100000;
        j.sent = QDateTime::fromSecsSinceEpoch(100000 + off, Qt::UTC);
        j.keptFinishedEnded = QDateTime::fromSecsSinceEpoch(99990, Qt::UTC);
        j.keptFinishedEndedAtServer = 100010; // ended after this one was created: proves nothing
        EXPECT_FALSE(report::lostByServer(j));
        j.keptFinishedEndedAtServer = 99990; // ended before: lost
        j.keptFinishedEnded = QDateTime::fromSecsSinceEpoch(100010, Qt::UTC);
        EXPECT_TRUE(report::lostByServer(j));
        EXPECT_EQ(report::decideJob(j), O::Forgotten); // it may have printed before the server lost it
    }
}

// A refused job gone from a server without history printed nothing only when its sender cannot still hold an
// unwritten record of its document.
TEST(JobAccount, ARefusedJobGoneWhileItsSenderMayHoldItsRecordWaits)
{
    JobAccount j = account(JobFate::Gone, Answered | Refused | KeepsNone);
    EXPECT_EQ(report::decideJob(j), O::NotPrinted);
    j.recordMayBeUnwritten = true;
    EXPECT_EQ(report::decideJob(j), O::Forgotten);
}

} // namespace
