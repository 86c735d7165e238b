// A key a caller gives the jobs it sends, kept whole in each job's name at the print server, so the server (which
// keeps its jobs, printed ones too) can be asked later whether a job with that key exists and what became of it:
// after a restart, a lost connection or a document the server never confirmed.
#pragma once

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

struct KeyedJob {
    enum class State { Waiting, Printing, Completed, Cancelled, Aborted };
    int id = 0;
    State state = State::Waiting;
};

// Every job the server keeps on `printer`, finished ones too, whose name carries `key`; nullopt when the server
// did not answer (`failure`, when given, says why).
std::optional<std::vector<KeyedJob>> jobsWithKey(const QString& printer, const QString& key, QString* failure = nullptr);

} // namespace report
