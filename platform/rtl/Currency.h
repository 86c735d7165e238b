// Money as a fixed-point value with four decimals, so prices and totals never pick up binary-float noise.
#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace rtl {

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // Whole units (1 -> 1,0000).
    constexpr Currency(int units) : m_raw(qint64(units) * Scale) {}

    // The raw count of ten-thousandths (12345 -> 1,2345).
    static constexpr Currency fromRaw(qint64 raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Throws ConvertError when the amount does not fit.
    static Currency fromUnits(qint64 units);
    // Cents (150 -> 1,50). Throws ConvertError when the amount does not fit.
    static Currency fromCents(qint64 cents);
    // Rounded half to even at the fourth decimal, on the value's shortest decimal text, so 0.1 is exactly 0,1000.
    // Throws ConvertError when the value is not finite or out of range.
    static Currency fromDouble(double value);
    // Parses a Brazilian text ("1234,5", "-0,25") as strToCurr does; throws ConvertError
    // ("'x' não é um valor de ponto flutuante válido").
    static Currency fromString(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Whole cents as the money text shows them: halves away from zero (1,2350 -> 124; 1,2250 -> 123).
    qint64 toCents() const;
    // Shortest text with a decimal comma, as CurrToStr ("12,5", "3", "-0,0001").
    QString toString() const;

    // Rounded to a number of decimals (0..4): half to even, or half away from zero, or cut toward zero.
    Currency roundedHalfEven(int decimals) const;
    Currency roundedHalfUp(int decimals) const; // half away from zero: 1,005 -> 1,01; -1,005 -> -1,01
    Currency truncated(int decimals) const;

    constexpr bool isZero() const { return m_raw == 0; }

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency& operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    // Exact by a whole number.
    constexpr Currency operator*(qint64 n) const { return fromRaw(m_raw * n); }
    constexpr Currency operator*(int n) const { return fromRaw(m_raw * n); }
    // Products and quotients are rounded half to even at the fourth decimal (exact 128-bit intermediate).
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const; // throws ConvertError on division by zero
    Currency operator/(qint64 n) const;   // throws ConvertError on division by zero
    Currency operator/(int n) const { return *this / qint64(n); }
    // By a quantity such as a weight in kg: the double is first taken as its shortest decimal text.
    Currency operator*(double factor) const;

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;

private:
    qint64 m_raw = 0;
};

inline Currency operator*(qint64 n, Currency c) { return c * n; }
inline Currency operator*(int n, Currency c) { return c * n; }

} // namespace rtl
