// The butcher and 4 x 4 rules without windows: the weighed-product codes, the quantity each label prints in
// the unit chosen, and the price of that quantity to the cent.
#include "dispatch/BlocosEscolha.h"
#include "dispatch/CatalogoModelos.h"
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

// One weight, one field, however many decimals were typed: the places are the prompt example's, read digit by
// digit (no floating point), and a weight the field cannot hold is refused, never cut.
TEST(CodigoPesado, TheWeightFieldHasThePromptsDecimalsWhateverWasTyped)
{
    const struct {
        const char* peso;
        int casas;
        const char* campo; // empty: refused
    } casos[] = {
        {"1,5", 2, "000150"},    {"1,50", 2, "000150"},   {"1,500", 2, "000150"},  {"21,58", 2, "002158"},
        {"0,29", 2, "000029"},   {"0,01", 2, "000001"},   {"001,5", 2, "000150"},  {"12", 2, "001200"},
        {"9999,99", 2, "999999"}, {"10000", 2, ""},       {"9999,991", 2, ""},     {"1,555", 2, ""},
        {"21,580", 3, "021580"}, {"1,5", 3, "001500"},    {"0,29", 3, "000290"},   {"999,999", 3, "999999"},
        {"1000", 3, ""},         {"0", 2, ""},            {"0,00", 2, ""},         {"0,004", 2, ""},
        {"", 2, ""},             {"abc", 2, ""},          {"1,5kg", 2, ""},        {"-1", 2, ""},
        {"1.5", 2, ""},          {"1,2,3", 2, ""},        {",5", 2, ""},           {"5,", 2, ""},
        {"1 5", 2, ""},          {"+1", 2, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.peso << " " << c.casas);
        const std::optional<QString> campo = CampoPesoCodigo(L(c.peso), c.casas);
        ASSERT_EQ(campo.has_value(), *c.campo != 0);
        if (campo) {
            EXPECT_EQ(*campo, L(c.campo));
        }
    }
    EXPECT_EQ(CasasDecimaisDoExemplo(L("21,58")), 2);
    EXPECT_EQ(CasasDecimaisDoExemplo(L("21,580")), 3);
    EXPECT_EQ(PesoMaximoCodigo(2), L("9999,99"));
    EXPECT_EQ(PesoMaximoCodigo(3), L("999,999"));
}

// The product in a fixed number of digits, zero-padded on the left, then the weight field: codes that differ by
// trailing zeros stay apart, and a code the format has no room for (or none at all) is refused, as is a 6 x 4
// code that begins as a 4 x 4 product's (a "9" and a product from 1 up).
TEST(CodigoPesado, EachLabelPutsTheProductCodePaddedOnTheLeftBeforeTheWeightField)
{
    using F = FormatoCodigoPesado;
    const struct {
        F formato;
        qint64 codigo;
        const char* prefixo;
        const char* montado; // empty: refused
    } casos[] = {
        {F::Etiqueta4x4, 123, "9000", "9000123002158"},     {F::Etiqueta4x4, 8, "900000", "9000008002158"},
        {F::Etiqueta4x4, 80, "90000", "9000080002158"},     {F::Etiqueta4x4, 999999, "9", "9999999002158"},
        {F::Etiqueta4x4, 1234567, "", ""},                  {F::Etiqueta4x4, 9000080, "", ""},
        {F::Etiqueta4x4, 0, "", ""},                        {F::Etiqueta4x4, -5, "", ""},
        {F::Etiqueta6x4, 123, "0000", "0000123002158"},     {F::Etiqueta6x4, 8, "000000", "0000008002158"},
        {F::Etiqueta6x4, 80, "00000", "0000080002158"},     {F::Etiqueta6x4, 1234567, "", "1234567002158"},
        {F::Etiqueta6x4, 8999999, "", "8999999002158"},     {F::Etiqueta6x4, 9000000, "", "9000000002158"},
        {F::Etiqueta6x4, 9000001, "", ""},                  {F::Etiqueta6x4, 9000080, "", ""},
        {F::Etiqueta6x4, 9999999, "", ""},                  {F::Etiqueta6x4, 12345678, "", ""},
        {F::Etiqueta6x4, 0, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.formato) << " " << c.codigo);
        const std::optional<CodigoPesado> r = MontarCodigoPesado(c.formato, c.codigo, L("002158"));
        ASSERT_EQ(r.has_value(), *c.montado != 0);
        EXPECT_EQ(RecusarCodigoPesado(c.formato, c.codigo).has_value(), !r.has_value());
        if (r) {
            EXPECT_EQ(r->prefixo, L(c.prefixo));
            EXPECT_EQ(r->campoPeso, L("002158"));
            EXPECT_EQ(r->codigo, L(c.montado));
        }
    }
    // The refusals name the labels as the user chooses them.
    for (F f : {F::Etiqueta4x4, F::Etiqueta6x4})
        EXPECT_TRUE(ModeloConhecido(ModeloCodigoPesado(f))) << ModeloCodigoPesado(f).toStdString();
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

TEST(Escolha10x75, ShortDescriptionsPrintLarge)
{
    const std::pair<int, int> casos[] = {{0, 28}, {9, 28}, {15, 28}, {16, 14}, {25, 14}, {120, 14}};
    for (const auto& [tamanho, fonte] : casos)
        EXPECT_EQ(TamanhoFonteDescricao10x75(QString(tamanho, u'X')), fonte) << tamanho;
}

} // namespace
