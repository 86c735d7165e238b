/*
 * Converts numbers and money to and from text using the Brazilian convention of a decimal comma
 * and a thousands dot, working on DecimalDigits instead of binary arithmetic. Doubles enter
 * through decimalFromDouble at 15 significant digits, and money enters through decimalFromScaled
 * at scale 4. Every formatter then rounds the digits once and writes them as general, exponent or
 * fixed text, through a mask, or through a Format() string. Parsing runs the other way:
 * parseInteger and parseDecimal read the text, and the digits then become a double or a scaled
 * money value. A failure shows up as false from the try functions, as the fallback from the Def
 * functions, or as a ConvertError with a Portuguese message.
 */
#include "platform/rtl/Numbers.h"

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rtl {

using detail::DecimalDigits;

namespace {

constexpr char DecimalSeparator = ',';
constexpr char ThousandSeparator = '.';
// The trailing space is part of the symbol, so money reads "R$ 1.234,50" and a negative amount
// reads "-R$ 1.234,50".
constexpr const char* CurrencySymbol = "R$ ";

// Every text built here is ASCII digits, signs, letters and separators, so Latin-1 maps each byte
// to the same character.
QString fromAscii(const std::string& s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Writes the magnitude zero-padded to minDigits, with the sign placed before the padding: value -5
// with minDigits 3 gives "-005".
void appendInt(std::string& out, int value, int minDigits)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    const int n = int(res.ptr - buf);
    if (value < 0)
        out += '-';
    for (int i = n; i < minDigits; ++i)
        out += '0';
    out.append(buf, size_t(n));
}

// Returns true once "NAN", "INF" or "-INF" is written, so the caller stops there; NaN ignores the
// sign.
bool appendSpecial(std::string& out, const DecimalDigits& d)
{
    if (d.nan) {
        out += "NAN";
        return true;
    }
    if (d.infinite) {
        out += d.negative ? "-INF" : "INF";
        return true;
    }
    return false;
}

// Shortest general text: fixed notation unless the integer part has more than `precision` digits or the value
// is below 0,0001.
void appendGeneral(std::string& out, const DecimalDigits& d, int precision, int exponentDigits, char separator)
{
    if (appendSpecial(out, d))
        return;
    if (d.isZero()) {
        out += '0';
        return;
    }
    if (d.negative)
        out += '-';
    // The text is scientific when the integer part needs more than `precision` digits or the value
    // is below 0,0001. With precision 15, 1,5e20 (exponent 21) gives "1,5E20" and 0,00001
    // (exponent -4) gives "1E-5", while 0,0001 (exponent -3) stays fixed. The printed exponent is
    // one less than d.exponent because d keeps the point before its first digit.
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits[0];
        if (d.count > 1) {
            out += separator;
            out.append(d.digits + 1, size_t(d.count - 1));
        }
        out += 'E';
        appendInt(out, d.exponent - 1, exponentDigits);
        return;
    }
    // Below 1 the text is "0," followed by -exponent zeros: 0,05 is digits "5" with exponent -1,
    // which gives "0,05".
    if (d.exponent <= 0) {
        out += '0';
        out += separator;
        out.append(size_t(-d.exponent), '0');
        out.append(d.digits, size_t(d.count));
        return;
    }
    // at() supplies zeros when the integer part is longer than the held digits; 1200 is digits
    // "12" with exponent 4.
    for (int i = 0; i < d.exponent; ++i)
        out += d.at(i);
    if (d.count > d.exponent) {
        out += separator;
        out.append(d.digits + d.exponent, size_t(d.count - d.exponent));
    }
}

// Integer part with optional thousands dots, then `decimals` decimals; the digits are already rounded.
void appendFixedBody(std::string& out, const DecimalDigits& d, int decimals, bool thousands)
{
    const int n = d.integerDigits();
    if (n == 0) {
        out += '0';
    } else {
        for (int i = 0; i < n; ++i) {
            // A dot goes before each digit that starts a group of three counted from the right.
            // For seven digits that is before positions 1 and 4, which gives 1.234.567.
            if (thousands && i > 0 && (n - i) % 3 == 0)
                out += ThousandSeparator;
            out += d.at(i);
        }
    }
    // Decimal j is the digit at position exponent + j. For values below 1 the negative positions
    // read as '0', so 0,05 at two decimals gives "0,05", and missing trailing digits pad with
    // zeros.
    if (decimals > 0) {
        out += DecimalSeparator;
        for (int j = 0; j < decimals; ++j)
            out += d.at(d.exponent + j);
    }
}

void appendFixedFormat(std::string& out, const DecimalDigits& d, FloatFormat format, int decimals)
{
    // Currency puts the sign before the symbol. Number and Currency group thousands; Fixed does
    // not.
    if (format == FloatFormat::Currency) {
        if (d.negative)
            out += '-';
        out += CurrencySymbol;
    } else if (d.negative) {
        out += '-';
    }
    appendFixedBody(out, d, decimals, format != FloatFormat::Fixed);
}

void appendExponentFormat(std::string& out, const DecimalDigits& d, int precision, int exponentDigits)
{
    if (appendSpecial(out, d))
        return;
    if (d.negative)
        out += '-';
    // Exactly `precision` mantissa digits are written, padded with zeros, and the exponent always
    // carries a sign. 1234,5 at precision 4 with 2 exponent digits rounds to 1235 and gives
    // "1,235E+03"; zero gives "0,000E+00".
    out += d.at(0);
    if (precision > 1) {
        out += DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            out += d.at(i);
    }
    out += 'E';
    const int exponent = d.isZero() ? 0 : d.exponent - 1;
    out += exponent < 0 ? '-' : '+';
    appendInt(out, exponent < 0 ? -exponent : exponent, exponentDigits);
}

// FloatToStrF on decimal digits; `significantLimit` caps `precision` (15 for doubles, 19 for money).
std::string floatTextF(DecimalDigits d, FloatFormat format, int precision, int digits, int significantLimit)
{
    std::string out;
    // General and Exponent round to significant digits and write at once. The three fixed formats
    // fall through to the shared decimal rounding below.
    precision = qBound(1, precision, significantLimit);
    switch (format) {
    case FloatFormat::General:
        detail::roundSignificantHalfUp(d, precision);
        appendGeneral(out, d, precision, qBound(0, digits, 4), DecimalSeparator);
        return out;
    case FloatFormat::Exponent:
        detail::roundSignificantHalfUp(d, precision);
        appendExponentFormat(out, d, precision, qBound(0, digits, 4));
        return out;
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency:
        break;
    }
    if (appendSpecial(out, d))
        return out;
    // At precision 15, 123456,789 with 2 decimals has exponent 6, and 6 + 2 does not exceed 15, so
    // it rounds to 123456,79. 1e20 has exponent 21, so it is rounded to 15 significant digits
    // instead.
    digits = qBound(0, digits, 18);
    // One rounding: at the decimals asked, or earlier when that would exceed the significant digits.
    if (d.exponent + digits > precision)
        detail::roundSignificantHalfUp(d, precision);
    else
        detail::roundDecimalsHalfUp(d, digits);
    // An integer part longer than the significant digits is not written in fixed form; it falls
    // back to the general text, which is scientific for such values.
    if (d.exponent > precision) {
        appendGeneral(out, d, precision, 0, DecimalSeparator);
        return out;
    }
    appendFixedFormat(out, d, format, digits);
    return out;
}

// ---- Masks -------------------------------------------------------------------------------------------------

bool isQuote(QChar c)
{
    // Both quote kinds delimit literal text in a mask.
    return c == u'"' || c == u'\'';
}

// The up to three sections of a mask, split at ';' outside quotes.
int splitSections(QStringView mask, QStringView sections[3])
{
    // Scanning stops after the second ';', so any further ';' belongs to the third section. A
    // quote left open runs to the end of the mask. "#,##0;(#,##0);zero" gives three sections.
    int count = 0;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections[count++] = mask.mid(start, i - start);
            start = i + 1;
            if (count == 2)
                break;
        }
    }
    sections[count++] = mask.mid(start);
    return count;
}

