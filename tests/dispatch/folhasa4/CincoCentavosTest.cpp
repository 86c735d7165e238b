// The five-cent rule of the offer sheet: every second-decimal digit, exact half-cent ties, amounts a double
// holds wrongly, and the instalment and cash values worked out from a price without an intermediate rounding.
#include "dispatch/rules/CincoCentavos.h"

#include <gtest/gtest.h>

namespace {

rtl::Currency C(const char* texto)
{
    return rtl::Currency::fromString(QString::fromLatin1(texto));
}

} // namespace

TEST(CincoCentavos, EverySecondDecimalMovesToTheNearestFiveCents)
{
    const std::pair<const char*, const char*> casos[] = {
        {"10,00", "10"},    {"10,01", "10"},    {"10,02", "10"},    {"10,03", "10,05"}, {"10,04", "10,05"},
        {"10,05", "10,05"}, {"10,06", "10,05"}, {"10,07", "10,05"}, {"10,08", "10,1"},  {"10,09", "10,1"},
        {"62,5", "62,5"},   {"0,98", "1"},      {"99,99", "100"},   {"0,01", "0"},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(ArredondarCincoCentavos(C(valor)).toString(), QString::fromLatin1(esperado)) << valor;
}

TEST(CincoCentavos, HalfCentTiesGoToTheEvenCentBeforeTheTable)
{
    const std::pair<const char*, const char*> casos[] = {
        {"0,015", "0"},      // 0,02 (even) -> 0
        {"0,025", "0"},      // 0,02 -> 0
        {"59,995", "60"},    // 60,00
        {"107,991", "108"},  // 107,99 -> 108,00
        {"1,0149", "1"},     // 1,01 -> 1,00
        {"1,035", "1,05"},   // 1,04 -> 1,05
        {"1,045", "1,05"},   // 1,04 -> 1,05
        {"2,6750", "2,7"},   // 2,68 -> 2,70
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(ArredondarCincoCentavos(C(valor)).toString(), QString::fromLatin1(esperado)) << valor;
}

TEST(CincoCentavos, InstalmentAndCashValuesFromThePriceExactly)
{
    struct Caso {
        const char* preco;
        int parcelas;
        const char* parcela;     // rounded to the five cents
        const char* avista;      // 10 % off, rounded to the five cents
    };
    const Caso casos[] = {
        {"100", 2, "50", "90"},
        {"149,9", 3, "49,95", "134,9"},   // 49,9666.. -> 49,97 -> 49,95; 134,91 -> 134,90
        {"250", 4, "62,5", "225"},
        {"119,99", 2, "60", "108"},       // 59,995 -> 60,00; 107,991 -> 107,99 -> 108,00
        {"0,0055", 1, "0", "0"},          // 0,00495 stays below the half cent (a 4-decimal step would not)
        {"1,0005", 3, "0,35", "0,9"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        EXPECT_EQ(ArredondarCincoCentavos(ValorParcelaExato(C(c.preco), c.parcelas)).toString(),
                  QString::fromLatin1(c.parcela));
        EXPECT_EQ(ArredondarCincoCentavos(ValorAVistaExato(C(c.preco), 10)).toString(), QString::fromLatin1(c.avista));
    }
    // 0,00495 is below half a cent; a rounding to four decimals first would make it the tie 0,0050 and 0,01.
    EXPECT_EQ(ValorAVistaExato(C("0,0055"), 10), rtl::Currency());
    EXPECT_EQ(CentavosDoQuociente(1499000, 30000), rtl::Currency::fromCents(4997));
}
