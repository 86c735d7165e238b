// Everything known of a job this program sent to a print server, and the one rule that says from it whether the
// job printed, printed nothing, or cannot be told yet. Every path that settles sent jobs goes by it: the phone
// queue's claims (its settling, a person's choice, a print that failed) and the stock run's jobs it could not
// confirm. What a job's server says is only part of it: a server forgets its jobs (one that keeps no finished
// job at once; one that does, its oldest first, or all it had not written down when it died), gives a lost
// job's number to another, and may refuse to let this user withdraw a job. The sender's own record and this
// program's withdrawals tell what the server cannot.
#pragma once

#include "platform/report/ServerJobs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace report {

struct JobAccount {
    // Which job: its server (as CupsServer::address() writes it), its queue, the number the server gave it and
    // its own mark (kJobMarkAttribute; empty for a job an earlier build sent, which is then known by number).
    QByteArray server;
    QString printer;
    int id = 0;
    QByteArray mark;

    // What its sender knows: the server said it took the job's whole document (the sender's record, kept
    // where the server's forgetting cannot reach it).
    bool recorded = false;
    // When its sender sent it (this machine's clock; invalid when not known): against what the server still
    // keeps, turned to the same machine's clock, where the job's creation on the server's own clock is not known.
    QDateTime sent;
    // When its server created it, on that server's own clock (its `time-at-creation`, seconds since the epoch; 0
    // when never told): what the server keeps proves the job lost only against a time of the same clock.
    qint64 sentAtServer = 0;
    // This program withdrew it (the server took its Cancel-Job, or said the job was gone by then).
    bool withdrawnHere = false;
    // Asked to withdraw it while it waited without its document, the server refused (now, or earlier as the
    // sender's record keeps it): its document may still come while the server keeps it. It stands until the
    // job's server says the job ended, whatever silence comes between.
    bool withdrawalRefused = false;
    // A question once saw it printing or printed (Printing, Finished): callers keep it with the job, for a server
    // that forgets it afterwards.
    bool seenPrinting = false;
    // A question once saw it printed (Finished): it printed, whatever the server says of it afterwards (a server
    // killed within its 30 s of writing jobs down aborts a printed job at its restart, for want of its files, or
    // forgets it and gives its number again).
    bool seenCompleted = false;
    // A question once saw it cancelled at its server before the printer started it, or withdrawn: it printed
    // nothing, whatever the server forgets afterwards.
    bool seenCancelled = false;
    // A question once saw it ended at its server in a way that may have printed: cancelled or aborted after the
    // printer started it (its `time-at-processing` kept: a person cancelled it in the middle), or aborted by the
    // server while it held its whole document (a server restarted after it printed aborts it for want of its
    // files, its `time-at-processing` kept or not, as it last wrote the job down). Nothing the server keeps tells
    // whether it came out.
    bool seenInterrupted = false;
    // Its server once listed a finished job on its queue (any caller, any job): it keeps finished jobs, so a job
    // it no longer knows while it lists none was purged or lost there, not forgotten as printed.
    bool keepsFinished = false;
    // Its sender may hold the record of its document not yet written (its session still runs): the record's
    // absence does not tell that the server never took the document.
    bool recordMayBeUnwritten = false;

    // What its server answered: false when it was silent, refused the question, or cannot be asked from here.
    bool answered = false;
    JobFate state = JobFate::Unknown; // Gone: the server no longer knows it
    bool hasDocument = false;         // the server holds its document, or printed it
    bool started = false;             // the printer started it (KeyedJob::started)
    bool aborted = false;             // ended by the server itself (KeyedJob::aborted)
    // The server holds a job of its number with another mark (or with none, where this one has one), now or
    // when a question once saw it: the number was given again, and this job the server no longer knows. Never
    // un-learned.
    bool otherJob = false;
    // When the earliest-ended finished job the server still keeps on the queue ended (in this machine's clock;
    // invalid when it keeps none). A server forgets finished jobs by their end (PreserveJobHistory <time>) or
    // by their number (MaxJobs), never one that ended later before it.
    QDateTime keptFinishedEnded{};
    // The same on the server's own clock (seconds since the epoch; 0 when it keeps none or did not say).
    qint64 keptFinishedEndedAtServer = 0;
    // The server no longer knows a job it numbered after this one either (KeyedJob::laterJobForgotten): the kept
    // finished job above proves nothing then.
    bool laterJobForgotten = false;
    // The queue lists no finished job at all: the server keeps none (PreserveJobHistory No), or has forgotten
    // every one; either way its silence on a job tells nothing, and the sender's record is the word.
    bool keepsNoFinished = false;
    // Why the server refused to withdraw it this time, in its own words; empty when it did not.
    QString refusal{};
};

