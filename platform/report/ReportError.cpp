#include "platform/report/ReportError.h"

namespace report {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

LayoutError::LayoutError(const QString& fileName, const QString& reason)
    : Error(QStringLiteral("Layout de etiqueta inválido \"%1\": %2").arg(fileName, reason)), m_fileName(fileName),
      m_reason(reason)
{
}

} // namespace report
