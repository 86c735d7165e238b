// Internal: a number as a short string of decimal digits, so that rounding and formatting work on the value a
// person reads (2.675 is 2,675, not 2,67499999...) and money converts without binary noise.
#pragma once

#include <QtGlobal>
#include <cstdint>

namespace rtl::detail {

struct DecimalDigits {
    static constexpr int Capacity = 40;
    bool negative = false;
    bool nan = false;
    bool infinite = false;
    int count = 0;    // significant digits held; 0 means the value is zero
    int exponent = 0; // value = 0.d1 d2 ... dcount x 10^exponent
    char digits[Capacity] = {}; // '0'..'9', no trailing zeros

    bool isZero() const { return count == 0; }
    bool isSpecial() const { return nan || infinite; }
    // Digit at a position counted from the first significant digit; zeros beyond the held digits.
    char at(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
    // The number of digits before the decimal point (0 for values below 1).
    int integerDigits() const { return exponent > 0 ? exponent : 0; }
};

// The double rounded to `precision` significant digits (1..17), correctly rounded from its binary value.
DecimalDigits decimalFromDouble(double value, int precision = 15);
// A scaled integer: raw x 10^-scale (money is scale 4).
DecimalDigits decimalFromScaled(qint64 raw, int scale);

// Keep digits up to `decimals` places after the point (negative: tens, hundreds...). Halves away from zero.
void roundDecimalsHalfUp(DecimalDigits& d, int decimals);
// The same with halves to the even neighbour.
void roundDecimalsHalfEven(DecimalDigits& d, int decimals);
// Keep at most `precision` significant digits, halves away from zero.
void roundSignificantHalfUp(DecimalDigits& d, int precision);

// Back to a double (correctly rounded).
double decimalToDouble(const DecimalDigits& d);
// As a scaled integer raw x 10^-scale, rounded half to even at that scale; false on overflow or NaN/INF.
bool decimalToScaled(const DecimalDigits& d, int scale, qint64& raw);

} // namespace rtl::detail
