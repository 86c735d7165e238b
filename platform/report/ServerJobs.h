// The print server's view of jobs this program sent (report::SentJob): whether each one has printed, is
// printing or still waits in its queue, and withdrawing those that wait. Every question is bounded like the
// jobs themselves: a server silent for 5 s is an answer of its own ("o CUPS não respondeu").
#pragma once

#include "platform/report/PrintSink.h"

#include <QString>
#include <vector>

namespace report {

enum class JobFate {
    Finished,  // no longer in its queue: printed, or removed there by someone
    Printing,  // the printer started it (processing, or stopped in the middle)
    Waiting,   // in the queue, not started (pending or held)
    Withdrawn, // cancelled here before the printer started it
    Unknown,   // the server did not say (silent, or it refused the question)
};

// Each job's fate now, in the order given. `failure` (when given) hears why some are Unknown.
std::vector<JobFate> serverJobFates(const std::vector<SentJob>& jobs, QString* failure = nullptr);

// Cancels, at the server, those of `jobs` the printer has not started; those it started are left to print.
// Each job's fate afterwards (Withdrawn for each one cancelled). `failure` (when given) hears why some are
// Unknown or still Waiting (the server refused to cancel them).
std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure = nullptr);

} // namespace report