// These are the placeholder counts of one mask section, used both to round the value and to lay
// out its digits. For "#,##0.00#" they are 4 integer placeholders, firstIntZero 3, 3 decimal
// placeholders, forcedDecimals 2, with thousands on.
struct MaskShape {
    int intPlaceholders = 0;
    int firstIntZero = -1; // index among the integer placeholders of the first '0'
    int decPlaceholders = 0;
    int forcedDecimals = 0; // decimal placeholders up to the last '0'
    bool thousands = false;
    bool scientific = false;
};

// An E or e counts as an exponent only when a sign follows it, so an E alone stays literal text.
bool isExponentAt(QStringView s, qsizetype i)
{
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

MaskShape analyse(QStringView section)
{
    // Quoted text is skipped up to its closing quote. A comma turns grouping on only when it comes
    // before the point. Scanning ends at the exponent, so the zeros after it count as exponent
    // digits and not as placeholders.
    MaskShape shape;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype close = section.indexOf(c, i + 1);
            i = close < 0 ? section.size() : close;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++shape.decPlaceholders;
                if (c == u'0')
                    shape.forcedDecimals = shape.decPlaceholders;
            } else {
                if (c == u'0' && shape.firstIntZero < 0)
                    shape.firstIntZero = shape.intPlaceholders;
                ++shape.intPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                shape.thousands = true;
        } else if (isExponentAt(section, i)) {
            shape.scientific = true;
            break;
        }
    }
    return shape;
}

