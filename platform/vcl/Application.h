// The application object: an exception that escapes an event handler is shown in a message box with its own
// text and the event loop goes on, as the original's form library did.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

namespace vcl {

// An error with a Portuguese message for the user. what() gives the text as UTF-8.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The silent exception: stops a handler without any message (the original's Abort).
class Abort : public Exception {
public:
    Abort();
};

// The text shown for an exception: message() of ours and of rtl::ConvertError, what() (UTF-8) of any other
// std::exception, a thrown QString as it is, and a generic text for anything else. Empty for Abort.
QString exceptionMessage(std::exception_ptr error);

// Reports the exception being handled (call inside a catch block) or `error`: nothing for Abort, otherwise
// the exception hook when one is set, else an error message box ("ExceptionMessage") with the text.
void handleException(std::exception_ptr error = std::current_exception());

// Replaces what handleException does with the message (tests capture it instead of showing a box).
// Returns the previous hook; an empty hook restores the message box.
using ExceptionHook = std::function<void(const QString& message)>;
ExceptionHook setExceptionHook(ExceptionHook hook);

// Shows an exception's text in the error message box (objectName "ExceptionMessage", caption the
// application's name, one "OK" button).
void showException(const QString& message);

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Delivers the event; an exception thrown while handling it goes to handleException().
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vcl
