/*
 * Keeps the message twice: as the what() text and as the QString message().
 */
#include "platform/db/Error.h"

namespace db {

Error::Error(const QString& message, Kind kind, const QString& serverCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind), m_serverCode(serverCode)
{
}

} // namespace db