// Lays out one section. The constructor precomputes the integer and decimal digit strings; write()
// then walks the section again, putting those digits in place of the placeholders and copying
// everything else. The digits passed in must already be rounded for the shape and unsigned; the
// sign arrives as `minus` and is written first.
class MaskWriter {
public:
    MaskWriter(QStringView section, const MaskShape& shape, const DecimalDigits& d, bool minus)
        : m_section(section), m_shape(shape), m_d(d)
    {
        m_out.reserve(section.size() + 16);
        if (minus)
            m_out += u'-';
        if (shape.scientific)
            prepareScientific();
        else
            prepareFixed();
    }

    QString write()
    {
        bool afterPoint = false;
        int intIndex = 0;
        int decIndex = 0;
        for (qsizetype i = 0; i < m_section.size(); ++i) {
            const QChar c = m_section[i];
            if (isQuote(c)) {
                const qsizetype close = m_section.indexOf(c, i + 1);
                const qsizetype end = close < 0 ? m_section.size() : close;
                m_out += m_section.mid(i + 1, end - i - 1);
                i = end;
            } else if (c == u'0' || c == u'#') {
                if (afterPoint) {
                    // Decimal placeholders past m_decLen print nothing, so trailing '#'
                    // placeholders drop their zeros.
                    if (decIndex < m_decLen)
                        m_out += QLatin1Char(m_decDigits[decIndex]);
                    ++decIndex;
                } else {
                    writeIntegerPlaceholder(intIndex++);
                }
            } else if (c == u'.') {
                if (!afterPoint) {
                    afterPoint = true;
                    // A mask with no integer placeholders still shows the whole integer part when
                    // it reaches the point: ".00" with 12,5 gives "12,50". The comma appears only
                    // if some decimal digit will be written, and any later point is ignored.
                    if (m_shape.intPlaceholders == 0)
                        writeIntegerDigits(0, m_intLen);
                    if (m_decLen > 0)
                        m_out += QLatin1Char(DecimalSeparator);
                }
            } else if (c == u',') {
                // Only switches thousands separators on.
            } else if (m_shape.scientific && isExponentAt(m_section, i)) {
                i = writeExponent(i);
            } else {
                // Any other character, including spaces and brackets, is copied as it stands.
                m_out += c;
            }
        }
        return m_out;
    }

private:
    void prepareFixed()
    {
        const int n = m_d.integerDigits();
        // minInt counts the placeholders from the first integer '0' to the point; these digits
        // show even when zero. "#,##0" with 0,5 has no integer digits but minInt 1, so it shows
        // "0". Shorter integer parts are left-padded with zeros up to minInt.
        const int minInt = m_shape.firstIntZero >= 0 ? m_shape.intPlaceholders - m_shape.firstIntZero : 0;
        m_intLen = std::max(n, minInt);
        m_intDigits.resize(size_t(m_intLen));
        for (int k = 0; k < m_intLen; ++k)
            m_intDigits[size_t(k)] = k < m_intLen - n ? '0' : m_d.at(k - (m_intLen - n));
        fillDecimals(m_d.exponent);
    }

    void prepareScientific()
    {
        // The p integer placeholders take the first p significant digits, and the exponent takes
        // the rest. "0.00E+00" with 1234,5 rounds to digits "123" with exponent 4, so the integer
        // part is "1", the exponent 3 and the decimals "23", giving "1,23E+03".
        const int p = m_shape.intPlaceholders;
        // Zero writes minInt zeros with exponent 0. When the mask forces no decimals it writes at
        // least one zero.
        if (m_d.isZero()) {
            const int minInt = m_shape.firstIntZero >= 0 ? p - m_shape.firstIntZero : 0;
            m_intLen = std::max(minInt, m_shape.forcedDecimals > 0 ? minInt : 1);
            m_intDigits.assign(size_t(m_intLen), '0');
            m_exponent = 0;
            fillDecimals(0);
            return;
        }
        m_intLen = p;
        m_intDigits.resize(size_t(p));
        for (int k = 0; k < p; ++k)
            m_intDigits[size_t(k)] = m_d.at(k);
        m_exponent = m_d.exponent - p;
        fillDecimals(p);
    }

    // Decimal digit j is the digit at position base + j of the significant digits.
    void fillDecimals(int base)
    {
        m_decDigits.resize(size_t(m_shape.decPlaceholders));
        // m_decLen starts at the forced count and grows to the last nonzero digit among the
        // placeholders: "0.0#" with 1,5 shows "1,5", and with 1,25 shows "1,25".
        m_decLen = m_shape.forcedDecimals;
        for (int j = 0; j < m_shape.decPlaceholders; ++j) {
            m_decDigits[size_t(j)] = m_d.isZero() ? '0' : m_d.at(base + j);
            if (m_decDigits[size_t(j)] != '0' && j + 1 > m_decLen)
                m_decLen = j + 1;
        }
    }

