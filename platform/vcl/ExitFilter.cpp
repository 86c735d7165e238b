#include "platform/vcl/ExitFilter.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace vcl {

namespace {

// Focus moves that come from windows and popups rather than from the user going to another control.
bool windowReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

} // namespace

bool isRealExit(const QWidget* widget, const QFocusEvent* event)
{
    if (windowReason(event->reason()))
        return false;
    // During the focus-out the application's focus widget is already the one that takes the focus.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == widget)
        return false;
    if (next->window() != widget->window())
        return false;
    // A dialog or popup about to open takes the focus without activation on some platforms.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != widget->window())
        return false;
    return true;
}

bool isRealEnter(const QWidget*, const QFocusEvent* event) { return !windowReason(event->reason()); }

ExitFilter::ExitFilter(QWidget* widget) : QObject(widget), m_widget(widget) { widget->installEventFilter(this); }

ExitFilter* ExitFilter::install(QWidget* widget) { return new ExitFilter(widget); }

bool ExitFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::FocusOut && isRealExit(m_widget, static_cast<QFocusEvent*>(event)))
            emit exited();
        else if (event->type() == QEvent::FocusIn && isRealEnter(m_widget, static_cast<QFocusEvent*>(event)))
            emit entered();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vcl
