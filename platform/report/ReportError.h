// Errors of the label engine, with the Portuguese texts the user sees.
#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// Any failure of a label job: an unknown printer, a picture that cannot be read, a layout that is not there.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A layout file that cannot be used; the message names the file and the reason.
class LayoutError : public Error {
public:
    LayoutError(const QString& fileName, const QString& reason);
    const QString& fileName() const { return m_fileName; }
    const QString& reason() const { return m_reason; }

private:
    QString m_fileName;
    QString m_reason;
};

} // namespace report
