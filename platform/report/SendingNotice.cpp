/*
 * Holds one process-wide sending notice and one waiting notice, both guarded by one mutex. Each
 * ScopedSendingNotice links itself into a thread-local chain, and only the outermost one shows the
 * notice, unless followingSentJobs() is true. PausedSendingNotice takes away the nearest shown
 * notice and shows it again when destroyed, so it must be destroyed before that scope.
 */
#include "platform/report/SendingNotice.h"

#include "platform/report/PrintSink.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace report {

namespace {

QMutex noticeMutex;
SendingNotice& installedNotice()
{
    static SendingNotice notice;
    return notice;
}

thread_local ScopedSendingNotice* t_notice = nullptr;

std::function<void()> show(const QString& printerName)
{
    SendingNotice notice;
    {
        QMutexLocker lock(&noticeMutex);
        // The notice is copied under the lock and called after it is released, so a notice that
        // calls a setter does not deadlock on the mutex.
        notice = installedNotice();
    }
    return notice ? notice(printerName) : std::function<void()>();
}

} // namespace

void setSendingNotice(SendingNotice notice)
{
    QMutexLocker lock(&noticeMutex);
    installedNotice() = std::move(notice);
}

namespace {
WaitingNotice& installedWaitingNotice()
{
    static WaitingNotice notice;
    return notice;
}
} // namespace

void setWaitingNotice(WaitingNotice notice)
{
    QMutexLocker lock(&noticeMutex);
    installedWaitingNotice() = std::move(notice);
}

void tellWaiting(const QString& text)
{
    WaitingNotice notice;
    {
        QMutexLocker lock(&noticeMutex);
        notice = installedWaitingNotice();
    }
    if (notice)
        notice(text);
}

ScopedSendingNotice::ScopedSendingNotice(const QString& printerName)
    : m_printerName(printerName), m_outer(std::exchange(t_notice, this))
{
    if (!m_outer && !followingSentJobs())
        m_takeAway = show(printerName);
}

ScopedSendingNotice::~ScopedSendingNotice()
{
    t_notice = m_outer;
    if (m_takeAway)
        m_takeAway();
}

PausedSendingNotice::PausedSendingNotice()
{
    for (ScopedSendingNotice* each = t_notice; each; each = each->m_outer)
        if (each->m_takeAway) {
            m_paused = each;
            // Emptying m_takeAway before calling it keeps the scope's destructor from taking the
            // notice away a second time.
            std::exchange(each->m_takeAway, {})();
            return;
        }
}

PausedSendingNotice::~PausedSendingNotice()
{
    if (m_paused)
        m_paused->m_takeAway = show(m_paused->m_printerName);
}

} // namespace report
