// Conversion errors raised by the number, money and date routines, with the Portuguese texts users see.
#pragma once

#include <QString>
#include <stdexcept>

namespace rtl {

// Thrown when a text is not a valid number or date, or a date part is out of range.
// what() gives the UTF-8 text; message() the same text as a QString.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Also of an exception that stops a task at the user's own answer (a "Não" to a question): the person knows
// already, so no message repeats it.
class AnsweredByUser {
public:
    virtual ~AnsweredByUser() = default;
};

} // namespace rtl
