// Number and money texts with Brazilian settings (decimal comma, thousands dot, "R$ "), and the conversions
// from text with the Portuguese error messages users know.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rtl {

// ---- Number to text -------------------------------------------------------------------------------------

// Shortest text of up to 15 significant digits with a decimal comma: 12.5 -> "12,5", 3 -> "3", 0.1 -> "0,1",
// 1e20 -> "1E20", 1.5e-7 -> "1,5E-7", 1/3 -> "0,333333333333333". Exponent form from 1E15 up and below
// 0,0001 (0.00001 -> "1E-5"). NaN -> "NAN", infinities -> "INF" / "-INF". Negative zero is "0".
QString floatToStr(double value);
// The same general text with another decimal separator and number of significant digits (1..17), for texts
// that machines read: floatToStr(2.5, u'.', 16) -> "2.5".
QString floatToStr(double value, QChar decimalSeparator, int precision = 15);
// Same for money ("12,5", "0,0001").
QString currToStr(Currency value);
QString intToStr(qint64 value);
// Zero-padded hexadecimal, upper case, at least `digits` long.
QString intToHex(quint64 value, int digits);

enum class FloatFormat { General, Exponent, Fixed, Number, Currency };
// FloatToStrF: the value is first rounded to `precision` significant digits (at most 15), then written as
// General (digits = least exponent digits), Exponent ("1,2345E+003" for digits 3), Fixed ("1234,50"),
// Number ("1.234,50") or Currency ("R$ 1.234,50") with `digits` decimals. Fixed, Number and Currency fall
// back to General when the integer part has more than `precision` digits.
// floatToStrF(1234567.891, FloatFormat::Currency, 8, 2) -> "R$ 1.234.567,90".
QString floatToStrF(double value, FloatFormat format, int precision, int digits);

// Mask formatting: '0' digit or zero, '#' digit or nothing, '.' decimal point (printed as ','), ',' anywhere
// in the integer part turns on thousands separators (printed as '.'), 'E+'/'E-' exponent, quoted '...'/"..."
// literals, other characters copied. Up to three sections split by ';' (positive;negative;zero); an empty
// section falls back to the first. Rounding is half away from zero on the decimal value
// (formatFloat("0.00", 2.675) -> "2,68"). Examples: ("#,##0.00", 1234.5) -> "1.234,50", ("00000", 42) ->
// "00042", ("#0.000", 1.5) -> "1,500". An empty mask gives floatToStr.
QString formatFloat(const QString& mask, double value);
QString formatCurr(const QString& mask, Currency value);

// "%.Nn": fixed decimals with thousands dots (1500 -> "1.500" for 0 decimals; 1234.5 -> "1.234,50" for 2).
QString formatNumber(double value, int decimals = 2);
QString formatNumber(Currency value, int decimals = 2);
// "%.Nf": fixed decimals without thousands (1234.5 -> "1234,50").
QString formatFixed(double value, int decimals = 2);
QString formatFixed(Currency value, int decimals = 2);
// "%.Nm": money in Brazilian reais with an ordinary blank: "R$ 1.234,50", negatives "-R$ 1.234,50".
QString formatMoney(Currency value, int decimals = 2);
QString formatMoney(double value, int decimals = 2);

// One argument of format(): integers, doubles, money or text.
class FormatArg {
public:
    enum class Kind { Int, Float, Money, Text };
    FormatArg(int v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(long v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(long long v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(unsigned v) : m_kind(Kind::Int), m_int(v) {}
    FormatArg(double v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(Currency v) : m_kind(Kind::Money), m_money(v) {}
    FormatArg(const QString& v) : m_kind(Kind::Text), m_text(v) {}
    FormatArg(const char* v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) {}

    Kind kind() const { return m_kind; }
    qint64 toInt() const { return m_int; }
    double toFloat() const;
    Currency toMoney() const;
    const QString& toText() const { return m_text; }

private:
    Kind m_kind;
    qint64 m_int = 0;
    double m_float = 0;
    Currency m_money;
    QString m_text;
};

// Format("...", [args]) with Brazilian separators. Specifiers: %[index:][-][width][.prec]type, with
// d (integer; precision = minimum digits), u, x, s (precision = maximum characters), f, n, m, e, g, and %%.
// A '*' width or precision takes the next argument. Examples: format("%.2m", {1234.5}) -> "R$ 1.234,50",
// format("%.0n", {1500.0}) -> "1.500", format("%5d", {42}) -> "   42". A wrong argument type, a missing
// argument or a bad specifier throws ConvertError ("Formato 'x' inválido ou incompatível com o argumento").
QString format(const QString& fmt, std::initializer_list<FormatArg> args);
// The same with arguments gathered at run time.
QString format(const QString& fmt, const std::vector<FormatArg>& args);

// ---- Text to number ---------------------------------------------------------------------------------------
// Integers: leading blanks, a sign, decimal digits or a "$"/"0x"/"x" hexadecimal prefix; nothing after the
// digits (a trailing blank is an error, as in the original); out of range is an error.
// Floats and money: blanks around, a sign, digits with ',' as the decimal separator (a '.' is an error, as in
// the original), an optional exponent ("1,5E3"); no thousands separators.

// Throws ConvertError "'abc' não é um valor inteiro válido".
int strToInt(const QString& text);
qint64 strToInt64(const QString& text);
// Throws ConvertError "'abc' não é um valor de ponto flutuante válido".
double strToFloat(const QString& text);
Currency strToCurr(const QString& text);

int strToIntDef(const QString& text, int fallback);
qint64 strToInt64Def(const QString& text, qint64 fallback);
double strToFloatDef(const QString& text, double fallback);
Currency strToCurrDef(const QString& text, Currency fallback);

bool tryStrToInt(const QString& text, int& out);
bool tryStrToInt64(const QString& text, qint64& out);
bool tryStrToFloat(const QString& text, double& out);
bool tryStrToCurr(const QString& text, Currency& out);

// ---- Rounding -------------------------------------------------------------------------------------------

// Nearest integer, halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2.
qint64 round(double value);
// Toward zero: 2.9 -> 2, -2.9 -> -2.
qint64 trunc(double value);
// The fractional part with the sign of the value.
double frac(double value);
// Rounded to the power of ten 10^digit (digit -2 = cents), halves to even, on the decimal value that the
// number shows: roundTo(2.675, -2) -> 2.68, roundTo(2.665, -2) -> 2.66, roundTo(1234, 2) -> 1200.
double roundTo(double value, int digit);
// Same, halves away from zero: simpleRoundTo(2.665) -> 2.67, simpleRoundTo(-2.665) -> -2.67.
double simpleRoundTo(double value, int digit = -2);
// Smallest integer not below / largest not above.
qint64 ceil(double value);
qint64 floor(double value);

} // namespace rtl
