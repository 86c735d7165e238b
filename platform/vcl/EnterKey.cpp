#include "platform/vcl/EnterKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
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

class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Only at the key's first receiver, the focused widget itself.
        if (!isEnterKey(key) || watched != QApplication::focusWidget())
            return false;
        QAbstractButton* button = buttonEnterClicks(static_cast<QWidget*>(watched));
        if (!button)
            return false;
        if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
            return false; // Qt clicks these itself
        if (!key->isAutoRepeat())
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
