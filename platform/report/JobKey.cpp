/*
 * Keeps three per-thread slots: the job key, the hook told when a job is created, and the hook
 * told when its document is accepted. Each scoped class swaps its value into a slot on
 * construction and puts back the one it replaced on destruction, so nested scopes on one thread
 * must end in reverse order. jobCreated and jobAccepted call whatever hook the current thread
 * holds; jobAccepted drops anything that hook throws. jobName builds the server-side name,
 * shortening the title but never the key.
 */
#include "platform/report/JobKey.h"

#include <utility>

namespace report {

namespace {
// thread_local: a scope opened on one thread never affects the jobs another thread sends.
thread_local QString threadKey;
thread_local ScopedJobCreated::Hook threadCreated;
thread_local ScopedJobAccepted::TimedHook threadAccepted;
} // namespace

// std::exchange keeps the earlier hook in m_previous and installs the new one in a single step.
ScopedJobCreated::ScopedJobCreated(Hook hook) : m_previous(std::exchange(threadCreated, std::move(hook))) {}

ScopedJobCreated::~ScopedJobCreated() { threadCreated = std::move(m_previous); }

void jobCreated(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark)
{
    if (threadCreated)
        threadCreated(server, printer, jobId, mark);
}

ScopedJobAccepted::ScopedJobAccepted(TimedHook hook) : m_previous(std::exchange(threadAccepted, std::move(hook))) {}

// An untimed hook is wrapped to ignore createdAt; an empty hook stays empty, so jobAccepted still
// sees no hook instead of a wrapper around nothing.
ScopedJobAccepted::ScopedJobAccepted(Hook hook)
    : ScopedJobAccepted(hook ? TimedHook([hook = std::move(hook)](const QByteArray& server, const QString& printer,
                                                                   int jobId, const QByteArray& mark,
                                                                   qint64) { hook(server, printer, jobId, mark); })
                             : TimedHook())
{
}

ScopedJobAccepted::~ScopedJobAccepted()
{
    threadAccepted = std::move(m_previous);
}

void jobAccepted(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark,
                 qint64 createdAt) noexcept
{
    if (!threadAccepted)
        return;
    try {
        threadAccepted(server, printer, jobId, mark, createdAt);
    } catch (...) {
        // The document is at the server: the job counts whatever its caller could not keep.
    }
}

ScopedJobKey::ScopedJobKey(const QString& key) : m_previous(threadKey) { threadKey = key; }

ScopedJobKey::~ScopedJobKey() { threadKey = m_previous; }

QString currentJobKey() { return threadKey; }

QString jobName(const QString& title, const QString& key)
{
    // The suffix is held as UTF-8 so that its size counts against the limit in bytes, not
    // characters.
    const QByteArray suffix = key.isEmpty() ? QByteArray() : ' ' + key.toUtf8();
    QString shortened = title;
    // The title is re-encoded on every pass. With 260 ASCII characters and key "AB-1" (5-byte
    // suffix), it is chopped to 250 characters, giving 250 + 5 = 255. If the suffix alone exceeds
    // the limit, the title ends empty.
    while (!shortened.isEmpty() && shortened.toUtf8().size() + suffix.size() > kMostJobNameBytes) {
        // Whole characters only: a pair of surrogates goes together.
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
    }
    // Trims only a title that was cut, so a blank left at the cut does not sit before the key's
    // blank.
    if (shortened.size() < title.size())
        shortened = shortened.trimmed();
    return key.isEmpty() ? shortened : shortened + QString::fromUtf8(suffix);
}

} // namespace report
