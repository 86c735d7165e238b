// Errors of the label engine, with the Portuguese texts the user sees.
#pragma once

#include "platform/rtl/Errors.h"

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

// A label that cannot print as it stands, however often it is tried (a barcode its symbology or the printer's
// dots cannot hold, a drawing the queue would cut, a fault the user declined to print): nothing was sent. A queue
// of requests marks it refused with this message and goes on with the next one.
class RefusedLabel : public Error {
public:
    using Error::Error;
};

// A label the user chose not to print when asked (a "Não" to what it would print without): nothing was sent.
// The person who answered is not told again; a queue of requests, where nobody answers, records the message.
// `leftOut` says in a few words what was asked about, for a run's closing list.
class DeclinedLabel : public RefusedLabel, public rtl::AnsweredByUser {
public:
    DeclinedLabel(const QString& message, const QString& leftOut) : RefusedLabel(message), m_leftOut(leftOut) {}
    const QString& leftOut() const { return m_leftOut; }

private:
    QString m_leftOut;
};

// The print server did not answer while a job was going to it, before its whole document did: nothing of the
// job prints (a job it may have made empty is withdrawn at the next contact), so it may be sent again once the
// server answers. The message says what to check.
class ServerUnanswered : public Error {
public:
    using Error::Error;
};

// The whole document reached the print server but the server never confirmed the job (it went silent, and the
// withdrawal got no answer either): it may print or not, and only the server can tell later. `title` is the job's
// name at the server, by which it can be found; `jobId` is its number when the server gave one (else 0).
class UnconfirmedJob : public Error {
public:
    UnconfirmedJob(const QString& message, const QString& printer, const QString& title, int jobId);
    const QString& printer() const { return m_printer; }
    const QString& title() const { return m_title; }
    int jobId() const { return m_jobId; }

private:
    QString m_printer;
    QString m_title;
    int m_jobId;
};

// A barcode whose data its symbology cannot encode (letters in an EAN-13, a wrong check digit): the label would
// go out without it, so it is not printed. The message names the code and why.
class BarcodeError : public RefusedLabel {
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
