// Nullable values: emptiness, defaults, text, equality and the strict conversion from variants.
#include "Compartilhados/ORM/vxNullable.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

// An empty nullable reads as the default of its type, or as the fallback passed to
// GetValueOrDefault, and throws no error.
TEST(Nullable, EmptyRecordsAndDefaults)
{
    EXPECT_FALSE(NullableString().HasValue());
    EXPECT_EQ(NullableString().GetValueOrDefault(), QString());
    EXPECT_EQ(NullableInteger().GetValueOrDefault(7), 7);
    EXPECT_EQ(NullableInteger().Value(), 0) << "reading an empty value gives the default, no error";
    EXPECT_EQ(NullableInteger(5).GetValueOrDefault(7), 5);

    // Both an explicit null Variant and a default-constructed Variant give an empty nullable.
    for (const Variant& v : {Variant::Null(), Variant()}) {
        const NullableInteger n(v);
        EXPECT_FALSE(n.HasValue());
        EXPECT_TRUE(n.ToVariant().isNull());
    }

    // A held 0, "" or False is a value, not null.
    EXPECT_TRUE(NullableString(QString()).HasValue());
    EXPECT_TRUE(NullableInteger(0).HasValue());
    EXPECT_EQ(NullableInteger(0).ToVariant(), Variant(0));

    // Clear empties the record; Value then gives the zero default.
    NullableDouble d(2.5);
    d.Clear();
    EXPECT_FALSE(d.HasValue());
    EXPECT_EQ(d.Value(), 0.0);
}

// Empty values print Null; Booleans print False or True, decimals use a comma, and dates use
// day/month/year.
TEST(Nullable, ToStringOfEachKind)
{
    EXPECT_EQ(NullableBoolean().ToString(), "Null");
    EXPECT_EQ(NullableDateTime().ToString(), "Null");
    EXPECT_EQ(NullableBoolean(false).ToString(), "False");
    EXPECT_EQ(NullableInt64(5000000000LL).ToString(), "5000000000");
    EXPECT_EQ(NullableDouble(2.5).ToString(), "2,5");
    EXPECT_EQ(NullableCurrency(rtl::Currency::fromRaw(12345)).ToString(), "1,2345");
    EXPECT_EQ(NullableDate(TData(rtl::encodeDate(2024, 3, 5))).ToString(), "05/03/2024");
    EXPECT_EQ(NullableString(QStringLiteral("a")).ToString(), "a");
}

// Two empties are equal, an empty never equals a held 0, and strings compare with case.
TEST(Nullable, Equality)
{
    EXPECT_TRUE(NullableInteger() == NullableInteger());
    EXPECT_FALSE(NullableInteger() == NullableInteger(0));
    EXPECT_TRUE(NullableInteger(3) != NullableInteger(4));
    EXPECT_FALSE(NullableString(QStringLiteral("a")) == NullableString(QStringLiteral("A")));
    EXPECT_TRUE(NullableInteger(3) == 3);
    EXPECT_FALSE(NullableInteger() == 0);
}

// nullptr is accepted as null; FromPointer refuses any non-null pointer with EvxErro.
TEST(Nullable, PointersOnlyNil)
{
    EXPECT_FALSE(NullableInteger(nullptr).HasValue());
    EXPECT_FALSE(NullableInteger::FromPointer(nullptr).HasValue());
    int x = 0;
    try {
        NullableInteger::FromPointer(&x);
        FAIL() << "a non-null pointer must be refused";
    } catch (const EvxErro& e) {
        EXPECT_EQ(e.Message(), "Cannot assigned non-null pointer to nullable type.");
    }
}

TEST(Nullable, StrictConversionFromVariants)
{
    // Integers become any number or date; floating values only floating types; texts and Booleans only themselves.
    EXPECT_EQ(NullableDouble(Variant(3)).Value(), 3.0);
    EXPECT_EQ(NullableDateTime(Variant(qint64(45356))).Value(), 45356.0);
    // 2.5 is stored as the raw currency value 25000, four decimal places.
    EXPECT_EQ(NullableCurrency(Variant(2.5)).Value(), rtl::Currency::fromRaw(25000));
    EXPECT_EQ(NullableInt64(Variant(qint64(5000000000LL))).Value(), 5000000000LL);
    EXPECT_EQ(NullableString(Variant("x")).Value(), "x");
    EXPECT_TRUE(NullableBoolean(Variant(true)).Value());

    // Each lambda only constructs the target from the source, so the construction alone must throw
    // EInvalidCast.
    struct Caso { Variant origem; std::function<void(const Variant&)> converte; const char* descricao; };
    const Caso recusados[] = {
        {Variant("12"), [](const Variant& v) { NullableInteger n(v); }, "text to integer"},
        {Variant(12), [](const Variant& v) { NullableString n(v); }, "integer to text"},
        {Variant(2.5), [](const Variant& v) { NullableInteger n(v); }, "float to integer"},
        {Variant(1), [](const Variant& v) { NullableBoolean n(v); }, "integer to Boolean"},
        {Variant(qint64(5000000000LL)), [](const Variant& v) { NullableInteger n(v); }, "out of 32-bit range"},
    };
    for (const auto& c : recusados)
        EXPECT_THROW(c.converte(c.origem), EInvalidCast) << c.descricao;

    NullableInteger mantido(9);
    EXPECT_THROW(mantido.AssignVariant(Variant("x")), EInvalidCast);
    EXPECT_EQ(mantido.Value(), 9) << "a failed conversion leaves the record unchanged";
}