// Where only this machine's clock is known for a job's sending, a kept finished job proves the job lost only if
// it ended this long before the job was sent (the server's clock turned to this one's as it answered). With the
// job's creation on the server's own clock, the two times are of one clock and need no margin.
inline constexpr qint64 kClockMarginSecs = 10 * 60;

// What became of a sent job.
enum class JobOutcome {
    Printed,           // its server showed it printing or printed (or keeps no finished job, and the sender's
                       // record says it took the whole document): never sent again
    NotPrinted,        // on its server's own word, it never started: withdrawn, cancelled before the printer
                       // started it, never its document; it prints nothing
    Lost,              // not given any more: a job its server lost (lostByServer) may have printed before it was
                       // lost, and is Forgotten. Kept for the stock run's switch, which sent such a job again
    Queued,            // waiting with its document: it will print, but has not yet; not counted printed
    OnItsWay,          // waiting without its document, which its sender may still be sending
    WithdrawalRefused, // without its document, which may still come; the server refused to withdraw it (a refusal
                       // stands while its server is silent)
    Silent,            // its server could not be asked
    Forgotten,         // nothing tells whether it printed (the server no longer knows it, lost it, or ended it
                       // after the printer started it or with its whole document): a person decides
};

// The one rule for one job.
JobOutcome decideJob(const JobAccount& job);

// Whether its server lost the job: it keeps a finished job that ended before this one was created, and not this
// one (it died before writing it down). Not proof that it printed nothing: a server writes its jobs down only every
// 30 s by default (DirtyCleanInterval), and prints them meanwhile; the words a person reads say it.
bool lostByServer(const JobAccount& job);

// What a set of jobs comes to: each job's outcome, why the set cannot be settled yet, and the set taken as one
// request (a phone-queue claim).
struct JobsOutcome {
    std::vector<JobOutcome> each; // in the order given
    // Why some job still waits, the first found of WithdrawalRefused, Silent, Forgotten, OnItsWay, Queued (a
    // refusal outranks silence: it is the one thing a person must act on); none once every job printed or did
    // not.
    std::optional<JobOutcome> waiting;
    // The set as one request: Printed when any of its jobs printed (never printed again); else `waiting`; else
    // NotPrinted (also for no job at all).
    JobOutcome asOne = JobOutcome::NotPrinted;
    bool settled() const { return !waiting; }
    int count(JobOutcome outcome) const;
};
JobsOutcome decideJobs(const std::vector<JobAccount>& jobs);

// Fills `job`'s server answer from what its server said of it asked by number (askJobsByNumber): its state,
// document, another job at its number, a refusal to withdraw it, that it was seen printing or cancelled, its
// creation on the server's clock, that its server keeps finished jobs (each of these kept when the account held
// it already: a later, poorer answer never un-learns one) and the finished jobs the server keeps now.
void takeServerAnswer(JobAccount& job, const KeyedJob& answer);

// Asks each job's server about `jobs` by their numbers and marks, each server and queue once (every question
// bounded as askJobsByNumber's), and fills each one's server answer and `withdrawnHere`. With `withdrawEmpty`,
// a job waiting without its document is withdrawn (then Withdrawn), or noted `withdrawalRefused`. Jobs of a
// server that did not answer keep `answered` false; `failure` (when given) hears why, one line for each such
// server.
void askJobAccounts(std::vector<JobAccount>& jobs, bool withdrawEmpty, QString* failure = nullptr);

} // namespace report
