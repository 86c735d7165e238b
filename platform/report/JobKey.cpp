#include "platform/report/JobKey.h"

namespace report {

namespace {
thread_local QString threadKey;
} // namespace

ScopedJobKey::ScopedJobKey(const QString& key) : m_previous(threadKey) { threadKey = key; }

ScopedJobKey::~ScopedJobKey() { threadKey = m_previous; }

QString currentJobKey() { return threadKey; }

std::optional<std::vector<KeyedJob>> jobsWithKey(const QString&, const QString&, QString* failure)
{
    // Not asked of the server yet.
    if (failure)
        *failure = QStringLiteral("consulta de trabalhos por chave indisponível");
    return std::nullopt;
}

} // namespace report
