/*
 * Decides key by key whether an edit may take typed text, and applies that test as an event filter
 * owned by the edit. Printable text must be digits 0-9 or listed extra characters, while keys that
 * type nothing and modified shortcuts pass.
 */
#include "platform/vcl/KeyFilters.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vcl {

namespace {

bool allowedText(const QString& text, const QString& extra)
{
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && !extra.contains(c))
            return false;
    return true;
}

// Keys that type nothing, or only a control character (Backspace, Enter, Tab, Escape, Ctrl+letter).
bool typesNothing(const QString& text)
{
    for (const QChar c : text)
        if (c.isPrint())
            return false;
    return true;
}

} // namespace

bool isDigitsOnlyKey(const QKeyEvent* event, const QString& extraChars)
{
    // Checked before the modifier rule, since Ctrl+V would otherwise always pass: with extraChars
    // ",." a clipboard holding "1,5" passes and "1a" is refused, as is any paste when there is no
    // clipboard.
    if (event->matches(QKeySequence::Paste)) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard && allowedText(clipboard->text(), extraChars);
    }
    const QString text = event->text();
    // Empty text also counts as typing nothing; a space is printable, so it is refused unless
    // extraChars lists it.
    if (typesNothing(text))
        return true;
    // Ctrl/Alt shortcuts (copy, select all...) type nothing in the edit.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    return allowedText(text, extraChars);
}

DigitsOnlyFilter::DigitsOnlyFilter(QObject* parent, const QString& extraChars) : QObject(parent), m_extra(extraChars) {}

DigitsOnlyFilter* DigitsOnlyFilter::install(QLineEdit* edit, const QString& extraChars)
{
    auto* filter = new DigitsOnlyFilter(edit, extraChars);
    edit->installEventFilter(filter);
    return filter;
}

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !isDigitsOnlyKey(static_cast<QKeyEvent*>(event), m_extra))
        return true; // swallowed
    if (event->type() == QEvent::InputMethod)
        return false;
    return QObject::eventFilter(watched, event);
}

} // namespace vcl