    void writeIntegerDigits(int from, int to)
    {
        for (int k = from; k < to; ++k) {
            if (k < 0)
                continue;
            // Grouping counts from the right end of the full integer string and never applies in
            // scientific masks.
            if (m_shape.thousands && !m_shape.scientific && k > 0 && (m_intLen - k) % 3 == 0)
                m_out += QLatin1Char(ThousandSeparator);
            m_out += QLatin1Char(m_intDigits[size_t(k)]);
        }
    }

    // Placeholders take the last digits; the first one also takes every digit beyond them.
    void writeIntegerPlaceholder(int index)
    {
        // With "###0" and 5, intLen is 1, so the first three placeholders map to negative
        // positions and print nothing, and the last prints "5". With "#,##0" and 1234567, the
        // first placeholder writes "1.234" and the others write "5", "6" and "7".
        const int k = m_intLen - m_shape.intPlaceholders + index;
        if (index == 0)
            writeIntegerDigits(0, k + 1);
        else
            writeIntegerDigits(k, k + 1);
    }

    // Writes the E in the mask's own case, '-' for a negative exponent and '+' only for "E+". The
    // zeros after the sign set the minimum number of exponent digits, capped at 4. Returns the
    // index of the last character used, since write()'s loop steps past it.
    qsizetype writeExponent(qsizetype i)
    {
        m_out += m_section[i];
        const bool alwaysSign = m_section[i + 1] == u'+';
        if (m_exponent < 0)
            m_out += u'-';
        else if (alwaysSign)
            m_out += u'+';
        i += 2;
        int zeros = 0;
        while (i < m_section.size() && m_section[i] == u'0') {
            ++zeros;
            ++i;
        }
        std::string digits;
        appendInt(digits, m_exponent < 0 ? -m_exponent : m_exponent, std::min(zeros, 4));
        m_out += QLatin1StringView(digits.data(), qsizetype(digits.size()));
        return i - 1;
    }

    QStringView m_section;
    MaskShape m_shape;
    DecimalDigits m_d;
    QString m_out;
    std::string m_intDigits;
    std::string m_decDigits;
    int m_intLen = 0;
    int m_decLen = 0;
    int m_exponent = 0;
};

DecimalDigits roundedForMask(DecimalDigits d, const MaskShape& shape)
{
    // Scientific masks keep as many significant digits as there are placeholders, at least one.
    // Fixed masks round at the count of decimal placeholders, '#' included, with halves away from
    // zero.
    if (shape.scientific)
        detail::roundSignificantHalfUp(d, std::max(1, shape.intPlaceholders + shape.decPlaceholders));
    else
        detail::roundDecimalsHalfUp(d, shape.decPlaceholders);
    return d;
}

QString formatMask(QStringView mask, const DecimalDigits& value)
{
    QStringView sections[3];
    const int count = splitSections(mask, sections);
    // NaN and infinities ignore the mask and print as in the fixed formats.
    if (value.isSpecial()) {
        std::string out;
        appendSpecial(out, value);
        return fromAscii(out);
    }
    // The second section serves negatives only when it is present and non-empty. Its own text
    // carries any sign, so `minus` is written only for the first section.
    int index = value.negative && count > 1 && !sections[1].isEmpty() ? 1 : 0;
    MaskShape shape = analyse(sections[index]);
    DecimalDigits d = roundedForMask(value, shape);
    // The third section is chosen when the value is zero after rounding for the chosen section.
    // -0,004 with "0.00;(0.00);zero" prints "zero". The digits reset to a plain unsigned zero.
    if (d.isZero() && count > 2 && !sections[2].isEmpty()) {
        index = 2;
        shape = analyse(sections[2]);
        d = DecimalDigits();
    }
    const bool minus = index == 0 && d.negative;
    d.negative = false;
    return MaskWriter(sections[index], shape, d, minus).write();
}

// ---- Format() ----------------------------------------------------------------------------------------------

[[noreturn]] void invalidFormat(const QString& fmt)
{
    throw ConvertError(QStringLiteral("Formato '%1' inválido ou incompatível com o argumento").arg(fmt));
}

[[noreturn]] void missingArgument(const QString& fmt)
{
    throw ConvertError(QStringLiteral("Nenhum argumento para o formato '%1'").arg(fmt));
}

DecimalDigits argDigits(const FormatArg& arg, const QString& fmt)
{
    // Only Float and Money arguments have digits; every other kind is a format error.
    switch (arg.kind()) {
    case FormatArg::Kind::Float:
        return detail::decimalFromDouble(arg.toFloat());
    case FormatArg::Kind::Money:
        return detail::decimalFromScaled(arg.toMoney().raw(), 4);
    default:
        invalidFormat(fmt);
    }
}

