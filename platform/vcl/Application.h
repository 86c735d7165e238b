// The application object: an exception that escapes an event handler is shown in a message box with its own
// text and the event loop goes on, as the original's form library did.
#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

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

// Reports the exception being handled (call inside a catch block) or `error`: nothing for Abort nor for a
// task stopped at the user's own answer (rtl::AnsweredByUser), otherwise
// the exception hook when one is set, else an error message box ("ExceptionMessage") with the text.
void handleException(std::exception_ptr error = std::current_exception());

// Replaces what handleException does with the message (tests capture it instead of showing a box).
// Returns the previous hook; an empty hook restores the message box.
using ExceptionHook = std::function<void(const QString& message)>;
ExceptionHook setExceptionHook(ExceptionHook hook);

// Shows an exception's text in the error message box (objectName "ExceptionMessage", caption the
// application's name, one "OK" button).
void showException(const QString& message);

namespace detail {

template <class F, class Args, std::size_t... I>
constexpr bool invocableWith(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Args>...>;
}

// The most leading arguments of a signal that the handler takes (a handler may ignore the trailing ones).
template <class F, class Args, std::size_t N = std::tuple_size_v<Args>>
constexpr std::size_t handlerArity()
{
    if constexpr (invocableWith<F, Args>(std::make_index_sequence<N>{}))
        return N;
    else {
        static_assert(N > 0, "the handler cannot take the signal's arguments");
        return handlerArity<F, Args, N - 1>();
    }
}

} // namespace detail

// Runs `handler`; an exception it throws is reported by handleException() right here. Qt's frames are built
// without exception support: an exception that unwound through them would skip their clean-up (leaking Qt's copy
// of the event) and is undefined behaviour, so every handler Qt calls catches its own.
template <class F, class... Args>
void runHandler(F& handler, Args&&... args) noexcept
{
    try {
        std::invoke(handler, std::forward<Args>(args)...);
    } catch (...) {
        handleException(std::current_exception());
    }
}

// `handler` as Qt calls it: with the leading arguments it takes, its exceptions reported where they are thrown.
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) mutable -> void {
        using Args = std::tuple<decltype(args)...>;
        constexpr std::size_t n = detail::handlerArity<F, Args>();
        auto all = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            runHandler(handler, std::get<I>(std::move(all))...);
        }(std::make_index_sequence<n>{});
    };
}

// QObject::connect for a handler Qt calls: a user's action or a timer (`sender` a pointer or a QPointer). The
// slot (a member function of `receiver`, or a function object that lives as long as `receiver`) runs through
// guarded(), so what it throws is shown and Qt's frames never see it. A signal the program emits itself (a
// dataset's reset or changed row, a field link's change) connects with QObject::connect instead: what its
// handler throws must stop the code that emitted it, as a call would.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connect(const Sender& sender, Signal signal, Receiver* receiver, Slot slot,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return QObject::connect(sender, signal, receiver,
                                guarded([receiver, slot](auto&&... args) -> decltype(std::invoke(slot, receiver, std::forward<decltype(args)>(args)...)) {
                                    return std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
                                }),
                                type);
    else
        return QObject::connect(sender, signal, receiver, guarded(std::move(slot)), type);
}

// The same with the sender as the context of a function object.
template <class Sender, class Signal, class Slot>
QMetaObject::Connection connect(const Sender& sender, Signal signal, Slot slot)
{
    return QObject::connect(sender, signal, guarded(std::move(slot)));
}

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Delivers the event, an action of the user (a key, a click, a shortcut) as a print of its own
    // (report::ScopedCurrentPrintRun). The last resort for an exception that a handler let through Qt's frames
    // (one not connected through vcl::connect or guarded()): logged as a fault, then shown by handleException().
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vcl
