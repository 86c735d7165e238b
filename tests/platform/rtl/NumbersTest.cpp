/*
 * Checks the number layer that writes and reads Brazilian texts, with a decimal comma, a dot for
 * thousands and R$ for money. Doubles and the fixed four-decimal Currency go through format masks,
 * the printf-like format and fixed styles. Text comes back through strict readers that throw
 * ConvertError naming the text. The rounding helpers are checked for half to even against half
 * away from zero, and each table streams its row on failure so the broken case is named.
 */
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rtl;

namespace {

struct FloatText {
    double value;
    const char* text;
};

TEST(FloatToStr, ShortestTextWithDecimalComma)
{
    // Up to 15 significant digits are kept, so 0.1 + 0.2 shows 0,3 and 2/3 ends in a rounded 7;
    // exponent form starts at 1E15, where 15 digits no longer reach, and below 0,0001; negative
    // zero prints 0, and infinities and NaN print words.
    const FloatText cases[] = {
        {12.5, "12,5"},
        {3, "3"},
        {0.1, "0,1"},
        {0.1 + 0.2, "0,3"},
        {-2.5, "-2,5"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {1234567.89, "1234567,89"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {123456789012345678.0, "1,23456789012346E17"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1,5E-7"},
        {-1.5e-7, "-1,5E-7"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToStr(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(FloatToStr, MachineTextsTakeOtherSeparatorAndPrecision)
{
    EXPECT_EQ(floatToStr(2.5, u'.', 16), "2.5");
    // A dot and a precision of 17 expose the binary neighbour of 0.1 that 15 digits hide.
    EXPECT_EQ(floatToStr(0.1, u'.', 17), "0.10000000000000001");
    EXPECT_EQ(floatToStr(1.0 / 3, u'.', 16), "0.3333333333333333");
}

struct MaskCase {
    const char* mask;
    double value;
    const char* text;
};

TEST(FormatFloat, Masks)
{
    // In masks 0 is a required digit, # an optional one, a comma anywhere turns thousands grouping
    // on and a dot marks the decimals. Sections split positive;negative;zero, the negative one
    // prints without a sign, and the zero one also takes values that round to zero. E+ always
    // signs the exponent, E- only when it is negative, and quoted text is copied.
    const MaskCase cases[] = {
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"###,##0.00", 1234.5, "1.234,50"},
        {"###,###,##0", 1234567, "1.234.567"},
        {"R$ ##,###,##0.00", 1234567.8, "R$ 1.234.567,80"},
        {"0.00", 25, "25,00"},
        {"0.00", 2.675, "2,68"}, // the decimal value, not its binary neighbour 2,67499...
        {"0.00", -0.001, "0,00"},
        {"#0.000", 1.5, "1,500"},
        {"00000", 42, "00042"},
        {"00000000.00", 12.5, "00000012,50"},
        {"0", 0.5, "1"},
        {"0", -0.5, "-1"},
        {"0", 1234, "1234"},
        {"0", 1e20, "100000000000000000000"},
        {"#.##", 0, ""},
        {"#.##", 0.5, ",5"},
        {"#.##", 1234, "1234"},
        {".00", 0.5, ",50"},
        {"0.0", 1e-10, "0,0"},
        {"#,##0.00;(#,##0.00)", -1234, "(1.234,00)"},
        {"#,##0.00;;Zero", 0, "Zero"},
        {"#,##0.00;;Zero", 0.001, "Zero"},
        {"#,##0.00;;Zero", 12, "12,00"},
        {"0.000E+00", 1234, "1,234E+03"},
        {"0.000E+00", 0.5, "5,000E-01"},
        {"0.000E+00", 0, "0,000E+00"},
        {"#.###E-0", 1234, "1,234E3"},
        {"#.###E-0", 0.5, "5E-1"},
        {"#.###E-0", 0, "0E0"},
        {"\"kg \"0,0", 1500, "kg 1.500"},
        {"0' un'", 3, "3 un"},
        {"00-00", 1234, "12-34"},
        {"", 12.5, "12,5"},
    };
    // The "0" rows show halves going away from zero, unlike round; -0,001 at two decimals prints
    // 0,00 with no minus because the shown value is zero.
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
}

TEST(FormatFloat, MoneyIsExactAtEveryMagnitude)
{
    // fromRaw counts ten-thousandths, so 12345000 is 1234,5 and the largest qint64 is
    // 922337203685477,5807; its exact digits round to ,58, where a double could not hold all 19
    // digits.
    EXPECT_EQ(formatCurr("#,##0.00", Currency::fromRaw(12345000)), "1.234,50");
    EXPECT_EQ(formatCurr("#,##0.00", Currency::fromRaw(922337203685477'5807)), "922.337.203.685.477,58");
    EXPECT_EQ(formatCurr("0.00", Currency::fromRaw(26750)), "2,68");
}

TEST(FormatMoney, BrazilianRealsWithOrdinaryBlank)
{
    const QString text = formatMoney(Currency::fromRaw(12345000));
    EXPECT_EQ(text, "R$ 1.234,50");
    EXPECT_FALSE(text.contains(QChar(0x00A0)));
    EXPECT_EQ(formatMoney(Currency::fromRaw(-12345000)), "-R$ 1.234,50");
    EXPECT_EQ(formatMoney(Currency()), "R$ 0,00");
    EXPECT_EQ(formatMoney(Currency::fromRaw(12350)), "R$ 1,24"); // halves away from zero
    // 1,225 giving 1,23 rules out half to even, which would give 1,22.
    EXPECT_EQ(formatMoney(Currency::fromRaw(12250)), "R$ 1,23");
    EXPECT_EQ(formatMoney(Currency::fromRaw(-40)), "R$ 0,00"); // no "-R$ 0,00"
    EXPECT_EQ(formatMoney(12.9), "R$ 12,90");
    EXPECT_EQ(formatMoney(2.675), "R$ 2,68");
    // The second argument is the number of decimals; with 0, the ,5 rounds the reais up.
    EXPECT_EQ(formatMoney(1234567.5, 0), "R$ 1.234.568");
}

TEST(FloatToStrF, FormatsAndSignificantDigits)
{
    // Currency keeps at most the given significant digits before applying the decimals: 8 digits
    // turn 1234567,891 into 1234567,9, printed as 1.234.567,90. For Exponent the last argument is
    // the minimum exponent width, giving 003 or 04.
    EXPECT_EQ(floatToStrF(1234567.891, FloatFormat::Currency, 8, 2), "R$ 1.234.567,90");
    EXPECT_EQ(floatToStrF(12.9, FloatFormat::Currency, 8, 2), "R$ 12,90");
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Fixed, 15, 2), "1234,50");
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Number, 15, 2), "1.234,50");
    EXPECT_EQ(floatToStrF(1234.5, FloatFormat::Exponent, 5, 3), "1,2345E+003");
    EXPECT_EQ(floatToStrF(0.00012, FloatFormat::Exponent, 3, 2), "1,20E-04");
    EXPECT_EQ(floatToStrF(1e20, FloatFormat::Fixed, 15, 2), "1E20"); // too wide for fixed
    EXPECT_EQ(floatToStrF(1.0 / 3, FloatFormat::General, 4, 0), "0,3333");
}

struct FormatCase {
    const char* fmt;
    std::initializer_list<FormatArg> args;
    const char* text;
};

TEST(Format, SpecifiersWithBrazilianSeparators)
{
    // m is money, n grouped, f fixed, g general, e exponent with 15 digits, d integer, x
    // upper-case hex and s text. Width pads on the left, - pads on the right, precision zero-fills
    // integers after the sign and cuts strings, and * takes the width from the next argument. An
    // index n: picks that argument, and a later plain conversion continues after it, so %1:s %0:s
    // %s gives b a b.
    const FormatCase cases[] = {
        {"%.2m", {1234.5}, "R$ 1.234,50"},
        {"%2.2m", {Currency::fromRaw(129000)}, "R$ 12,90"},
        {"%2.2m", {-0.5}, "-R$ 0,50"},
        {"%.0n", {1500.0}, "1.500"},
        {"%.0n", {2.5}, "3"},
        {"%2.2n", {1234.5}, "1.234,50"},
        {"%n", {1234.5}, "1.234,50"},
        {"%.2f", {1234.5}, "1234,50"},
        {"%.3f", {Currency::fromRaw(15)}, "0,002"},
        {"%g", {0.1}, "0,1"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%d", {42}, "42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.3d", {-7}, "-007"},
        {"%*d", {4, 7}, "   7"},
        {"%.2d:%.2d:%.2d", {1, 2, 3}, "01:02:03"},
        {"%4.4x%4.4x", {0x0416, 0x04E4}, "041604E4"},
        {"%s%%", {"50"}, "50%"},
        {"%%%s%%", {"arroz"}, "%arroz%"},
        {"%.3s", {"abcdef"}, "abc"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"Velocidade: %d KB/s", {12}, "Velocidade: 12 KB/s"},
        {"%s: %d de %d já estavam lá", {"Itens", 2, 5}, "Itens: 2 de 5 já estavam lá"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(QString::fromUtf8(c.fmt), c.args), QString::fromUtf8(c.text)) << c.fmt;
}

TEST(Format, WrongArgumentsAreErrors)
{
    // Refused: a double for %d, fewer arguments than conversions, text for %m, an unknown letter,
    // and a % that ends the format; the first two messages quote the whole format.
    try {
        format("%d", {1.5});
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "Formato '%d' inválido ou incompatível com o argumento");
    }
    try {
        format("%s e %s", {"a"});
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "Nenhum argumento para o formato '%s e %s'");
    }
    EXPECT_THROW(format("%.2m", {"12"}), ConvertError);
    EXPECT_THROW(format("%q", {1}), ConvertError);
    EXPECT_THROW(format("100%", {}), ConvertError);
}

TEST(StrToInt, ReadsWhatValReads)
{
    const struct {
        const char* text;
        int value;
    } good[] = {{"42", 42},         {"  42", 42}, {"-7", -7},
                {"+7", 7},          {"$FF", 255}, {"0x1F", 31},
                {"007", 7},         {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
                {"$FFFFFFFF", -1}};
    // Accepted: leading blanks, a sign, hex after $ or 0x, leading zeros read as decimal, and the
    // full int range; $FFFFFFFF wraps to -1 while the decimal 2147483648 is refused.
    for (const auto& c : good)
        EXPECT_EQ(strToInt(QString::fromUtf8(c.text)), c.value) << c.text;

    // Trailing blanks, a decimal comma, a lone sign or $, and values one past either end of the
    // int range throw.
    for (const char* bad : {"", "abc", "12 ", "1,5", "-", "2147483648", "-2147483649", "12a", "$"})
        EXPECT_THROW(strToInt(QString::fromUtf8(bad)), ConvertError) << bad;

    try {
        strToInt("abc");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'abc' não é um valor inteiro válido");
        EXPECT_STREQ(e.what(), "'abc' não é um valor inteiro válido");
    }
}

TEST(StrToInt, Int64RangeAndFallbacks)
{
    EXPECT_EQ(strToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(strToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_THROW(strToInt64("9223372036854775808"), ConvertError);
    EXPECT_EQ(strToIntDef("x", -1), -1);
    EXPECT_EQ(strToInt64Def("12", -1), 12);
    int out = 5;
    EXPECT_FALSE(tryStrToInt("x", out));
    EXPECT_EQ(out, 5); // untouched on failure
    EXPECT_TRUE(tryStrToInt("9", out));
    EXPECT_EQ(out, 9);
}

TEST(StrToFloat, DecimalCommaOnly)
{
    // Only the comma separates decimals: blanks around the number, a bare ,5 or 5, and either case
    // of E are accepted. A dot, grouped thousands, a second comma, an exponent without digits, a
    // currency sign and a value past the double range throw.
    const FloatText good[] = {{12.5, "12,5"}, {3, " 3 "},  {-0.25, "-0,25"},  {1500, "1,5E3"}, {0.015, "1,5e-2"},
                              {0.5, ",5"},    {5, "5,"},   {0.1, "0,1"},      {1e300, "1E300"}, {0, "-0"},
                              {1234567.891, "1234567,891"}};
    for (const auto& c : good)
        EXPECT_EQ(strToFloat(QString::fromUtf8(c.text)), c.value) << c.text;

    for (const char* bad : {"", " ", "abc", "1.5", "1.234,5", "1,2,3", "1E", "1E+", ",", "-", "1e400", "R$ 5"})
        EXPECT_THROW(strToFloat(QString::fromUtf8(bad)), ConvertError) << bad;

    try {
        strToFloat("abc");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'abc' não é um valor de ponto flutuante válido");
    }
    EXPECT_EQ(strToFloatDef("1.5", -1), -1);
}

TEST(StrToCurr, ExactFourDecimals)
{
    // raw() holds ten-thousandths, so a fifth decimal must round: 0,00005 goes to 0 and 0,00015 to
    // 2. One real past the qint64 range is refused.
    EXPECT_EQ(strToCurr("1234,5678").raw(), 12345678);
    EXPECT_EQ(strToCurr("0,00005").raw(), 0); // half to even
    EXPECT_EQ(strToCurr("0,00015").raw(), 2);
    EXPECT_EQ(strToCurr("-0,1").raw(), -1000);
    EXPECT_EQ(strToCurr("1E2").raw(), 1000000);
    EXPECT_EQ(strToCurr("922337203685477,5807").raw(), std::numeric_limits<qint64>::max());
    EXPECT_THROW(strToCurr("922337203685478"), ConvertError);
    try {
        strToCurr("12.50");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'12.50' não é um valor de ponto flutuante válido");
    }
    EXPECT_EQ(strToCurrDef("", Currency(7)), Currency(7));
}

TEST(Rounding, RoundIsHalfToEven)
{
    const struct {
        double value;
        qint64 rounded;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.51, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(rtl::round(c.value), c.rounded) << c.value;
    EXPECT_THROW(rtl::round(1e30), ConvertError);
    EXPECT_THROW(rtl::round(std::nan("")), ConvertError);
}

TEST(Rounding, TruncFracCeilFloor)
{
    // trunc goes toward zero and frac keeps the sign, so -2.25 gives -0.25.
    EXPECT_EQ(rtl::trunc(2.9), 2);
    EXPECT_EQ(rtl::trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(rtl::frac(-2.25), -0.25);
    EXPECT_EQ(rtl::ceil(2.1), 3);
    EXPECT_EQ(rtl::floor(-2.1), -3);
}

TEST(Rounding, RoundToAndSimpleRoundToWorkOnTheDecimalValue)
{
    // A negative digit counts decimals and a positive one tens and up: 1250 to digit 2 gives 1200
    // half to even and 1300 half up. Both work on the decimal the double was written as, so 1.005,
    // stored a little below, is still a tie: roundTo gives 1.00 and simpleRoundTo gives 1.01, and
    // -2.665 moves away from zero.
    const struct {
        double value;
        int digit;
        double halfEven;
        double halfUp;
    } cases[] = {
        {2.675, -2, 2.68, 2.68},   {2.665, -2, 2.66, 2.67}, {1.005, -2, 1.0, 1.01},
        {1.015, -2, 1.02, 1.02},   {0.125, -2, 0.12, 0.13}, {-2.665, -2, -2.66, -2.67},
        {1234, 2, 1200, 1200},     {1250, 2, 1200, 1300},   {1350, 2, 1400, 1400},
        {1234.5, 0, 1234, 1235},   {0.004, -2, 0, 0},       {9.995, -2, 10, 10},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.digit), c.halfEven) << c.value << " " << c.digit;
        EXPECT_DOUBLE_EQ(simpleRoundTo(c.value, c.digit), c.halfUp) << c.value << " " << c.digit;
    }
}

} // namespace
