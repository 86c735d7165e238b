/*
 * Wraps a masked line edit whose text is the date: text() keeps the mask's blanks, and date()
 * gives a valid date only for a complete "dd/MM/yyyy" that names a real day. The optional calendar
 * button is a trailing action. The popup it opens is created on first use, reused afterwards, and
 * writes its choice back through setDate.
 */
#include "platform/vcl/DateEdit.h"

#include "platform/rtl/DateTime.h"
#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QStyle>

namespace vcl {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    // Blank positions read as blanks, as the original's mask did.
    setInputMask(QStringLiteral("99/99/9999; "));
    // Fires on every text change, including partly typed ones, which carry an invalid date.
    connect(this, &QLineEdit::textChanged, this, [this] { emit dateChanged(date()); });
}

// displayText keeps the blank characters the input mask shows, which empty and partial dates need.
QString DateEdit::text() const { return displayText(); }

void DateEdit::setText(const QString& text)
{
    QString digits = text;
    digits.remove(u'/');
    // A text of slashes and blanks alone, such as EmptyText, counts as empty.
    QLineEdit::setText(digits.trimmed().isEmpty() ? QString() : text);
}

QDate DateEdit::date() const
{
    static const QRegularExpression full(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)$"));
    const auto m = full.match(text());
    if (!m.hasMatch())
        return {};
    // QDate rejects impossible days, so "31/02/2024" yields an invalid date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void DateEdit::setDate(const QDate& date)
{
    QLineEdit::setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool DateEdit::hasCalendarButton() const { return m_calendarAction != nullptr; }

void DateEdit::setCalendarButton(bool on)
{
    if (on == hasCalendarButton())
        return;
    if (!on) {
        // Detached from the edit before the action is deleted.
        removeAction(m_calendarAction);
        delete m_calendarAction;
        m_calendarAction = nullptr;
        return;
    }
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    m_calendarAction->setObjectName(QStringLiteral("CalendarButton"));
    m_calendarAction->setToolTip(QStringLiteral("Calendário"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
}

void DateEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("Calendar"));
        // A popup window closes when the user clicks outside it.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        // A click puts the focus back in the edit; activation (Enter or a double-click) only hides
        // the popup.
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            setDate(d);
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            setDate(d);
            m_calendar->hide();
        });
    }
    const QDate current = date();
    // Opens on the typed date, or on today's date when the edit holds none.
    m_calendar->setSelectedDate(current.isValid() ? current : rtl::toQDate(rtl::date()));
    m_calendar->adjustSize();
    // Placed just below the edit's lower-left corner, in screen coordinates.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

} // namespace vcl
