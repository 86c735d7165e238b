/*
 * Keeps each thread's job title and chain of ScopedSentJobs, plus one process-wide recorder. Each
 * scoped object swaps itself into its thread-local and restores the previous value on destruction,
 * so scopes must end in reverse order of creation.
 */
#include "platform/report/PrintSink.h"

#include <atomic>
#include <utility>

namespace report {

namespace {
std::atomic<PrintSink*> g_recorder{nullptr};
thread_local QString t_jobTitle;
thread_local ScopedSentJobs* t_sentJobs = nullptr;
} // namespace

QString jobTitle()
{
    return t_jobTitle.isEmpty() ? QStringLiteral("Etiqueta") : t_jobTitle;
}

QString jobTitle(const QString& model, const QString& subject)
{
    const QString m = model.simplified();
    const QString s = subject.simplified();
    // With one part empty, the other is returned alone: ("", "CAFE") gives "CAFE".
    if (m.isEmpty() || s.isEmpty())
        return m.isEmpty() ? s : m;
    return m + QStringLiteral(" - ") + s;
}

ScopedJobTitle::ScopedJobTitle(const QString& title) : m_previous(std::exchange(t_jobTitle, title.simplified())) {}

ScopedJobTitle::~ScopedJobTitle()
{
    t_jobTitle = m_previous;
}

ScopedSentJobs::ScopedSentJobs() : m_outer(std::exchange(t_sentJobs, this)) {}

ScopedSentJobs::~ScopedSentJobs()
{
    t_sentJobs = m_outer;
}

void noteSentJob(const SentJob& job)
{
    // Walks from the innermost scope outward, so every enclosing scope also gets a copy of the
    // job.
    for (ScopedSentJobs* each = t_sentJobs; each; each = each->m_outer)
        each->m_jobs.push_back(job);
}

void noteWrittenJob(const WrittenJob& job)
{
    for (ScopedSentJobs* each = t_sentJobs; each; each = each->m_outer)
        each->m_files.push_back(job);
}

bool followingSentJobs()
{
    return t_sentJobs != nullptr;
}

PrintSink* installJobRecorder(PrintSink* recorder)
{
    // Swaps atomically, so the caller gets back exactly the recorder it replaced.
    return g_recorder.exchange(recorder);
}

PrintSink* jobRecorder()
{
    return g_recorder.load();
}

} // namespace report
