/*
 * Builds a conversion error holding its text as UTF-8 and QString.
 */
#include "platform/rtl/Errors.h"

namespace rtl {

ConvertError::ConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace rtl
