// A key a caller gives the jobs it sends, kept whole in each job's name at the print server, so the server (which
// keeps its jobs, printed ones too) can be asked later whether a job with that key exists and what became of it
// (report::askJobsWithKey, ServerJobs.h): after a restart, a lost connection or a document the server never
// confirmed.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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

// Told of each job this thread creates at the print server while the object lives, after the server gave
// its number and before its document goes: the server (as CupsServer::address() writes it), the queue, the
// number and the job's own mark (kJobMarkAttribute, ServerJobs.h), which tells it from a job given its number
// again. Whatever it throws stops that job: the job is withdrawn at the server, nothing of it is sent, and the
// exception goes on to whoever printed. A caller that must know a job by its number before it can print
// (the phone queue writes it into its claim) hooks in here; the one before it comes back afterwards.
class ScopedJobCreated {
public:
    using Hook = std::function<void(const QByteArray& server, const QString& printer, int jobId,
                                    const QByteArray& mark)>;
    explicit ScopedJobCreated(Hook hook);
    ~ScopedJobCreated();
    ScopedJobCreated(const ScopedJobCreated&) = delete;
    ScopedJobCreated& operator=(const ScopedJobCreated&) = delete;

private:
    Hook m_previous;
};

// Called by the print road once the server created job `jobId`, before its document goes.
void jobCreated(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark);

// Told of each job of this thread whose whole document the print server said it took (its answer to the
// document, or its word, asked again, that the job holds it), while the object lives, before anything else is
// done with the job: the server, the queue, the number and the mark, as ScopedJobCreated tells them, and (a
// TimedHook) when the server created the job on its own clock (its `time-at-creation`, seconds since the epoch; 0
// when it did not say). The job goes on whatever the hook does: what it throws is dropped. The phone queue writes
// it into its claim, its own record that the job counts even once the server has forgotten it, with that time,
// against which the server's own kept jobs can prove it lost.
class ScopedJobAccepted {
public:
    using Hook = ScopedJobCreated::Hook;
    using TimedHook = std::function<void(const QByteArray& server, const QString& printer, int jobId,
                                         const QByteArray& mark, qint64 createdAt)>;
    explicit ScopedJobAccepted(Hook hook);
    explicit ScopedJobAccepted(TimedHook hook);
    ~ScopedJobAccepted();
    ScopedJobAccepted(const ScopedJobAccepted&) = delete;
    ScopedJobAccepted& operator=(const ScopedJobAccepted&) = delete;

private:
    TimedHook m_previous;
};

// Called by the print road once the server took the whole document of job `jobId`, created at `createdAt` on the
// server's clock (0: not known).
void jobAccepted(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark,
                 qint64 createdAt = 0) noexcept;

// The name a job titled `title` gets at the server: the title, then a blank and `key` when there is one. A
// name holds at most kMostJobNameBytes bytes of UTF-8 (the print protocol's limit): the title is shortened,
// never the key.
constexpr int kMostJobNameBytes = 255;
QString jobName(const QString& title, const QString& key);

} // namespace report
