#include "platform/vcl/EnterKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace vcl {

bool isEnterKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QAbstractButton* buttonEnterClicks(QWidget* focus)
{
    if (!qobject_cast<QPushButton*>(focus) && !qobject_cast<QToolButton*>(focus))
        return nullptr;
    auto* button = static_cast<QAbstractButton*>(focus);
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

namespace {

// Where Enter went down, and when it was last let go.
struct HeldEnter {
    QPointer<QWidget> window;
    quint64 releasedAt = 0;
};

HeldEnter& heldEnter()
{
    static HeldEnter held;
    return held;
}

} // namespace

bool isEnterRepeat(const QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return true;
    // 0 is a time stamp nobody gave (an event made by the program itself).
    return event->type() == QEvent::KeyPress && event->timestamp() != 0 &&
           event->timestamp() == heldEnter().releasedAt;
}

bool dropHeldEnter(QObject* receiver, const QKeyEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !isEnterKey(event))
        return false;
    HeldEnter& held = heldEnter();
    if (event->type() == QEvent::KeyRelease) {
        if (!event->isAutoRepeat())
            held.releasedAt = event->timestamp();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (!isEnterRepeat(event)) {
        held.window = widget->window();
        return false;
    }
    // A window closed since the key went down is no window it went down in either.
    return widget->window() != held.window.data();
}

namespace {

class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (dropHeldEnter(watched, key))
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        // Only at the key's first receiver, the focused widget itself.
        if (!isEnterKey(key) || watched != QApplication::focusWidget())
            return false;
        QAbstractButton* button = buttonEnterClicks(static_cast<QWidget*>(watched));
        if (!button)
            return false;
        if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
            return false; // Qt clicks these itself
        if (!isEnterRepeat(key))
            button->click();
        return true;
    }
};

} // namespace

void installEnterOnButtons(QCoreApplication& app)
{
    app.installEventFilter(new EnterOnButtons(&app));
}

} // namespace vcl
