// A key a caller gives the jobs it sends, kept whole in each job's name at the print server, so the server (which
// keeps its jobs, printed ones too) can be asked later whether a job with that key exists and what became of it:
// after a restart, a lost connection or a document the server never confirmed.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace report {

// Marks the jobs this thread sends while the object lives with `key` (letters, digits and '-' only); the key
// before it comes back afterwards.
class ScopedJobKey {
public:
    explicit ScopedJobKey(const QString& key);
    ~ScopedJobKey();
    ScopedJobKey(const ScopedJobKey&) = delete;
    ScopedJobKey& operator=(const ScopedJobKey&) = delete;

private:
    QString m_previous;
};

// This thread's key (empty: none).
QString currentJobKey();

// The name a job titled `title` gets at the server: the title, then a blank and `key` when there is one. A
// name holds at most kMostJobNameBytes bytes of UTF-8 (the print protocol's limit): the title is shortened,
// never the key.
constexpr int kMostJobNameBytes = 255;
QString jobName(const QString& title, const QString& key);

struct KeyedJob {
    // Waiting: pending or held; Printing: processing, or stopped in the middle; Completed: printed; Cancelled:
    // withdrawn (by this program, a person or the server); Aborted: the server gave up on it (a filter or the
    // printer failed).
    enum class State { Waiting, Printing, Completed, Cancelled, Aborted };
    int id = 0;
    State state = State::Waiting;
    // False for a job whose document never arrived: its sender gave up on it (or is sending it this instant).
    // Waiting without a document, it prints nothing.
    bool hasDocument = true;
};

// What one print server said when asked for the jobs of a key on one of its queues.
struct KeyAnswer {
    enum class Outcome {
        Answered,    // `jobs` holds every job with the key
        NoSuchQueue, // the server has no such queue: it holds no job of it either
        Silent,      // no answer: not reached, or silent past the limit
        Refused,     // reached, and it would not tell (`failure` says why)
    };
    Outcome outcome = Outcome::Silent;
    std::vector<KeyedJob> jobs;
    // Jobs of the queue whose name the server does not show this user (CUPS' JobPrivateValues): the key may
    // be among them.
    int hiddenNames = 0;
    QString failure;
    bool answered() const { return outcome == Outcome::Answered || outcome == Outcome::NoSuchQueue; }
};

// Every job the print server `server` (as CupsServer::address() writes it) keeps on `printer`, finished ones
// too, whose name carries `key`, oldest first. Each wait is bounded like a job's. Jobs this process gave up
// on there (created, their document never confirmed) are withdrawn first, so they are told as Cancelled. The
// server keeps finished jobs as long as its settings say (PreserveJobHistory, MaxJobs) and may show a job's
// name to the user who sent it only. The asking thread's own server is as it was afterwards.
KeyAnswer askJobsWithKey(const QByteArray& server, const QString& printer, const QString& key);

// The same on this thread's print server; nullopt when it did not answer or refused the question (`failure`,
// when given, says why). A queue the server does not have holds no job.
std::optional<std::vector<KeyedJob>> jobsWithKey(const QString& printer, const QString& key, QString* failure = nullptr);

} // namespace report
