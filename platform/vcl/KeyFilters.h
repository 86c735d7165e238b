// Key filters for edits: only digits (and a few chosen characters) get through, while editing and
// navigation keys (Backspace, Delete, arrows, Home/End, Enter, Tab, Escape) and shortcuts keep working.
// A paste goes through only when the clipboard text passes the same test.
#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace vcl {

// Whether a key press may reach the edit: keys that type no printable text pass; typed text passes when every
// character is a digit 0-9 or one of `extraChars`.
bool isDigitsOnlyKey(const QKeyEvent* event, const QString& extraChars = {});

class DigitsOnlyFilter : public QObject {
    Q_OBJECT
public:
    explicit DigitsOnlyFilter(QObject* parent = nullptr, const QString& extraChars = {});

    // Installs a filter owned by `edit` (e.g. extraChars ",." for the data edit's numeric mode).
    static DigitsOnlyFilter* install(QLineEdit* edit, const QString& extraChars = {});

    const QString& extraChars() const { return m_extra; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_extra;
};

} // namespace vcl