void pad(QString& out, const QString& text, int width, bool left)
{
    // Pads with spaces up to width: on the right when left-justified and on the left otherwise.
    // Longer texts are not cut.
    const qsizetype fill = width - text.size();
    if (fill > 0 && !left)
        out.append(QString(fill, u' '));
    out += text;
    if (fill > 0 && left)
        out.append(QString(fill, u' '));
}

// ---- Text to number ----------------------------------------------------------------------------------------

// Integers as Val reads them. False on any other character or out of [min, max] (hexadecimal may use the full
// unsigned width, read back as two's complement).
bool parseInteger(QStringView s, qint64 min, qint64 max, quint64 hexMax, qint64& out)
{
    qsizetype i = 0;
    // Only spaces are skipped, and only before the sign. Trailing blanks, or a space after the
    // sign, fail at the digit loop.
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    // "$1F", "x1F" and "0x1F" all read as hexadecimal, and "-$10" is -16.
    if (i < s.size() && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < s.size() && (s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;
    quint64 value = 0;
    // For negatives the decimal limit is the magnitude of min, 2147483648 for int, so the most
    // negative value parses.
    const quint64 limit = hex ? hexMax : (negative ? quint64(0) - quint64(min) : quint64(max));
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        const unsigned base = hex ? 16 : 10;
        // value * base + digit exceeds limit exactly when value > (limit - digit) / base in
        // integer division, so an overflowing digit is rejected before value can wrap.
        if (value > (limit - digit) / base)
            return false;
        value = value * base + digit;
    }
    if (hex) {
        // Bits as written: $FFFFFFFF is -1 for a 32-bit integer.
        qint64 v = max == std::numeric_limits<int>::max() ? qint64(qint32(quint32(value))) : qint64(value);
        out = negative ? -v : v;
        return true;
    }
    // The negation is done in unsigned arithmetic, so the magnitude of min converts back without
    // signed overflow.
    out = negative ? qint64(quint64(0) - value) : qint64(value);
    return true;
}

// Floating texts with the decimal comma. Fills the decimal digits exactly (up to 40 significant digits kept;
// beyond that, digits only matter for rounding, which the double conversion does anyway).
bool parseDecimal(QStringView s, DecimalDigits& d)
{
    d = DecimalDigits();
    qsizetype i = 0;
    qsizetype end = s.size();
    // Blanks are trimmed on both sides here, unlike integers.
    while (i < end && isBlank(s[i]))
        ++i;
    while (end > i && isBlank(s[end - 1]))
        --end;
    if (i < end && (s[i] == u'-' || s[i] == u'+')) {
        d.negative = s[i] == u'-';
        ++i;
    }
    int digitsSeen = 0;
    // pointShift ends as the exponent of 0.d1 d2 ...: each significant digit before the comma adds
    // one, and each leading zero after the comma subtracts one. "0,05" keeps "5" with pointShift
    // -1; "120,5" keeps "1205" with 3.
    int pointShift = 0; // digits before the point
    bool point = false;
    bool leading = true;
    bool sticky = false; // a nonzero digit dropped past the capacity
    for (; i < end; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ++digitsSeen;
            // Leading zeros before the comma change nothing, so "007" reads as 7.
            if (leading && c == u'0') {
                if (point)
                    --pointShift;
                continue;
            }
            leading = false;
            // Only Capacity - 1 digits are kept, leaving the last slot for a '1' that stands for
            // dropped nonzero digits. A tail such as 5000...1 is therefore not taken for an exact
            // half. Digits dropped before the comma still move the point.
            if (d.count < DecimalDigits::Capacity - 1)
                d.digits[d.count++] = char(c);
            else if (c != u'0')
                sticky = true;
            if (!point)
                ++pointShift;
        } else if (c == u',' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A text with no digits, such as "," or "-e5", fails; "5," and ",5" both pass.
    if (digitsSeen == 0)
        return false;
    // Anything after the digits must be an exponent: e or E, an optional sign and at least one
    // digit. "1,5e3" is 1500.
    if (i < end) {
        if (s[i] != u'e' && s[i] != u'E')
            return false;
        ++i;
        bool expNegative = false;
        if (i < end && (s[i] == u'-' || s[i] == u'+')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        if (i >= end)
            return false;
        int exp = 0;
        for (; i < end; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            // The exponent stops growing once it passes 100000, far beyond the range of a double,
            // so int cannot overflow and the result still overflows or underflows as it should.
            if (exp < 100000)
                exp = exp * 10 + (c - u'0');
        }
        pointShift += expNegative ? -exp : exp;
    }
    if (sticky)
        d.digits[d.count++] = '1';
    d.exponent = pointShift;
    // Trailing zeros are stripped to keep the DecimalDigits rule. An all-zero text becomes zero
    // with exponent 0 and no sign, so "-0" reads as plain zero.
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0) {
        d.exponent = 0;
        d.negative = false;
    }
    return true;
}

QString invalidIntegerMessage(const QString& text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

QString invalidFloatMessage(const QString& text)
{
    return QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text);
}

bool decimalToFiniteDouble(const DecimalDigits& d, double& out)
{
    // Exponents beyond 400 either way are settled without converting: too large fails and too
    // small becomes 0. isfinite then rejects conversions that overflow.
    if (!d.isZero() && d.exponent > 400)
        return false;
    out = d.isZero() || d.exponent < -400 ? 0.0 : detail::decimalToDouble(d);
    return std::isfinite(out);
}

[[noreturn]] void invalidOperation()
{
    throw ConvertError(QStringLiteral("Operação de ponto flutuante inválida"));
}

qint64 checkedInteger(double value)
{
    // 2^63 is the first double outside the range.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        invalidOperation();
    return qint64(value);
}

} // namespace

// ---- Number to text -------------------------------------------------------------------------------------------

QString floatToStr(double value)
{
    std::string out;
    // The text has 15 significant digits and stays fixed up to 15 integer digits.
    appendGeneral(out, detail::decimalFromDouble(value, 15), 15, 0, DecimalSeparator);
    return fromAscii(out);
}

QString floatToStr(double value, QChar decimalSeparator, int precision)
{
    precision = qBound(1, precision, 17);
    std::string out;
    appendGeneral(out, detail::decimalFromDouble(value, precision), precision, 0,
                  char(decimalSeparator.toLatin1()));
    return fromAscii(out);
}

QString currToStr(Currency value)
{
    std::string out;
    // Precision 19 keeps every money digit. At scale 4 a qint64 has at most 15 integer digits, and
    // its smallest nonzero size, 0,0001, has exponent -3, so money always prints in fixed
    // notation; raw 12345 prints "1,2345".
    appendGeneral(out, detail::decimalFromScaled(value.raw(), 4), 19, 0, DecimalSeparator);
    return fromAscii(out);
}

QString intToStr(qint64 value)
{
    return QString::number(value);
}

QString intToHex(quint64 value, int digits)
{
    // The hex text is upper case and zero-padded to at least `digits`; wider values are not cut.
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString floatToStrF(double value, FloatFormat format, int precision, int digits)
{
    return fromAscii(floatTextF(detail::decimalFromDouble(value), format, precision, digits, 15));
}

QString formatFloat(const QString& mask, double value)
{
    // An empty mask falls back to the general text.
    if (mask.isEmpty())
        return floatToStr(value);
    return formatMask(mask, detail::decimalFromDouble(value));
}

QString formatCurr(const QString& mask, Currency value)
{
    if (mask.isEmpty())
        return currToStr(value);
    return formatMask(mask, detail::decimalFromScaled(value.raw(), 4));
}

QString formatNumber(double value, int decimals)
{
    // The significant limit is 15 for doubles and 19 for money, so the rounding point follows the
    // argument type.
    return fromAscii(floatTextF(detail::decimalFromDouble(value), FloatFormat::Number, 15, decimals, 15));
}

QString formatNumber(Currency value, int decimals)
{
    return fromAscii(
        floatTextF(detail::decimalFromScaled(value.raw(), 4), FloatFormat::Number, 19, decimals, 19));
}

QString formatFixed(double value, int decimals)
{
    return fromAscii(floatTextF(detail::decimalFromDouble(value), FloatFormat::Fixed, 15, decimals, 15));
}

QString formatFixed(Currency value, int decimals)
{
    return fromAscii(floatTextF(detail::decimalFromScaled(value.raw(), 4), FloatFormat::Fixed, 19, decimals, 19));
}

QString formatMoney(Currency value, int decimals)
{
    return fromAscii(
        floatTextF(detail::decimalFromScaled(value.raw(), 4), FloatFormat::Currency, 19, decimals, 19));
}

QString formatMoney(double value, int decimals)
{
    return fromAscii(floatTextF(detail::decimalFromDouble(value), FloatFormat::Currency, 15, decimals, 15));
}

static QString formatArgs(const QString& fmt, const FormatArg* first, int argCount);

double FormatArg::toFloat() const
{
    switch (m_kind) {
    case Kind::Int:
        return double(m_int);
    case Kind::Money:
        return m_money.toDouble();
    default:
        return m_float;
    }
}

Currency FormatArg::toMoney() const
{
    // Int counts as whole units and Float goes through fromDouble; other kinds return m_money.
    switch (m_kind) {
    case Kind::Int:
        return Currency::fromUnits(m_int);
    case Kind::Float:
        return Currency::fromDouble(m_float);
    default:
        return m_money;
    }
}

QString format(const QString& fmt, std::initializer_list<FormatArg> args)
{
    return formatArgs(fmt, args.begin(), int(args.size()));
}

QString format(const QString& fmt, const std::vector<FormatArg>& args)
{
    return formatArgs(fmt, args.data(), int(args.size()));
}

static QString formatArgs(const QString& fmt, const FormatArg* first, int argCount)
{
    // Each spec is read as %[index:][-][width][.precision]type, with the type letter in either
    // case. "%%" writes a percent sign, and a '%' at the end of fmt is invalid. `next` is the
    // shared argument cursor: an index sets it, and each later spec or '*' takes the argument
    // after it.
    QString out;
    out.reserve(fmt.size() + 16);
    int next = 0;
    const qsizetype n = fmt.size();
    auto takeArg = [&]() -> const FormatArg& {
        // Throws once the cursor passes the last argument, including after an index that points
        // beyond the list.
        if (next >= argCount)
            missingArgument(fmt);
        return first[next++];
    };
    auto readNumber = [&](qsizetype& i, int& value) -> bool {
        // '*' takes an Int argument as the number. Literal digits saturate at 2^20, so a huge
        // width cannot overflow int. Returns false when no digits were there.
        if (i < n && fmt[i] == u'*') {
            const FormatArg& a = takeArg();
            if (a.kind() != FormatArg::Kind::Int)
                invalidFormat(fmt);
            value = int(a.toInt());
            ++i;
            return true;
        }
        bool any = false;
        value = 0;
        while (i < n && fmt[i] >= u'0' && fmt[i] <= u'9') {
            value = std::min(value * 10 + (fmt[i].unicode() - u'0'), 1 << 20);
            ++i;
            any = true;
        }
        return any;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = fmt[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        ++i;
        if (i >= n)
            invalidFormat(fmt);
        if (fmt[i] == u'%') {
            out += u'%';
            continue;
        }
        // [index:]
        {
            qsizetype j = i;
            int index = 0;
            while (j < n && fmt[j] >= u'0' && fmt[j] <= u'9')
                index = std::min(index * 10 + (fmt[j++].unicode() - u'0'), 1 << 20);
            // The digits count as an index only when a ':' follows. Otherwise i stays put and the
            // same digits are read again as the width, so "%10d" has width 10.
            if (j > i && j < n && fmt[j] == u':') {
                next = index;
                i = j + 1;
            }
        }
        bool left = false;
        if (i < n && fmt[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(i, width);
        int precision = -1;
        if (i < n && fmt[i] == u'.') {
            ++i;
            // A '.' with no digits means precision 0.
            if (!readNumber(i, precision))
                precision = 0;
        }
        if (i >= n)
            invalidFormat(fmt);
        const char16_t type = QChar(fmt[i]).toLower().unicode();
        const FormatArg& arg = takeArg();
        QString text;
        switch (type) {
        case u'd':
        case u'u': {
            if (arg.kind() != FormatArg::Kind::Int)
                invalidFormat(fmt);
            qint64 v = arg.toInt();
            // 'u' shows negatives as 32-bit unsigned, so -1 prints 4294967295. Precision is a
            // minimum digit count padded after the sign: "%.4d" with -42 gives "-0042".
            if (type == u'u' && v < 0)
                v = qint64(quint32(v));
            QString digits = QString::number(v < 0 ? -v : v);
            if (precision > digits.size())
                digits = digits.rightJustified(precision, u'0');
            text = v < 0 ? u'-' + digits : digits;
            break;
        }
        case u'x': {
            if (arg.kind() != FormatArg::Kind::Int)
                invalidFormat(fmt);
            const qint64 v = arg.toInt();
            // Negatives in 32-bit range print as 32-bit two's complement, so -1 is FFFFFFFF; lower
            // ones keep all 64 bits. Precision is the minimum number of digits.
            const quint64 bits = v < 0 && v >= std::numeric_limits<qint32>::min() ? quint64(quint32(v)) : quint64(v);
            text = intToHex(bits, std::max(precision, 0));
            break;
        }
        case u's':
            if (arg.kind() != FormatArg::Kind::Text)
                invalidFormat(fmt);
            // For text, precision cuts the string to that many characters.
            text = precision >= 0 ? arg.toText().left(precision) : arg.toText();
            break;
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            const DecimalDigits d = argDigits(arg, fmt);
            // 'e' defaults to 15 digits with at least 3 exponent digits, and 'g' to 15 significant
            // digits. f, n and m take precision as decimals, default 2, under the type's
            // significant limit. Since the double first becomes 15 decimal digits, "%.2f" with
            // 2,675 gives "2,68".
            const int limit = arg.kind() == FormatArg::Kind::Money ? 19 : 15;
            std::string s;
            if (type == u'e')
                s = floatTextF(d, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3, limit);
            else if (type == u'g')
                s = floatTextF(d, FloatFormat::General, precision < 0 ? 15 : precision, 0, limit);
            else
                s = floatTextF(d,
                               type == u'f' ? FloatFormat::Fixed
                                            : (type == u'n' ? FloatFormat::Number : FloatFormat::Currency),
                               limit, precision < 0 ? 2 : precision, limit);
            text = fromAscii(s);
            break;
        }
        default:
            invalidFormat(fmt);
        }
        // Width applies after the text is built, so it never truncates.
        pad(out, text, width, left);
    }
    return out;
}

// ---- Text to number -------------------------------------------------------------------------------------------

bool tryStrToInt(const QString& text, int& out)
{
    qint64 v = 0;
    // hexMax 0xFFFFFFFF lets hex text use all 32 bits, so "$FFFFFFFF" reads as -1, while decimal
    // text must stay within int's range.
    if (!parseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0xFFFFFFFFull, v))
        return false;
    out = int(v);
    return true;
}

bool tryStrToInt64(const QString& text, qint64& out)
{
    // Hex text may use all 64 bits, so "$FFFFFFFFFFFFFFFF" reads as -1.
    return parseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                        std::numeric_limits<quint64>::max(), out);
}

bool tryStrToFloat(const QString& text, double& out)
{
    DecimalDigits d;
    return parseDecimal(text, d) && decimalToFiniteDouble(d, out);
}

bool tryStrToCurr(const QString& text, Currency& out)
{
    DecimalDigits d;
    qint64 raw = 0;
    // Money is rounded half to even at four decimals and fails on overflow: "1,00005" becomes raw
    // 10000, and "1,00015" becomes raw 10002.
    if (!parseDecimal(text, d) || !detail::decimalToScaled(d, 4, raw))
        return false;
    out = Currency::fromRaw(raw);
    return true;
}

int strToInt(const QString& text)
{
    int v = 0;
    // Integer and 64-bit texts share one message; floats and money share the other.
    if (!tryStrToInt(text, v))
        throw ConvertError(invalidIntegerMessage(text));
    return v;
}

qint64 strToInt64(const QString& text)
{
    qint64 v = 0;
    if (!tryStrToInt64(text, v))
        throw ConvertError(invalidIntegerMessage(text));
    return v;
}

double strToFloat(const QString& text)
{
    double v = 0;
    if (!tryStrToFloat(text, v))
        throw ConvertError(invalidFloatMessage(text));
    return v;
}

Currency strToCurr(const QString& text)
{
    Currency v;
    if (!tryStrToCurr(text, v))
        throw ConvertError(invalidFloatMessage(text));
    return v;
}

int strToIntDef(const QString& text, int fallback)
{
    int v = 0;
    // The Def variants return the fallback on any failure and never throw.
    return tryStrToInt(text, v) ? v : fallback;
}

qint64 strToInt64Def(const QString& text, qint64 fallback)
{
    qint64 v = 0;
    return tryStrToInt64(text, v) ? v : fallback;
}

double strToFloatDef(const QString& text, double fallback)
{
    double v = 0;
    return tryStrToFloat(text, v) ? v : fallback;
}

Currency strToCurrDef(const QString& text, Currency fallback)
{
    Currency v;
    return tryStrToCurr(text, v) ? v : fallback;
}

// ---- Rounding ---------------------------------------------------------------------------------------------------

qint64 round(double value)
{
    // nearbyint rounds halves to even under the default rounding mode.
    return checkedInteger(std::nearbyint(value));
}

qint64 trunc(double value)
{
    // Each integer rounding here throws ConvertError for NaN, for infinities and for results
    // outside qint64.
    return checkedInteger(std::trunc(value));
}

double frac(double value)
{
    // The sign is kept, so -1,25 gives -0,25.
    return value - std::trunc(value);
}

qint64 ceil(double value)
{
    return checkedInteger(std::ceil(value));
}

qint64 floor(double value)
{
    return checkedInteger(std::floor(value));
}

double roundTo(double value, int digit)
{
    // `digit` is the power of ten to round at, so -2 keeps two decimals. Rounding works on the
    // 15-digit decimal form with halves to even: 1,235 gives 1,24 and 1,225 gives 1,22. NaN and
    // infinities pass through unchanged.
    DecimalDigits d = detail::decimalFromDouble(value);
    if (d.isSpecial())
        return value;
    detail::roundDecimalsHalfEven(d, -digit);
    return detail::decimalToDouble(d);
}

double simpleRoundTo(double value, int digit)
{
    DecimalDigits d = detail::decimalFromDouble(value);
    if (d.isSpecial())
        return value;
    // Halves round away from zero here: 1,225 gives 1,23 and -1,225 gives -1,23.
    detail::roundDecimalsHalfUp(d, -digit);
    return detail::decimalToDouble(d);
}

} // namespace rtl
