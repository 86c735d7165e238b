// Dates and times as the original kept them: a day count since 30/12/1899 with the time of day as the
// fraction, Brazilian texts ("dd/mm/yyyy", "hh:nn:ss") and the original's FormatDateTime masks.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace rtl {

// Serial: 0 = 30/12/1899 00:00, 2 = 01/01/1900, 2.25 = 01/01/1900 06:00. Negative serials count days
// before 1899 with the time still taken as a positive fraction (-1.25 = 29/12/1899 06:00).
using TDateTime = double;

// ---- Building and taking apart ---------------------------------------------------------------------------
// Throws ConvertError "Argumento de data inválido" / "Argumento de hora inválido" on a bad part.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int min, int sec, int msec = 0);
bool tryEncodeDate(int year, int month, int day, TDateTime& out);
void decodeDate(TDateTime value, int& year, int& month, int& day);
void decodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
TDateTime dateOf(TDateTime value); // midnight of the same day
TDateTime timeOf(TDateTime value); // time of day only
int yearOf(TDateTime value);
int monthOf(TDateTime value);
int dayOf(TDateTime value);
// 1 = Sunday .. 7 = Saturday, as DayOfWeek.
int dayOfWeek(TDateTime value);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// ---- Qt types ----------------------------------------------------------------------------------------------
TDateTime fromQDate(const QDate& date); // an invalid date gives 0
TDateTime fromQTime(const QTime& time);
TDateTime fromQDateTime(const QDateTime& dateTime);
QDate toQDate(TDateTime value);
QTime toQTime(TDateTime value); // rounded to the millisecond
QDateTime toQDateTime(TDateTime value);

// ---- Clock -------------------------------------------------------------------------------------------------
TDateTime now();
TDateTime date(); // today at midnight
TDateTime time(); // the time of day only
// Tests fix the clock so dates printed on labels are predictable; an invalid QDateTime restores the real one.
void setFixedNow(const QDateTime& fixed);

// ---- Arithmetic ------------------------------------------------------------------------------------------
TDateTime incDay(TDateTime value, int days = 1);
// Same day of the month, clipped to the month's last day (31/01 + 1 month -> 28/02 or 29/02).
TDateTime incMonth(TDateTime value, int months = 1);
TDateTime incYear(TDateTime value, int years = 1);
// Whole days between the two, ignoring which is first.
int daysBetween(TDateTime a, TDateTime b);

// ---- Texts -----------------------------------------------------------------------------------------------
QString dateToStr(TDateTime value);     // "dd/mm/yyyy"
QString timeToStr(TDateTime value);     // "hh:nn:ss"
QString dateTimeToStr(TDateTime value); // "dd/mm/yyyy hh:nn:ss", without the time when it is midnight

// Masks: d dd ddd dddd (day, with "seg"/"segunda-feira"), ddddd (short date), dddddd (long date),
// m mm mmm mmmm (month, "jan"/"janeiro"), yy yyyy, h hh, n nn, s ss, z zzz, t (short time) tt (long time),
// am/pm a/p ampm (12-hour clock), c (date and time), / and : (the date and time separators), "..." and '...'
// literals. Letters are read without regard to case ("DD-MM-YYYY"). An 'm' after an h or hh is minutes, as
// in the original. An empty mask is the same as "c".
QString formatDateTime(const QString& mask, TDateTime value);
QString formatDateTime(const QString& mask, const QDateTime& value);

// Texts typed by users: day/month[/year] separated by '/', two-digit years taken within the 50 years behind
// the current one (and the 49 ahead), a missing year meaning this year; leading and trailing blanks allowed.
// Times: h:n[:s[.z]] with an optional AM/PM. A date and time are separated by blanks.
// Throws ConvertError "'x' não é uma data válida" / "'x' não é uma hora válida" /
// "'x' não é uma data e hora válida".
TDateTime strToDate(const QString& text);
TDateTime strToTime(const QString& text); // "hh:nn[:ss]"
TDateTime strToDateTime(const QString& text);
TDateTime strToDateDef(const QString& text, TDateTime fallback);
bool tryStrToDate(const QString& text, TDateTime& out);
bool tryStrToTime(const QString& text, TDateTime& out);
bool tryStrToDateTime(const QString& text, TDateTime& out);

} // namespace rtl
