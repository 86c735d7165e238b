// A key a caller gives the jobs it sends, kept whole in each job's name at the print server, so the server (which
// keeps its jobs, printed ones too) can be asked later whether a job with that key exists and what became of it
// (report::askJobsWithKey, ServerJobs.h): after a restart, a lost connection or a document the server never
// confirmed.
#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace report
