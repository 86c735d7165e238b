/*
 * Currency keeps an amount as a 64-bit raw count of Scale units. Arithmetic widens to 128-bit
 * integers, rounds, and passes the result through checked, which throws ConvertError when it
 * leaves the qint64 range. Multiplication and division round half to even; toCents and
 * roundedHalfUp round ties away from zero; truncated drops digits toward zero. Doubles enter
 * through their decimal digits rather than a binary product.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/DecimalDigits.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"

namespace rtl {

namespace {

using Int128 = __int128;

const QString& overflowMessage()
{
    static const QString text = QStringLiteral("Valor fora da faixa permitida para moeda");
    return text;
}

Currency checked(Int128 raw)
{
    if (raw > Int128(std::numeric_limits<qint64>::max()) || raw < Int128(std::numeric_limits<qint64>::min()))
        throw ConvertError(overflowMessage());
    return Currency::fromRaw(qint64(raw));
}

// numerator / denominator rounded half to even; the denominator is positive.
Int128 divideHalfEven(Int128 numerator, Int128 denominator)
{
    Int128 quotient = numerator / denominator;
    Int128 remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    const Int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

// Ties go away from zero: 25/10 gives 3, -25/10 gives -3.
Int128 divideHalfUp(Int128 numerator, Int128 denominator)
{
    Int128 quotient = numerator / denominator;
    Int128 remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    if (remainder * 2 >= denominator)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

qint64 unitFor(int decimals)
{
    // Raw units per step at that many decimals, with decimals clamped to 0..4: at 2 decimals the
    // unit is 100, so raw 12345 rounded half even becomes 12300.
    static constexpr qint64 units[] = {10000, 1000, 100, 10, 1};
    return units[qBound(0, decimals, 4)];
}

} // namespace

Currency Currency::fromUnits(qint64 units) { return checked(Int128(units) * Scale); }

Currency Currency::fromCents(qint64 cents) { return checked(Int128(cents) * 100); }

Currency Currency::fromDouble(double value)
{
    qint64 raw = 0;
    if (!detail::decimalToScaled(detail::decimalFromDouble(value), 4, raw))
        throw ConvertError(overflowMessage());
    return fromRaw(raw);
}

Currency Currency::fromString(const QString& text)
{
    return strToCurr(text);
}

qint64 Currency::toCents() const
{
    return qint64(divideHalfUp(m_raw, 100));
}

QString Currency::toString() const
{
    return currToStr(*this);
}

Currency Currency::roundedHalfEven(int decimals) const
{
    const qint64 unit = unitFor(decimals);
    // checked because rounding up at the edge of the range can leave qint64.
    return checked(divideHalfEven(m_raw, unit) * unit);
}

Currency Currency::roundedHalfUp(int decimals) const
{
    const qint64 unit = unitFor(decimals);
    return checked(divideHalfUp(m_raw, unit) * unit);
}

Currency Currency::truncated(int decimals) const
{
    const qint64 unit = unitFor(decimals);
    // Truncation never grows the magnitude, so no range check is needed.
    return fromRaw(m_raw / unit * unit);
}

Currency Currency::operator*(Currency o) const
{
    return checked(divideHalfEven(Int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw ConvertError(QStringLiteral("Divisão por zero"));
    // The sign moves to the numerator because divideHalfEven needs a positive denominator;
    // negating in 128 bits also handles the qint64 minimum.
    Int128 numerator = Int128(m_raw) * Scale;
    Int128 denominator = o.m_raw;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return checked(divideHalfEven(numerator, denominator));
}

Currency Currency::operator/(qint64 n) const
{
    if (n == 0)
        throw ConvertError(QStringLiteral("Divisão por zero"));
    Int128 numerator = m_raw;
    Int128 denominator = n;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return checked(divideHalfEven(numerator, denominator));
}

Currency Currency::operator*(double factor) const
{
    const detail::DecimalDigits d = detail::decimalFromDouble(factor);
    if (d.isSpecial())
        throw ConvertError(overflowMessage());
    if (d.isZero() || m_raw == 0)
        return Currency();
    // factor = mantissa x 10^power, mantissa of at most 15 digits.
    Int128 mantissa = 0;
    for (int i = 0; i < d.count; ++i)
        mantissa = mantissa * 10 + (d.digits[i] - '0');
    if (d.negative)
        mantissa = -mantissa;
    // Mantissa 15 with power -1 stands for 1.5: raw times 15, divided by 10 half to even.
    int power = d.exponent - d.count;
    Int128 product = Int128(m_raw) * mantissa;
    if (power >= 0) {
        for (; power > 0; --power) {
            product *= 10;
            // Stops the repeated ×10 before the 128-bit product can overflow; anything between the
            // qint64 range and ten times it is rejected by checked.
            if (product > Int128(std::numeric_limits<qint64>::max()) * 10 ||
                product < Int128(std::numeric_limits<qint64>::min()) * 10)
                throw ConvertError(overflowMessage());
        }
        return checked(product);
    }
    // The product stays below about 10^34 in magnitude, so dividing by more than 10^36 rounds to
    // zero; returning early also keeps the divisor within 128 bits.
    if (power < -36)
        return Currency();
    Int128 divisor = 1;
    for (; power < 0; ++power)
        divisor *= 10;
    return checked(divideHalfEven(product, divisor));
}

} // namespace rtl
