/*
 * Converts doubles and scaled integers to and from DecimalDigits and rounds them. DecimalDigits
 * holds ASCII digits, a count, a sign and an exponent, so that the value is 0.d1d2... ×
 * 10^exponent, along with nan and infinite flags. Zero is kept as count 0, exponent 0 and not
 * negative, and trailing zeros are stripped. Rounding finds the cut position keep = exponent +
 * decimals, decides whether to round up from the dropped digits, then cuts and carries.
 * decimalToScaled rounds half to even at the scale before building the integer.
 */
#include "platform/rtl/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace rtl::detail {

namespace {

void stripTrailingZeros(DecimalDigits& d)
{
    // Trailing zeros do not change the value, since the exponent is tied to the first digit.
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    if (d.count == 0) {
        d.exponent = 0;
        d.negative = false; // no negative zero in any text
    }
}

// Cut to `keep` digits, adding one unit at the last kept digit when `up`.
void cutAndCarry(DecimalDigits& d, int keep, bool up)
{
    if (keep <= 0) {
        // Nothing is kept; rounding up leaves a single 1 at the cut position: 0.6 with keep 0
        // gives digits "1" and exponent 1, which is 1.
        if (up) {
            d.digits[0] = '1';
            d.count = 1;
            d.exponent = d.exponent - keep + 1;
        } else {
            d.count = 0;
        }
        stripTrailingZeros(d);
        return;
    }
    d.count = keep;
    if (up) {
        int i = keep - 1;
        // The carry turns trailing 9s into 0s: 0.9995 cut at three digits becomes "1" with
        // exponent 1, which is 1.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // 999 -> 1000: one more digit before the point.
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
        }
    }
    stripTrailingZeros(d);
}

// Whether the digits after position `keep` are more, exactly or less than half a unit.
int compareToHalf(const DecimalDigits& d, int keep)
{
    // Returns 1 when the dropped part is more than half a unit, 0 when it is exactly half and -1
    // when it is less.
    const char first = d.at(keep);
    if (first != '5')
        return first > '5' ? 1 : -1;
    for (int i = keep + 1; i < d.count; ++i)
        if (d.digits[i] != '0')
            return 1;
    return 0;
}

} // namespace

DecimalDigits decimalFromDouble(double value, int precision)
{
    DecimalDigits d;
    if (std::isnan(value)) {
        d.nan = true;
        return d;
    }
    if (std::isinf(value)) {
        d.infinite = true;
        d.negative = value < 0;
        return d;
    }
    if (value == 0)
        return d;
    // to_chars with precision - 1 fraction digits gives precision significant digits, rounded from
    // the exact binary value.
    precision = qBound(1, precision, 17);
    d.negative = value < 0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   precision - 1);
    *res.ptr = '\0';
    // "d.dddde+XX"
    const char* p = buf;
    d.digits[d.count++] = *p++;
    if (*p == '.')
        ++p;
    while (*p >= '0' && *p <= '9')
        d.digits[d.count++] = *p++;
    int exp10 = 0;
    if (*p == 'e') {
        ++p;
        // from_chars takes a minus sign but not a plus, so the plus is skipped.
        std::from_chars(p[0] == '+' ? p + 1 : p, res.ptr, exp10);
    }
    // "1.234e+02" gives digits 1234 and exponent 3, which is 123.4.
    d.exponent = exp10 + 1;
    stripTrailingZeros(d);
    return d;
}

DecimalDigits decimalFromScaled(qint64 raw, int scale)
{
    DecimalDigits d;
    if (raw == 0)
        return d;
    d.negative = raw < 0;
    // Negating in unsigned arithmetic also handles the smallest qint64.
    quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    char buf[24];
    int n = 0;
    while (magnitude > 0) {
        buf[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    for (int i = 0; i < n; ++i)
        d.digits[i] = buf[n - 1 - i];
    d.count = n;
    // raw 12345 with scale 4 gives 5 digits and exponent 1, which is 1,2345.
    d.exponent = n - scale;
    stripTrailingZeros(d);
    return d;
}

void roundDecimalsHalfUp(DecimalDigits& d, int decimals)
{
    if (d.isSpecial() || d.isZero())
        return;
    const int keep = d.exponent + decimals;
    if (keep >= d.count)
        return;
    // Works on the magnitude, so halves go away from zero.
    cutAndCarry(d, keep, compareToHalf(d, keep) >= 0);
}

void roundDecimalsHalfEven(DecimalDigits& d, int decimals)
{
    if (d.isSpecial() || d.isZero())
        return;
    const int keep = d.exponent + decimals;
    if (keep >= d.count)
        return;
    const int half = compareToHalf(d, keep);
    bool up = half > 0;
    if (half == 0) {
        const char previous = keep > 0 ? d.digits[keep - 1] : '0';
        // On an exact half the parity of the last kept digit decides: 0.125 to two decimals keeps
        // 2, which is even, and gives 0.12; with nothing kept, 0.5 gives 0.
        up = (previous - '0') % 2 == 1;
    }
    cutAndCarry(d, keep, up);
}

void roundSignificantHalfUp(DecimalDigits& d, int precision)
{
    if (d.isSpecial() || d.isZero() || precision >= d.count)
        return;
    if (precision < 1)
        precision = 1;
    // The dropped part is at least half exactly when its first digit is 5 or more.
    cutAndCarry(d, precision, d.digits[precision] >= '5');
}

double decimalToDouble(const DecimalDigits& d)
{
    if (d.nan)
        return std::nan("");
    if (d.infinite)
        return d.negative ? -HUGE_VAL : HUGE_VAL;
    if (d.isZero())
        return 0.0;
    char buf[DecimalDigits::Capacity + 16];
    int n = 0;
    if (d.negative)
        buf[n++] = '-';
    std::memcpy(buf + n, d.digits, size_t(d.count));
    n += d.count;
    buf[n++] = 'e';
    // Builds "digits e(exponent - count)" (123.4 is "1234e-1") so that from_chars does a single
    // correctly rounded conversion.
    const auto res = std::to_chars(buf + n, buf + sizeof buf, d.exponent - d.count);
    double out = 0;
    std::from_chars(buf, res.ptr, out);
    return out;
}

bool decimalToScaled(const DecimalDigits& source, int scale, qint64& raw)
{
    if (source.isSpecial())
        return false;
    DecimalDigits d = source;
    roundDecimalsHalfEven(d, scale);
    if (d.isZero()) {
        raw = 0;
        return true;
    }
    const int totalDigits = d.exponent + scale; // digits of the scaled integer
    // More than 19 digits can never fit in a qint64; a value with 19 digits can still overflow,
    // which the limit below catches.
    if (totalDigits > 19)
        return false;
    unsigned __int128 value = 0;
    for (int i = 0; i < totalDigits; ++i)
        value = value * 10 + unsigned(d.at(i) - '0');
    // The negative side allows one more, 2^63, so the smallest qint64 converts.
    const unsigned __int128 limit = d.negative ? (unsigned __int128)(quint64(1) << 63)
                                               : (unsigned __int128)((quint64(1) << 63) - 1);
    if (value > limit)
        return false;
    raw = d.negative ? qint64(quint64(0) - quint64(value)) : qint64(value);
    return true;
}

} // namespace rtl::detail
