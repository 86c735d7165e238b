/*
 * Tests a fixed-point currency that keeps four decimals in a 64-bit integer, so one unit has a raw
 * value of 10000 (0,1 is 1000). Amounts come from doubles, whole units, cents or comma-decimal
 * text. Ties round half to even unless a method says otherwise, and results that leave the qint64
 * range throw ConvertError.
 */
#include "platform/rtl/Currency.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

using rtl::ConvertError;
using rtl::Currency;

namespace {

// Parses text with a comma as the decimal separator, as the literals below are written.
Currency money(const char* text)
{
    return rtl::strToCurr(QString::fromUtf8(text));
}

TEST(Currency, FromDoubleTakesTheDecimalValueHalfToEven)
{
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(19.99).raw(), 199900);
    EXPECT_EQ(Currency::fromDouble(-2.675).raw(), -26750);
    // A fifth decimal of 5 is taken as an exact tie: 1,2345|5 rounds up to the even 6, and
    // 1,2344|5 stays at 4.
    EXPECT_EQ(Currency::fromDouble(1.23455).raw(), 12346);
    EXPECT_EQ(Currency::fromDouble(1.23445).raw(), 12344);
    EXPECT_THROW(Currency::fromDouble(1e16), ConvertError);
    EXPECT_THROW(Currency::fromDouble(std::nan("")), ConvertError);
    // Whole units and cents that do not fit the fixed point are errors, not a wrapped-around amount.
    EXPECT_EQ(Currency::fromUnits(922337203685477).raw(), 9223372036854770000);
    EXPECT_THROW(Currency::fromUnits(1636578672441466), ConvertError);
    EXPECT_THROW(Currency::fromCents(std::numeric_limits<qint64>::min()), ConvertError);
}

TEST(Currency, SumsStayExact)
{
    Currency total;
    for (int i = 0; i < 10; ++i)
        total += Currency::fromDouble(0.1);
    // Each 0,1 is exactly 1000 raw, so ten of them sum to exactly 10000.
    EXPECT_EQ(total, Currency(1));
    EXPECT_EQ(money("19,99") * 3, money("59,97"));
    EXPECT_EQ(money("10") - money("0,01"), money("9,99"));
    EXPECT_LT(money("-0,0001"), Currency());
    EXPECT_EQ(-money("1,5"), money("-1,5"));
}

TEST(Currency, ProductsAndQuotientsRoundHalfToEvenAtTheFourthDecimal)
{
    EXPECT_EQ(money("1,5") * money("1,5"), money("2,25"));
    EXPECT_EQ(money("0,0001") * money("0,5"), Currency()); // 0,00005 -> even 0
    EXPECT_EQ(money("0,0003") * money("0,5"), money("0,0002"));
    // 10/3 = 3,33333… and 2/3 = 0,66666… round at the fourth decimal to 3,3333 and 0,6667.
    EXPECT_EQ(money("10") / Currency(3), money("3,3333"));
    EXPECT_EQ(money("2") / Currency(3), money("0,6667"));
    EXPECT_EQ(money("-2") / Currency(3), money("-0,6667"));
    EXPECT_EQ(money("1") / -3, money("-0,3333"));
    // 0,00005 ties to the even 0, and 0,00015 ties to the even 0,0002.
    EXPECT_EQ(money("0,0001") / 2, Currency());
    EXPECT_EQ(money("0,0003") / 2, money("0,0002"));
    // A price per kg times a weight: 4,99 x 1,235 = 6,16265 -> 6,1626 (half to even)
    EXPECT_EQ(money("4,99") * 1.235, money("6,1626"));
    EXPECT_EQ(money("4,99") * -0.5, money("-2,495"));
    EXPECT_EQ(money("12") * 0.1, money("1,2"));
    EXPECT_THROW(money("1") / Currency(), ConvertError);
    EXPECT_THROW(money("1") / 0, ConvertError);
    // Doubling the largest raw value leaves the range and throws.
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<qint64>::max()) * money("2"), ConvertError);
    EXPECT_THROW(money("900000000000000") * 1e5, ConvertError);
}

TEST(Currency, RoundingToFewerDecimals)
{
    EXPECT_EQ(money("1,235").roundedHalfEven(2), money("1,24"));
    EXPECT_EQ(money("1,225").roundedHalfEven(2), money("1,22"));
    EXPECT_EQ(money("1,225").roundedHalfUp(2), money("1,23"));
    EXPECT_EQ(money("-1,225").roundedHalfUp(2), money("-1,23"));
    EXPECT_EQ(money("1,2399").truncated(2), money("1,23"));
    EXPECT_EQ(money("-1,2399").truncated(2), money("-1,23"));
    EXPECT_EQ(money("2,5").roundedHalfEven(0), money("2"));
    // toCents rounds ties away from zero, unlike roundedHalfEven: 122,5 cents gives 123 and −122,5
    // gives −123.
    EXPECT_EQ(money("1,235").toCents(), 124);
    EXPECT_EQ(money("1,225").toCents(), 123);
    EXPECT_EQ(money("-1,225").toCents(), -123);
}

TEST(Currency, Texts)
{
    EXPECT_EQ(money("12,5").toString(), "12,5");
    EXPECT_EQ(Currency(3).toString(), "3");
    EXPECT_EQ(money("-0,0001").toString(), "-0,0001");
    // The most negative raw value still prints in full.
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<qint64>::min()).toString(), "-922337203685477,5808");
    EXPECT_EQ(Currency::fromString("1234,5"), money("1234,5"));
    EXPECT_DOUBLE_EQ(money("1234,5").toDouble(), 1234.5);
}

} // namespace
