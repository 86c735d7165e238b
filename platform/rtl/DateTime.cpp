/*
 * Converts between serial dates (a double counting days since 30/12/1899, with the time of day as
 * the fraction), calendar parts, Qt date types and Brazilian texts. split() turns a serial into
 * whole days and non-negative milliseconds, and decode() builds Parts from that through QDate's
 * Julian day numbering; decoding, formatting and month arithmetic all go through this pair, and
 * join() rebuilds a serial from it. formatInto() walks a mask token by token and recurses into the
 * fixed short and long formats. Parsing runs a Scanner over the text through scanDate and
 * scanTime, and the try functions accept a text only when nothing but blanks is left. now() reads
 * a clock that setFixedNow can pin under a mutex, and two-digit years in parsed dates depend on
 * it.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Errors.h"

#include <QMutex>
#include <cmath>

namespace rtl {

namespace {

constexpr qint64 MsecsPerDay = 86400000;
// Serial = Julian day - this offset: 01/01/1900 is Julian day 2415021, which gives serial 2.
constexpr qint64 JulianDayOfZero = 2415019; // 30/12/1899

// Indexed by Parts::dayOfWeek - 1, so Sunday comes first.
const char16_t* const ShortDayNames[7] = {u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
const char16_t* const LongDayNames[7] = {u"domingo",      u"segunda-feira", u"terça-feira", u"quarta-feira",
                                         u"quinta-feira", u"sexta-feira",   u"sábado"};
const char16_t* const ShortMonthNames[12] = {u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                             u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const char16_t* const LongMonthNames[12] = {u"janeiro", u"fevereiro", u"março",    u"abril",
                                            u"maio",    u"junho",     u"julho",    u"agosto",
                                            u"setembro", u"outubro",  u"novembro", u"dezembro"};
// The fixed formats that ddddd, dddddd, t, tt and c expand into.
constexpr char16_t ShortDateFormat[] = u"dd/mm/yyyy";
constexpr char16_t LongDateFormat[] = u"dddd, d' de 'mmmm' de 'yyyy";
constexpr char16_t ShortTimeFormat[] = u"hh:nn";
constexpr char16_t LongTimeFormat[] = u"hh:nn:ss";

// Guards fixedNow; while fixedNow is invalid, now() reads the real clock.
QMutex clockMutex;
QDateTime fixedNow;

// The serial split into whole days (counted from 30/12/1899) and milliseconds of the day, as the original
// does it: the time is always the positive fraction, and rounding to the millisecond may carry a day.
struct Split {
    qint64 days = 0;
    qint64 msecs = 0;
};

Split split(TDateTime value)
{
    if (!std::isfinite(value))
        return {};
    // Rounding to whole milliseconds before splitting lets a value just short of midnight carry
    // into the next day instead of showing 23:59:59.999.
    const qint64 total = qint64(std::nearbyint(value * double(MsecsPerDay)));
    Split s;
    // With division toward zero, -1.25 gives total -108000000, days -1 and msecs 21600000 (06:00),
    // so the time stays a positive fraction.
    s.days = total / MsecsPerDay; // toward zero
    s.msecs = (total < 0 ? -total : total) % MsecsPerDay;
    return s;
}

TDateTime join(qint64 days, qint64 msecs)
{
    const double fraction = double(msecs) / double(MsecsPerDay);
    // Inverse of split for negative days: day -1 with 06:00 gives -1.25.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

struct Parts {
    // The defaults describe serial 0, a Saturday; decode overwrites every field.
    int year = 1899, month = 12, day = 30, dayOfWeek = 7; // dayOfWeek 1 = Sunday
    int hour = 0, minute = 0, second = 0, msec = 0;
    bool hasTime = false;
};

Parts decode(TDateTime value)
{
    const Split s = split(value);
    Parts p;
    const QDate d = QDate::fromJulianDay(JulianDayOfZero + s.days);
    d.getDate(&p.year, &p.month, &p.day);
    // QDate numbers Monday 1 to Sunday 7; % 7 + 1 moves Sunday to 1 and Saturday (6) to 7.
    p.dayOfWeek = d.dayOfWeek() % 7 + 1;
    p.hour = int(s.msecs / 3600000);
    p.minute = int(s.msecs / 60000 % 60);
    p.second = int(s.msecs / 1000 % 60);
    p.msec = int(s.msecs % 1000);
    // False only at exact midnight, which is how the c format leaves the time out.
    p.hasTime = s.msecs != 0;
    return p;
}

[[noreturn]] void dateEncodeError()
{
    throw ConvertError(QStringLiteral("Argumento de data inválido"));
}

// Digits are collected in reverse, then left-padded with zeros up to minDigits; a minDigits of 1
// or less adds no padding.
void appendNumber(QString& out, int value, int minDigits)
{
    char16_t buf[12];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < minDigits; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(buf[--n]);
}

bool isLetter(QChar c, char16_t lower)
{
    // Matches the ASCII letter in either case.
    return c.unicode() == lower || c.unicode() == lower - (u'a' - u'A');
}

bool startsWithNoCase(QStringView s, qsizetype at, QStringView what)
{
    // The length check comes first so mid() never reads past the end.
    return s.size() - at >= what.size() && s.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// Whether an am/pm marker follows in the mask, which turns the hours to a 12-hour clock.
bool twelveHourAhead(QStringView mask, qsizetype from)
{
    // Scanning starts at the current hour token and skips quoted literals, so only a marker later
    // in the mask and outside quotes switches to the 12-hour clock.
    QChar quote;
    for (qsizetype i = from; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isLetter(c, u'a') &&
                   (startsWithNoCase(mask, i, u"am/pm") || startsWithNoCase(mask, i, u"a/p") ||
                    startsWithNoCase(mask, i, u"ampm"))) {
            return true;
        }
    }
    return false;
}

void formatInto(QString& out, QStringView mask, const Parts& p, int depth)
{
    // The last letter seen; any other letter in between stops a following m from being read as
    // minutes.
    char16_t lastToken = 0;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = mask[i];
        char16_t token = c.unicode();
        if (token >= u'a' && token <= u'z')
            token = char16_t(token - (u'a' - u'A'));
        if (token >= u'A' && token <= u'Z') {
            // Only the first m after an h becomes minutes, because lastToken then holds N: in
            // "h:m:m" the second m is the month.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        // Repeat count of the same letter, in any case.
        auto countOf = [&](char16_t upper) {
            qsizetype j = i;
            while (j < n && (mask[j].unicode() == upper || mask[j].unicode() == upper + (u'a' - u'A')))
                ++j;
            const int count = int(j - i);
            i = j;
            return count;
        };
        switch (token) {
        case u'Y': {
            const int count = countOf(u'Y');
            // y and yy both give two digits (2024 -> 24); three or more give four.
            if (count <= 2)
                appendNumber(out, p.year % 100, 2);
            else
                appendNumber(out, p.year, 4);
            break;
        }
        case u'M': {
            const int count = countOf(u'M');
            // m prints without padding and mm pads to two; mmm is the short name and any longer
            // run the long name.
            if (count <= 2)
                appendNumber(out, p.month, count);
            else
                out += QStringView(count == 3 ? ShortMonthNames[p.month - 1] : LongMonthNames[p.month - 1]);
            break;
        }
        case u'D': {
            const int count = countOf(u'D');
            if (count <= 2)
                appendNumber(out, p.day, count);
            else if (count == 3)
                out += QStringView(ShortDayNames[p.dayOfWeek - 1]);
            else if (count == 4)
                out += QStringView(LongDayNames[p.dayOfWeek - 1]);
            else if (depth < 2)
                formatInto(out, count == 5 ? QStringView(ShortDateFormat) : QStringView(LongDateFormat), p,
                           depth + 1);
            break;
        }
        case u'H': {
            const bool twelve = twelveHourAhead(mask, i);
            const int count = std::min(countOf(u'H'), 2);
            int hour = p.hour;
            if (twelve) {
                // 0 becomes 12 and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, count);
            break;
        }
        case u'N': {
            // Either n/nn, or m/mm read as minutes right after an hour.
            const char16_t letter = mask[i].toUpper().unicode();
            appendNumber(out, p.minute, std::min(countOf(letter), 2));
            break;
        }
        case u'S':
            appendNumber(out, p.second, std::min(countOf(u'S'), 2));
            break;
        case u'Z':
            // z and zz print the milliseconds without padding; zzz or longer pads to three.
            appendNumber(out, p.msec, countOf(u'Z') <= 2 ? 1 : 3);
            break;
        case u'T': {
            const int count = countOf(u'T');
            if (depth < 2)
                formatInto(out, count == 1 ? QStringView(ShortTimeFormat) : QStringView(LongTimeFormat), p,
                           depth + 1);
            break;
        }
        case u'C':
            // Only one c is used per pass, so "cc" prints the date twice.
            ++i;
            if (depth < 2) {
                formatInto(out, QStringView(ShortDateFormat), p, depth + 1);
                if (p.hasTime) {
                    out += u' ';
                    formatInto(out, QStringView(LongTimeFormat), p, depth + 1);
                }
            }
            break;
        case u'A':
            if (startsWithNoCase(mask, i, u"am/pm")) {
                // am/pm and a/p copy their own letters from the mask, so the case follows the mask
                // ("AM/PM" -> "PM"); ampm always prints upper case.
                out += p.hour < 12 ? mask.mid(i, 2) : mask.mid(i + 3, 2);
                i += 5;
            } else if (startsWithNoCase(mask, i, u"a/p")) {
                out += p.hour < 12 ? mask[i] : mask[i + 2];
                i += 3;
            } else if (startsWithNoCase(mask, i, u"ampm")) {
                out += p.hour < 12 ? u"AM" : u"PM";
                i += 4;
            } else {
                // An a that starts no marker is copied as it is.
                out += c;
                ++i;
            }
            break;
        case u'/':
            out += u'/';
            ++i;
            break;
        case u':':
            out += u':';
            ++i;
            break;
        case u'"':
        case u'\'': {
            // An unclosed quote copies the rest of the mask; i then passes n and the loop ends.
            const qsizetype close = mask.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            break;
        }
        default:
            // Any other character, letters included, is copied as it is.
            out += c;
            ++i;
            break;
        }
    }
}

// ---- Reading texts ---------------------------------------------------------------------------------------

class Scanner {
public:
    explicit Scanner(QStringView s) : m_s(s) {}

    void skipBlanks()
    {
        // Every code unit up to the space counts as a blank, control characters included.
        while (m_pos < m_s.size() && m_s[m_pos].unicode() <= u' ')
            ++m_pos;
    }
    bool atEnd() const { return m_pos >= m_s.size(); }
    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype pos) { m_pos = pos; }

    // Up to `maxDigits` digits after optional blanks; `length` tells how many were read.
    bool number(int& value, int& length, int maxDigits = 4)
    {
        skipBlanks();
        value = 0;
        length = 0;
        while (m_pos < m_s.size() && m_s[m_pos] >= u'0' && m_s[m_pos] <= u'9') {
            // A run longer than maxDigits fails the number outright instead of stopping at the
            // limit.
            if (++length > maxDigits)
                return false;
            value = value * 10 + (m_s[m_pos].unicode() - u'0');
            ++m_pos;
        }
        return length > 0;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(QStringView w)
    {
        skipBlanks();
        // Case-insensitive and with no separator required, so "10:00pm" matches PM.
        if (startsWithNoCase(m_s, m_pos, w)) {
            m_pos += w.size();
            return true;
        }
        return false;
    }

private:
    QStringView m_s;
    qsizetype m_pos = 0;
};

bool scanDate(Scanner& sc, TDateTime& out)
{
    int day = 0, month = 0, year = 0, length = 0, yearLength = 0;
    if (!sc.number(day, length) || !sc.character(u'/') || !sc.number(month, length))
        return false;
    // Two-digit years fall in a window set by the clock, so setFixedNow also fixes how they are
    // read.
    const int currentYear = toQDate(now()).year();
    const qsizetype save = sc.position();
    if (sc.character(u'/')) {
        if (!sc.number(year, yearLength))
            return false;
        // A year typed as "0005" (more than two digits) is kept as year 5.
        if (year <= 99 && yearLength <= 2) {
            // With a current year of 2024, centuryBase is 1974: "74" stays 1974 and "73" becomes
            // 2073.
            const int centuryBase = currentYear - 50;
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
    } else {
        // Puts the position back to the end of the month, undoing the blanks skipped by the failed
        // '/' test.
        sc.setPosition(save);
        year = currentYear;
    }
    // tryEncodeDate checks the month range and the day against the month length, so 31/04 fails.
    return tryEncodeDate(year, month, day, out);
}

bool scanTime(Scanner& sc, TDateTime& out)
{
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!sc.number(hour, length, 2) || !sc.character(u':') || !sc.number(minute, length, 2))
        return false;
    if (sc.character(u':')) {
        if (!sc.number(second, length, 2))
            return false;
        // The digits after the point are read as milliseconds as written: ".5" gives 5 ms, not
        // 500.
        if (sc.character(u'.') && !sc.number(msec, length, 3))
            return false;
    }
    const qsizetype save = sc.position();
    if (sc.word(u"AM")) {
        // With a marker, hour 0 or above 12 is rejected; 12 AM becomes 0 and 12 PM stays 12.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
    } else if (sc.word(u"PM")) {
        if (hour == 0 || hour > 12)
            return false;
        if (hour < 12)
            hour += 12;
    } else {
        sc.setPosition(save);
    }
    // The range is checked here so encodeTime below never throws.
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    out = encodeTime(hour, minute, second, msec);
    return true;
}

bool finished(Scanner& sc)
{
    sc.skipBlanks();
    return sc.atEnd();
}

} // namespace

// ---- Building and taking apart -----------------------------------------------------------------------------

bool isLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returning 0 for a bad month makes any day fail the check in tryEncodeDate.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool tryEncodeDate(int year, int month, int day, TDateTime& out)
{
    // On failure out is left untouched.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    out = double(QDate(year, month, day).toJulianDay() - JulianDayOfZero);
    return true;
}

TDateTime encodeDate(int year, int month, int day)
{
    TDateTime out = 0;
    if (!tryEncodeDate(year, month, day, out))
        dateEncodeError();
    return out;
}

TDateTime encodeTime(int hour, int min, int sec, int msec)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw ConvertError(QStringLiteral("Argumento de hora inválido"));
    // Computed in int: the largest value, 86399999, fits, and the result lies in [0, 1).
    return double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(MsecsPerDay);
}

void decodeDate(TDateTime value, int& year, int& month, int& day)
{
    const Parts p = decode(value);
    year = p.year;
    month = p.month;
    day = p.day;
}

void decodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    const Parts p = decode(value);
    hour = p.hour;
    min = p.minute;
    sec = p.second;
    msec = p.msec;
}

TDateTime dateOf(TDateTime value)
{
    // Days are cut toward zero, so dateOf(-1.25) is -1, which is 29/12/1899 at midnight.
    return double(split(value).days);
}

TDateTime timeOf(TDateTime value)
{
    // Always non-negative, even for negative serials.
    return double(split(value).msecs) / double(MsecsPerDay);
}

int yearOf(TDateTime value)
{
    return decode(value).year;
}

int monthOf(TDateTime value)
{
    return decode(value).month;
}

int dayOf(TDateTime value)
{
    return decode(value).day;
}

int dayOfWeek(TDateTime value)
{
    return decode(value).dayOfWeek;
}

// ---- Qt types ------------------------------------------------------------------------------------------------

TDateTime fromQDate(const QDate& date)
{
    return date.isValid() ? double(date.toJulianDay() - JulianDayOfZero) : 0.0;
}

TDateTime fromQTime(const QTime& time)
{
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MsecsPerDay) : 0.0;
}

TDateTime fromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    // Takes the QDateTime's own date and time fields; no time zone conversion is done here.
    return join(dateTime.date().toJulianDay() - JulianDayOfZero, dateTime.time().msecsSinceStartOfDay());
}

QDate toQDate(TDateTime value)
{
    return QDate::fromJulianDay(JulianDayOfZero + split(value).days);
}

QTime toQTime(TDateTime value)
{
    return QTime::fromMSecsSinceStartOfDay(int(split(value).msecs));
}

QDateTime toQDateTime(TDateTime value)
{
    const Split s = split(value);
    const QDate day = QDate::fromJulianDay(JulianDayOfZero + s.days);
    const QDateTime moment(day, QTime::fromMSecsSinceStartOfDay(int(s.msecs)));
    // A time the local zone skips (Brazil's summer time began at midnight) is no moment at all, and printed as
    // 30/12/1899: it is taken as that long after the day's first moment.
    if (moment.isValid() || !day.isValid())
        return moment;
    return day.startOfDay().addMSecs(s.msecs);
}

// ---- Clock ---------------------------------------------------------------------------------------------------

TDateTime now()
{
    {
        // The lock covers only the check of fixedNow; the real clock is read after it is released.
        QMutexLocker lock(&clockMutex);
        if (fixedNow.isValid())
            return fromQDateTime(fixedNow);
    }
    return fromQDateTime(QDateTime::currentDateTime());
}

TDateTime date()
{
    return dateOf(now());
}

TDateTime time()
{
    return timeOf(now());
}

void setFixedNow(const QDateTime& fixed)
{
    QMutexLocker lock(&clockMutex);
    fixedNow = fixed;
}

// ---- Arithmetic ----------------------------------------------------------------------------------------------

TDateTime incDay(TDateTime value, int days)
{
    // Works on the raw serial, so the time of day is kept: -1.25 + 1 = -0.25, which splits as
    // 30/12/1899 06:00.
    return value + days;
}

TDateTime incMonth(TDateTime value, int months)
{
    const Split s = split(value);
    const QDate d = QDate::fromJulianDay(JulianDayOfZero + s.days);
    // Counts months from year 0: 31/01/2024 + 1 gives year 2024, month 2 and day min(31, 29) = 29.
    int total = d.year() * 12 + (d.month() - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    const int day = std::min(d.day(), daysInMonth(year, month));
    // encodeDate throws when the resulting year leaves 1..9999; the time of day is reattached by
    // join.
    return join(qint64(encodeDate(year, month, day)), s.msecs);
}

TDateTime incYear(TDateTime value, int years)
{
    // 29/02/2024 + 1 year clips to 28/02/2025.
    return incMonth(value, years * 12);
}

int daysBetween(TDateTime a, TDateTime b)
{
    const Split sa = split(a);
    const Split sb = split(b);
    // Turns each split back into signed milliseconds, subtracting the time for negative days, as
    // join does.
    auto msOf = [](const Split& s) { return s.days * MsecsPerDay + (s.days < 0 ? -s.msecs : s.msecs); };
    const qint64 diff = msOf(sa) - msOf(sb);
    // Cut toward zero: 2.75 and 1.5 are 1.25 days apart, which gives 1.
    return int((diff < 0 ? -diff : diff) / MsecsPerDay);
}

// ---- Texts -----------------------------------------------------------------------------------------------------

QString dateToStr(TDateTime value)
{
    const Parts p = decode(value);
    QString out;
    out.reserve(10);
    // Fixed padding: years before 1000 are padded to four digits (0005).
    appendNumber(out, p.day, 2);
    out += u'/';
    appendNumber(out, p.month, 2);
    out += u'/';
    appendNumber(out, p.year, 4);
    return out;
}

QString timeToStr(TDateTime value)
{
    const Parts p = decode(value);
    QString out;
    out.reserve(8);
    appendNumber(out, p.hour, 2);
    out += u':';
    appendNumber(out, p.minute, 2);
    out += u':';
    appendNumber(out, p.second, 2);
    return out;
}

QString dateTimeToStr(TDateTime value)
{
    return formatDateTime(QStringLiteral("c"), value);
}

QString formatDateTime(const QString& mask, TDateTime value)
{
    const Parts p = decode(value);
    QString out;
    out.reserve(mask.size() + 8);
    // An empty mask is formatted as "c".
    formatInto(out, mask.isEmpty() ? QStringView(u"c") : QStringView(mask), p, 0);
    return out;
}

QString formatDateTime(const QString& mask, const QDateTime& value)
{
    return formatDateTime(mask, fromQDateTime(value));
}

bool tryStrToDate(const QString& text, TDateTime& out)
{
    Scanner sc(text);
    TDateTime d = 0;
    if (!scanDate(sc, d) || !finished(sc))
        return false;
    // out is written only when the whole text parsed.
    out = d;
    return true;
}

bool tryStrToTime(const QString& text, TDateTime& out)
{
    Scanner sc(text);
    TDateTime t = 0;
    if (!scanTime(sc, t) || !finished(sc))
        return false;
    out = t;
    return true;
}

bool tryStrToDateTime(const QString& text, TDateTime& out)
{
    Scanner sc(text);
    TDateTime d = 0;
    TDateTime t = 0;
    if (scanDate(sc, d)) {
        if (finished(sc)) {
            out = d;
            return true;
        }
        if (scanTime(sc, t) && finished(sc)) {
            // The time is subtracted for a negative date, following the serial's rule of a
            // positive time fraction.
            out = d < 0 ? d - t : d + t;
            return true;
        }
        // A date followed by anything that is not a time fails without trying the text as a time
        // alone.
        return false;
    }
    // The text is read again from the start because the failed date scan may have moved the
    // scanner.
    return tryStrToTime(text, out);
}

TDateTime strToDate(const QString& text)
{
    TDateTime out = 0;
    if (!tryStrToDate(text, out))
        throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return out;
}

TDateTime strToTime(const QString& text)
{
    TDateTime out = 0;
    if (!tryStrToTime(text, out))
        throw ConvertError(QStringLiteral("'%1' não é uma hora válida").arg(text));
    return out;
}

TDateTime strToDateTime(const QString& text)
{
    TDateTime out = 0;
    if (!tryStrToDateTime(text, out))
        throw ConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(text));
    return out;
}

TDateTime strToDateDef(const QString& text, TDateTime fallback)
{
    TDateTime out = 0;
    // Any text that fails to parse, empty ones included, gives the fallback.
    return tryStrToDate(text, out) ? out : fallback;
}

} // namespace rtl
