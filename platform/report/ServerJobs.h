// The print server's view of jobs this program sent (report::SentJob): whether each one has printed, is
// printing or still waits in its queue, and withdrawing those that wait; and why a queue does not print. Every
// question is bounded like the jobs themselves: a server silent for 5 s is an answer of its own ("o CUPS não
// respondeu").
#pragma once

#include "platform/report/PrintSink.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace report {

enum class JobFate {
    Finished,  // printed
    Printing,  // the printer started it (processing, or stopped in the middle)
    Waiting,   // in the queue, not started (pending or held)
    Withdrawn, // cancelled here before the printer started it
    Cancelled, // cancelled or aborted at the server (someone there, the queue's error policy): not printed
    Gone,      // the server no longer knows it: printed, or cancelled there, on a server that keeps no finished
               // job (PreserveJobHistory No) or forgot it already; only what was seen of it before can tell
    Unknown,   // the server did not say (silent, or it refused the question)
};

// Each job's fate now, in the order given. `failure` (when given) hears why some are Unknown.
std::vector<JobFate> serverJobFates(const std::vector<SentJob>& jobs, QString* failure = nullptr);

// Cancels, at the server, those of `jobs` the printer has not started; those it started are left to print
// whole. Each job is held before it is cancelled, and cancelled only if the printer had not started it by
// then: one that starts between the question and the hold is released and prints whole, from its start,
// instead of being cut in the middle of a label. Each job's fate afterwards (Withdrawn for each one
// cancelled). `failure` (when given) hears why some are Unknown or still Waiting (the server refused).
std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure = nullptr);

// A queue as the server describes it: whether it prints, and why not in the server's own words.
struct QueueState {
    bool known = false;  // the server answered
    bool silent = false;  // the server did not answer at all (not a refusal)
    bool stopped = false; // paused at the server (printer-state "stopped")
    QStringList reasons;  // printer-state-reasons, "none" left out
    QString message;      // printer-state-message, as the administrator or the driver wrote it
    // What a person waiting for the queue reads: why it does not print in plain words, the server's own
    // message, and what to do (its last line); empty when it prints and the server has nothing to say.
    QString describe(const QString& printer) const;
};
// The state of the queue of `printer` ("Fila" or "Fila/instancia"). `failure` (when given) hears why it is
// not known.
QueueState queueState(const QString& printer, QString* failure = nullptr);

} // namespace report
