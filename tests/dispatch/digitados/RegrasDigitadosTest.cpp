// The texts of the labels with typed data: the corporate name cut into two lines and the price texts.
#include "dispatch/rules/TextosDigitados.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

rtl::Currency C(const char* s)
{
    return rtl::Currency::fromString(L(s));
}

} // namespace

TEST(TextosDigitadosTest, CorporateNameIsCutAfterItsFirstBlank)
{
    const struct {
        const char* nome;
        const char* parte1;
        const char* parte2;
    } casos[] = {
        {"LOJA SILVA LTDA", "LOJA ", "SILVA LTDA"},
        {"MERCADINHO", "", "MERCADINHO"},  // no blank: the whole name on the second line
        {" LOJA SILVA", " ", "LOJA SILVA"}, // a leading blank is the whole first line
        {"LOJA  SILVA", "LOJA ", " SILVA"}, // only the first of two blanks
        {"LOJA ", "LOJA ", ""},
        {"", "", ""},
        {"CONFECÇÕES AÇAÍ", "CONFECÇÕES ", "AÇAÍ"},
    };
    for (const auto& c : casos) {
        const PartesRazaoSocial p = DividirRazaoSocial(L(c.nome));
        EXPECT_EQ(p.parte1, L(c.parte1)) << '"' << c.nome << '"';
        EXPECT_EQ(p.parte2, L(c.parte2)) << '"' << c.nome << '"';
        EXPECT_EQ(p.parte1 + p.parte2, L(c.nome)); // nothing is lost or doubled
    }
}

TEST(TextosDigitadosTest, PriceTextIsMoneyOnlyAboveZero)
{
    const struct {
        const char* valor;
        const char* texto;
    } casos[] = {
        {"12,9", "R$ 12,90"}, {"1234,5", "R$ 1.234,50"}, {"0,01", "R$ 0,01"},
        {"0,005", "R$ 0,01"}, // below a cent but above 0: money, rounded like every money text
        {"0", ""},            {"-5", ""},
        {"99999999,99", "R$ 99.999.999,99"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoPrecoPositivo(C(c.valor)), L(c.texto)) << c.valor;
    EXPECT_EQ(TextoPrecoPositivo(C("0"), L("R$")), L("R$"));
    EXPECT_EQ(TextoPrecoPositivo(C("3"), L("R$")), L("R$ 3,00"));
}
