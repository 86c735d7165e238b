// Date edit with the original's texts: masked "99/99/9999", a date shows as "dd/mm/yyyy" and an empty edit
// reads "  /  /    " (two blanks, slash, two blanks, slash, four blanks), the text forms compare with.
// An optional calendar button inside the edit opens a calendar popup.
#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace vcl {

class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool calendarButton READ hasCalendarButton WRITE setCalendarButton)
public:
    static inline const QString EmptyText = QStringLiteral("  /  /    ");

    explicit DateEdit(QWidget* parent = nullptr);

    // The text with the mask's blanks: "25/12/2024", "  /  /    ", "12/  /    ".
    QString text() const;
    // Accepts "dd/mm/yyyy" (or the digits alone); an empty text empties the edit.
    void setText(const QString& text);

    // The date typed; invalid when the edit is empty, incomplete or not a real date (31/02/2024).
    QDate date() const;
    // An invalid date empties the edit.
    void setDate(const QDate& date);
    bool isEmpty() const { return text() == EmptyText; }
    void clearDate() { setDate(QDate()); }

    bool hasCalendarButton() const;
    void setCalendarButton(bool on);
    // Opens the calendar popup (what the button does).
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void dateChanged(const QDate& date);

private:
    QAction* m_calendarAction = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace vcl
