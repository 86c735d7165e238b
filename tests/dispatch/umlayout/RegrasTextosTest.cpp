// The texts the single-layout labels compute: composition line breaks, the three-price lines, the 4 x 7 tag's
// instalment line and the MOD4 footer.
#include "dialogs/TFInformacoesAdicionaisGondolaProduto.h"
#include "dispatch/rules/TextosEtiqueta.h"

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

TEST(TextosEtiquetaTest, CompositionBreaksBeforeEveryNumberAndNowhereElse)
{
    const struct {
        const char* composicao;
        const char* esperado;
    } casos[] = {
        {"60% ALGODAO 40% POLIESTER", "60% ALGODAO\r\n40% POLIESTER"},
        {"100% ALGODAO", "100% ALGODAO"},
        {"50% LINHO 30% VISCOSE 20% ELASTANO", "50% LINHO\r\n30% VISCOSE\r\n20% ELASTANO"},
        {"ALGODAO ", "ALGODAO "},        // a last blank is kept
        {"TAM 2 ANOS", "TAM\r\n2 ANOS"}, // any digit after a blank, not only percentages
        {"  9", " \r\n9"},               // only the blank right before the digit
        {"", ""},
        {"COR:AZUL  MARINHO", "COR:AZUL  MARINHO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(QuebrarComposicao(L(c.composicao)), L(c.esperado)) << c.composicao;
}

TEST(TextosEtiquetaTest, ThreePriceLinesFromNoneOneTwoAndThreeQuantityRows)
{
    const PrecoPorQuantidade seis{C("6"), C("9"), C("0")};
    const PrecoPorQuantidade doze{C("12"), C("0"), C("15")};
    const PrecoPorQuantidade vinte{C("24"), C("7,5"), C("0")};
    const PrecoPorQuantidade doisKg{C("2,5"), C("9,99"), C("0")};
    const struct {
        QList<PrecoPorQuantidade> linhas;
        std::array<const char*, 3> quantidade;
        std::array<const char*, 3> preco;
        const char* unidade = "UN";
    } casos[] = {
        {{}, {"1 unidade", "", ""}, {"R$ 10,00", "", ""}},
        // One row: line 3 stays empty instead of repeating line 2.
        {{seis}, {"1 unidade", "A partir de 6 un", ""}, {"R$ 10,00", "R$ 9,00", ""}},
        {{seis, doze}, {"1 unidade", "A partir de 6 un", "A partir de 12 un"}, {"R$ 10,00", "R$ 9,00", "R$ 8,50"}},
        {{seis, doze, vinte},
         {"1 unidade", "A partir de 6 un", "A partir de 12 un"},
         {"R$ 10,00", "R$ 9,00", "R$ 8,50"}},
        {{doisKg}, {"1 unidade", "A partir de 2,5 un", ""}, {"R$ 10,00", "R$ 9,99", ""}},
        // Sold by the kilo, litre or metre: the price is that of one of them, and so are the breaks.
        {{doisKg}, {"1 Kg", "A partir de 2,5 Kg", ""}, {"R$ 10,00", "R$ 9,99", ""}, " kg"},
        {{seis}, {"1 L", "A partir de 6 L", ""}, {"R$ 10,00", "R$ 9,00", ""}, "LITRO"},
        {{seis}, {"1 m", "A partir de 6 m", ""}, {"R$ 10,00", "R$ 9,00", ""}, "M"},
        // A pack of grams or a box is one piece.
        {{seis}, {"1 unidade", "A partir de 6 un", ""}, {"R$ 10,00", "R$ 9,00", ""}, "G"},
        {{}, {"1 unidade", "", ""}, {"R$ 10,00", "", ""}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.linhas.size() << " " << c.unidade);
        const TextosTresPrecos t = MontarTresPrecos(C("10"), c.linhas, L(c.unidade));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.quantidade[k], L(c.quantidade[k])) << k;
            EXPECT_EQ(t.preco[k], L(c.preco[k])) << k;
        }
    }
}

TEST(TextosEtiquetaTest, DiscountedPriceGoesToTheCentWithHalvesToTheEvenCent)
{
    const struct {
        const char* preco;
        const char* desconto;
        const char* esperado;
    } casos[] = {
        {"10", "15", "8,5"},           {"10,05", "50", "5,02"}, // 5,025 -> 5,02
        {"10,07", "50", "5,04"},                                // 5,035 -> 5,04
        {"19,99", "33,3333", "13,33"}, {"3,33", "0", "3,33"},   {"7", "100", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PrecoDaQuantidade(C(c.preco), {C("1"), C("0"), C(c.desconto)}), C(c.esperado))
            << c.preco << " - " << c.desconto << "%";
    // A unit price above 0 wins over the discount.
    EXPECT_EQ(PrecoDaQuantidade(C("10"), {C("1"), C("4,9"), C("50")}), C("4,9"));
}

TEST(TextosEtiquetaTest, InstalmentLineIsMoneyToTheCent)
{
    EXPECT_EQ(TextoParcelas(C("100"), 3), L(" ou 3 x de R$ 33,33"));
    EXPECT_EQ(TextoParcelas(C("90"), 3), L(" ou 3 x de R$ 30,00"));
    EXPECT_EQ(TextoParcelas(C("1234,5"), 1), L(" ou 1 x de R$ 1.234,50"));
    EXPECT_EQ(TextoParcelas(C("0,05"), 2), L(" ou 2 x de R$ 0,02")); // 0,025 -> even cent
}

TEST(TextosEtiquetaTest, FooterTextJoinsWeightUnitAndPrice)
{
    using D = TFInformacoesAdicionaisGondolaProduto;
    EXPECT_EQ(D::TextoRodape(C("1"), L("KG"), C("25")), L("Ex.: Nesta embalagem 1KG R$ 25,00"));
    EXPECT_EQ(D::TextoRodape(C("0,5"), L("KG"), C("12,9")), L("Ex.: Nesta embalagem 0,5KG R$ 12,90"));
    EXPECT_EQ(D::TextoRodape(C("0"), L("UN"), C("0")), L("Ex.: Nesta embalagem 0UN R$ 0,00"));
    // On the label the unit stands apart from the quantity, which keeps its decimals as typed.
    EXPECT_EQ(D::TextoRodapeImpresso(C("12,9"), L("UN"), C("25")), L("Ex.: Nesta embalagem 12,9 UN R$ 25,00"));
    EXPECT_EQ(D::TextoRodapeImpresso(C("0,125"), L("KG"), C("9,99")), L("Ex.: Nesta embalagem 0,125 KG R$ 9,99"));
}
