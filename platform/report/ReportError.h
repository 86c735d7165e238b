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

// A barcode whose data its symbology cannot encode (letters in an EAN-13, a wrong check digit): the label would
// go out without it, so it is not printed. The message names the code and why.
class BarcodeError : public Error {
public:
    BarcodeError(const QString& objectName, const QString& data, const QString& reason);
    // A caller that knows more (the product) gives its own message.
    BarcodeError(const QString& message, const BarcodeError& from);
    const QString& objectName() const { return m_objectName; }
    const QString& data() const { return m_data; }
    const QString& reason() const { return m_reason; }

private:
    QString m_objectName;
    QString m_data;
    QString m_reason;
};

} // namespace report
