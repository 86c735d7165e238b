/*
 * Keeps a dialog's entry values from one showing to the next. A helper object owned by the dialog
 * records each entry's value, and whenever the dialog is shown it selects the text of every entry.
 * When the dialog finishes, it either takes the new values (Accepted) or writes the recorded ones
 * back. Values go through each widget's user property, except plain-text memos, which go through
 * their plain text.
 */
#include "platform/vcl/KeptEntries.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>

namespace vcl {

void selectWholeText(QWidget* entry)
{
    // Each editable type is tried in turn; a combo is selected only when it has a line edit, and a
    // null or other widget is left as it is.
    if (auto* line = qobject_cast<QLineEdit*>(entry))
        line->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(entry))
        memo->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(entry))
        rich->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(entry))
        spin->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(entry); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

namespace {

class KeptEntries : public QObject {
public:
    // With the dialog as parent, the dialog deletes this object, so no caller has to keep it; null
    // entries are dropped, and each kept value starts as the entry's value at this call.
    KeptEntries(QDialog& dialog, const QList<QWidget*>& entries) : QObject(&dialog)
    {
        for (QWidget* entry : entries)
            if (entry)
                m_entries.append({entry, valueOf(entry)});
        dialog.installEventFilter(this);
        QObject::connect(&dialog, &QDialog::finished, this, [this](int result) {
            for (Entry& e : m_entries) {
                // QPointer becomes null once an entry is destroyed, so a destroyed entry is
                // skipped rather than read or written.
                if (!e.widget)
                    continue;
                if (result == QDialog::Accepted)
                    e.kept = valueOf(e.widget);
                else
                    writeValue(e.widget, e.kept);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent once the dialog's own showEvent has run (it may fill an entry), before the window takes the keyboard.
        if (event->type() == QEvent::ShowToParent && watched == parent())
            for (const Entry& e : std::as_const(m_entries))
                selectWholeText(e.widget);
        // Returning false lets the dialog still handle every event itself.
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        QVariant kept;
    };

    static QMetaProperty userProperty(const QWidget* w) { return w->metaObject()->userProperty(); }
    static QVariant valueOf(const QWidget* w)
    {
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
            return memo->toPlainText();
        return userProperty(w).read(w);
    }
    static void writeValue(QWidget* w, const QVariant& value)
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->setPlainText(value.toString());
            return;
        }
        userProperty(w).write(w, value);
    }

    QList<Entry> m_entries;
};

} // namespace

void keepAcceptedEntries(QDialog& dialog, const QList<QWidget*>& entries)
{
    new KeptEntries(dialog, entries);
}

} // namespace vcl
