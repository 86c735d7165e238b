/*
 * Builds the label engine's exceptions. Error keeps the message as a QString for the user and also
 * passes it to std::runtime_error as a std::string. The subclasses fill in Portuguese messages
 * from their details and keep those details for callers.
 */
#include "platform/report/ReportError.h"

namespace report {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

LayoutError::LayoutError(const QString& fileName, const QString& reason)
    : Error(QStringLiteral("Layout de etiqueta inválido \"%1\": %2").arg(fileName, reason)), m_fileName(fileName),
      m_reason(reason)
{
}

UnconfirmedJob::UnconfirmedJob(const QString& message, const QString& printer, const QString& title, int jobId)
    : Error(message), m_printer(printer), m_title(title), m_jobId(jobId)
{
}

BarcodeError::BarcodeError(const QString& objectName, const QString& data, const QString& reason)
    : RefusedLabel(QStringLiteral("Código de barras inválido \"%1\": %2. A etiqueta não foi impressa.").arg(data, reason)),
      m_objectName(objectName), m_data(data), m_reason(reason)
{
}

// Keeps the object, data and reason of `from` but replaces its message with the caller's.
BarcodeError::BarcodeError(const QString& message, const BarcodeError& from)
    : RefusedLabel(message), m_objectName(from.m_objectName), m_data(from.m_data), m_reason(from.m_reason)
{
}

} // namespace report
