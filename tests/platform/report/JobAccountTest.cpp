// What became of a job this program sent, from everything known of it: its server's answer by number and mark,
// the sender's record that the server took its whole document, this program's withdrawals and those the server
// refused, and whether the server still lists older finished jobs. The same rule serves the phone queue's claims
// and the stock run's unconfirmed jobs.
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
    OlderKept = 64,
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
    j.olderFinishedKept = facts & OlderKept;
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
        {"waiting with its document", JobFate::Waiting, Answered | Document, O::Printed},
        {"waiting without its document, which may come", JobFate::Waiting, Answered, O::OnItsWay},
        {"without its document, withdrawal refused", JobFate::Waiting, Answered | Refused, O::WithdrawalRefused},
        {"withdrawn when asked", JobFate::Withdrawn, Answered, O::NotPrinted},
        {"cancelled at the server", JobFate::Cancelled, Answered, O::NotPrinted},
        {"forgotten, recorded as taken whole", JobFate::Gone, Answered | Recorded, O::Printed},
        {"forgotten, nothing recorded", JobFate::Gone, Answered, O::Forgotten},
        {"forgotten, withdrawn here", JobFate::Gone, Answered | WithdrawnHere, O::NotPrinted},
        // Seen waiting without its document and refused, then gone from a server that keeps no finished job:
        // it ended there without it, unless its sender recorded the document as taken.
        {"refused, then forgotten", JobFate::Gone, Answered | Refused, O::NotPrinted},
        {"refused, then forgotten, recorded", JobFate::Gone, Answered | Refused | Recorded, O::Printed},
        // A server that keeps finished jobs forgets the oldest first: one it forgot while it keeps an older one
        // it lost, even after taking its document (it died before writing the job down).
        {"forgotten while older finished jobs are kept", JobFate::Gone, Answered | OlderKept, O::Lost},
        {"lost, though recorded", JobFate::Gone, Answered | OlderKept | Recorded, O::Lost},
        {"lost, though refused", JobFate::Gone, Answered | OlderKept | Refused, O::Lost},
        {"withdrawn here, not lost", JobFate::Gone, Answered | OlderKept | WithdrawnHere, O::NotPrinted},
        // A number the server gave again: the job there is another one, whatever it is doing.
        {"number of another, printed job", JobFate::Finished, Answered | Document | OtherJob, O::Forgotten},
        {"number of another job, recorded", JobFate::Waiting, Answered | OtherJob | Recorded, O::Printed},
        {"number of another job, withdrawn here", JobFate::Printing, Answered | OtherJob | WithdrawnHere,
         O::NotPrinted},
        {"number of another job, older ones kept", JobFate::Finished, Answered | Document | OtherJob | OlderKept,
         O::Lost},
        {"server silent", JobFate::Unknown, 0, O::Silent},
        {"server silent, recorded", JobFate::Unknown, Recorded, O::Silent},
        {"server silent, refused before", JobFate::Unknown, Refused, O::Silent},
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
    const JobAccount lost = account(JobFate::Gone, Answered | OlderKept);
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
        {"lost and cancelled", {cancelled, lost}, O::Lost, std::nullopt},
        {"lost and printed", {lost, printed}, O::Printed, std::nullopt},
        {"lost and silent", {lost, silent}, O::Silent, O::Silent},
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

// A server's answer by number goes into the account whole; a refusal the account held already stays.
TEST(JobAccount, TakesTheServersAnswer)
{
    JobAccount j;
    j.withdrawalRefused = true;
    report::KeyedJob gone{7, JobFate::Gone, false};
    gone.olderFinishedKept = true;
    report::takeServerAnswer(j, gone);
    EXPECT_TRUE(j.answered);
    EXPECT_TRUE(j.withdrawalRefused);
    EXPECT_EQ(report::decideJob(j), O::Lost);

    JobAccount w;
    report::takeServerAnswer(w, {7, JobFate::Withdrawn, false});
    EXPECT_TRUE(w.withdrawnHere);
    EXPECT_EQ(report::decideJob(w), O::NotPrinted);
}

} // namespace
