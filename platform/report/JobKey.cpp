#include "platform/report/JobKey.h"

namespace report {

namespace {
thread_local QString threadKey;
} // namespace

ScopedJobKey::ScopedJobKey(const QString& key) : m_previous(threadKey) { threadKey = key; }

ScopedJobKey::~ScopedJobKey() { threadKey = m_previous; }

QString currentJobKey() { return threadKey; }

QString jobName(const QString& title, const QString& key)
{
    const QByteArray suffix = key.isEmpty() ? QByteArray() : ' ' + key.toUtf8();
    QString shortened = title;
    while (!shortened.isEmpty() && shortened.toUtf8().size() + suffix.size() > kMostJobNameBytes) {
        // Whole characters only: a pair of surrogates goes together.
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate() ? 2 : 1);
    }
    if (shortened.size() < title.size())
        shortened = shortened.trimmed();
    return key.isEmpty() ? shortened : shortened + QString::fromUtf8(suffix);
}

} // namespace report
