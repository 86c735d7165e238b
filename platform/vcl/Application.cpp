#include "platform/vcl/Application.h"

#include "platform/report/PrintQuestion.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/Dialogs.h"

#include <QPushButton>

namespace vcl {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

Abort::Abort() : Exception(QStringLiteral("Operação abortada")) {}

namespace {

ExceptionHook& hook()
{
    static ExceptionHook h;
    return h;
}

} // namespace

QString exceptionMessage(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return {};
    } catch (const Exception& e) {
        return e.message();
    } catch (const rtl::ConvertError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void handleException(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return; // silent by design
    } catch (const rtl::AnsweredByUser&) {
        return; // the user's own "Não"
    } catch (...) {
    }
    const QString message = exceptionMessage(error);
    if (hook())
        hook()(message);
    else
        showException(message);
}

ExceptionHook setExceptionHook(ExceptionHook h) { return std::exchange(hook(), std::move(h)); }

void showException(const QString& message)
{
    MessageDialog dialog(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("ExceptionMessage"));
    const QString title = QGuiApplication::applicationDisplayName();
    dialog.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    dialog.setIcon(QMessageBox::Critical);
    dialog.setText(message);
    QPushButton* ok = dialog.addModalButton(QStringLiteral("OK"), QStringLiteral("OK"), mrOk);
    dialog.setDefaultModalButton(ok);
    dialog.setCancelModalButton(ok);
    dialog.setCloseResult(mrOk);
    dialog.showModal();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Only the event type is read afterwards: the event may be gone once the exception unwound Qt's frames.
    const int type = event ? int(event->type()) : 0;
    // What an action of the user starts (a key, a click, a shortcut) is one print however many jobs it sends,
    // whichever window it starts in: a run of its own, also inside a window an earlier action left open. What
    // a timer, a queued call or the painting does is no part of the print around it.
    const bool userAction = event && (event->isInputEvent() || event->type() == QEvent::Shortcut);
    const report::ScopedCurrentPrintRun run(userAction ? report::newPrintRun() : report::PrintRunHandle());
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        qCritical("exceção não tratada pelo manipulador atravessou o Qt (evento %d): %s", type,
                  qUtf8Printable(exceptionMessage(std::current_exception())));
        handleException(std::current_exception());
        return true;
    }
}

} // namespace vcl
