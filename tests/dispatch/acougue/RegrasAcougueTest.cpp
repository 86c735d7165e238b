// The butcher and 4 x 4 rules without windows: the weighed-product code, the quantity each label prints in
// the unit chosen, and the price of that quantity to the cent.
#include "dispatch/BlocosEscolha.h"
#include "dispatch/rules/CodigoPesado.h"
#include "dispatch/rules/QuantidadeAcougue.h"
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

rtl::Currency C(const char* texto)
{
    return rtl::strToCurr(L(texto));
}

TEST(CodigoPesado, PrefixCodeAndWeightDigitsAsTyped)
{
    const struct {
        qint64 codigo;
        const char* peso;
        const char* prefixo;
        const char* pesoSemVirgula;
        const char* montado;
    } casos[] = {
        {123, "21,58", "9000", "002158", "9000123002158"},
        {123456, "1,5", "9", "000015", "9123456000015"},
        {1234567, "0,75", "", "000075", "1234567000075"},
        {42, "1,234", "90000", "001234", "9000042001234"},
        {42, "1,50", "90000", "000150", "9000042000150"}, // as typed: not the code of "1,5"
        {7, "123456", "900000", "123456", "9000007123456"},
        {7, "1234567", "900000", "1234567", "90000071234567"}, // longer weights are not cut
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigo << " " << c.peso);
        ASSERT_TRUE(PesoDigitadoValido(L(c.peso)));
        const CodigoPesado r = MontarCodigoPesado(c.codigo, L(c.peso));
        EXPECT_EQ(r.prefixo, L(c.prefixo));
        EXPECT_EQ(r.pesoSemVirgula, L(c.pesoSemVirgula));
        EXPECT_EQ(r.codigo, L(c.montado));
    }
}

TEST(CodigoPesado, OnlyDigitsWithOneCommaAboveZeroAreAWeight)
{
    for (const char* peso : {"", " ", "1.234", "1,2,3", "abc", "12a", ",5", "5,", "-1", "1 5", "1,5 ", "0", "0,000"})
        EXPECT_FALSE(PesoDigitadoValido(L(peso))) << peso;
    for (const char* peso : {"1", "1,5", "21,58", "000,100"})
        EXPECT_TRUE(PesoDigitadoValido(L(peso))) << peso;
}

TEST(QuantidadeAcougue, EachLabelWritesTheQuantityInTheUnitChosen)
{
    using F = FormatoQuantidade;
    using U = UnidadeQuantidade;
    const struct {
        F formato;
        U unidade;
        const char* quantidade;
        const char* texto;
    } casos[] = {
        {F::PesoLiquido, U::Gramas, "1500", "1,500Kg"},
        {F::PesoLiquido, U::Gramas, "1000", "1.000g"},
        {F::PesoLiquido, U::Gramas, "1000,4", "1,000Kg"},
        {F::PesoLiquido, U::Gramas, "250,4", "250g"},
        {F::PesoLiquido, U::Gramas, "250,5", "251g"},
        {F::PesoLiquido, U::Gramas, "0", "0g"},
        {F::PesoLiquido, U::Gramas, "1234567", "1.234,567Kg"},
        {F::PesoLiquido, U::Quilos, "1,25", "1,250Kg"},
        {F::PesoLiquido, U::Quilos, "1500", "1.500,000Kg"},
        {F::PesoLiquido, U::Unidades, "3", "3 UND"},
        {F::Decimal, U::Quilos, "1,5", "1,5"},
        {F::Decimal, U::Gramas, "250", "250"},
        {F::Decimal, U::Gramas, "0,125", "0,125"},
        {F::Receita, U::Quilos, "1,25", "1,250"},
        {F::Receita, U::Gramas, "1500", "1.500,000"},
        {F::Receita, U::Unidades, "12", "12"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.formato) << " " << int(c.unidade) << " " << c.quantidade);
        EXPECT_EQ(TextoQuantidade(c.formato, C(c.quantidade), c.unidade), L(c.texto));
    }
}

TEST(QuantidadeAcougue, PriceOfTheQuantityToTheCent)
{
    using U = UnidadeQuantidade;
    const struct {
        const char* preco;
        const char* quantidade;
        U unidade;
        const char* total;
    } casos[] = {
        {"30", "1,25", U::Quilos, "37,5"},
        {"30", "1250", U::Gramas, "37,5"},     // grams are thousandths of the kilogram price
        {"39,9", "0,333", U::Quilos, "13,29"}, // 13,2867
        {"39,9", "333", U::Gramas, "13,29"},
        {"19,99", "125", U::Gramas, "2,5"}, // 2,49875 rounds up
        {"0,05", "1", U::Gramas, "0"},      // 0,00005
        {"0,1", "5", U::Gramas, "0"},       // 0,0005: below half a cent
        {"0,1", "50", U::Gramas, "0,01"},   // 0,005: half a cent rounds up
        {"12,5", "3", U::Unidades, "37,5"},
        {"8,99", "0", U::Quilos, "0"},
        {"99999,99", "999,999", U::Quilos, "99999890"}, // 99.999.890,0001: no overflow
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.preco << " x " << c.quantidade << " " << int(c.unidade));
        EXPECT_EQ(rtl::currToStr(PrecoDaQuantidade(C(c.preco), C(c.quantidade), c.unidade)), L(c.total));
    }
}

TEST(QuantidadeAcougue, UnitTextsAreTheDialogs)
{
    for (const char* u : {"G", "UND", "KG"})
        EXPECT_EQ(TextoUnidade(*UnidadeDoTexto(L(u))), L(u));
    for (const char* u : {"", "g", "Kg", "UN"})
        EXPECT_FALSE(UnidadeDoTexto(L(u)).has_value()) << u;
}

// The quantity a recipe label's price is made of: above 0, at most three decimals, whole for "UND".
TEST(QuantidadeAcougue, OnlyAQuantityAboveZeroPricesTheLabel)
{
    const struct {
        const char* texto;
        UnidadeQuantidade unidade;
        const char* quantidade; // empty: refused
    } casos[] = {
        {"1,25", UnidadeQuantidade::Quilos, "1,25"}, {" 250 ", UnidadeQuantidade::Gramas, "250"},
        {"3", UnidadeQuantidade::Unidades, "3"},     {"0,001", UnidadeQuantidade::Quilos, "0,001"},
        {"0", UnidadeQuantidade::Quilos, ""},        {"0,000", UnidadeQuantidade::Gramas, ""},
        {"", UnidadeQuantidade::Quilos, ""},         {"1,2345", UnidadeQuantidade::Quilos, ""},
        {"1.5", UnidadeQuantidade::Quilos, ""},      {"-1", UnidadeQuantidade::Quilos, ""},
        {"1,5", UnidadeQuantidade::Unidades, ""},    {"abc", UnidadeQuantidade::Gramas, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<rtl::Currency> q = QuantidadeParaPreco(L(c.texto), c.unidade);
        ASSERT_EQ(q.has_value(), *c.quantidade != 0);
        if (q) {
            EXPECT_EQ(rtl::currToStr(*q), L(c.quantidade));
        }
    }
}

TEST(Escolha10x75, ShortDescriptionsPrintLarge)
{
    const std::pair<int, int> casos[] = {{0, 28}, {9, 28}, {15, 28}, {16, 14}, {25, 14}, {120, 14}};
    for (const auto& [tamanho, fonte] : casos)
        EXPECT_EQ(TamanhoFonteDescricao10x75(QString(tamanho, u'X')), fonte) << tamanho;
}

} // namespace
