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

TEST(TextosDigitadosTest, TypedPriceIsMoneyWhenItIsANumberAboveZeroElseTheText)
{
    const struct {
        const char* digitado;
        const char* texto;
    } casos[] = {
        {"12,50", "R$ 12,50"},
        {"R$ 12,50", "R$ 12,50"},
        {"r$12,5", "R$ 12,50"},
        {"  12.5  ", "R$ 12,50"},
        {"1 234,5", "R$ 1.234,50"},       // blanks inside are dropped
        {"1.234,56", "1.234,56"},         // two decimal marks: no number, shown as typed
        {"SOB CONSULTA", "SOB CONSULTA"},
        {"  3 por 10  ", "3 por 10"},     // trimmed only
        {"0", "0"},
        {"0,00", "0,00"},
        {"-5", "-5"},
        {"R$", "R$"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoPrecoDigitado(L(c.digitado)), L(c.texto)) << '"' << c.digitado << '"';
}
