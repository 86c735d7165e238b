// The nutrition rules, each by a table of cases: the "ALTO EM" warnings by food type at, below and above
// every threshold, the portion texts, the ingredient list, the portion weight and the weighed label's weight.
#include "dispatch/rules/Nutricao.h"
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

namespace {

using nutricao::AvisoNutriente;
using nutricao::AvisosAltoEm;
using nutricao::Vaga;

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// Parses decimal-comma text into fixed point with rtl::strToCurr, so the cases are written as the
// labels show amounts.
rtl::Currency C(const char* s)
{
    return rtl::strToCurr(U(s));
}

// Only these exact spellings choose a food type. The case "liquidos", without the accent, is
// judged by the solid thresholds.
const char* const Solidos = "Sólidos e semissólidos";
const char* const Liquidos = "Líquidos";

TEST(RegrasNutricao, WarningsFollowTheThresholdsOfTheFoodTypeAndCloseUpTowardsTheHeading)
{
    // The cases show how the positions close up. When sugar is high, every warning stays at
    // Projeto. When sugar is not high, the next warning moves up: 10/6/700 puts fat at Vaga1 and
    // sodium at Vaga2, and 3/1/650 puts sodium alone at Vaga1.
    const AvisoNutriente nao{false, Vaga::Projeto};
    const AvisoNutriente sim{true, Vaga::Projeto};
    const AvisoNutriente naVaga1{true, Vaga::Vaga1};
    const AvisoNutriente naVaga2{true, Vaga::Vaga2};
    struct Caso {
        const char* tipo;
        const char* acucar;
        const char* gordura;
        const char* sodio;
        AvisosAltoEm esperado;
    };
    // The leading bool of each expected value is true exactly when at least one of the three
    // warnings is shown.
    const Caso casos[] = {
        // Solids: 15 / 6 / 600, at the threshold is high.
        {Solidos, "15", "2", "100", {true, sim, nao, nao}},
        {Solidos, "14,9999", "5,9999", "599,9999", {false, nao, nao, nao}},
        {Solidos, "10", "6", "700", {true, nao, naVaga1, naVaga2}},
        {Solidos, "20", "1", "650", {true, sim, nao, naVaga2}},
        {Solidos, "3", "1", "650", {true, nao, nao, naVaga1}},
        {Solidos, "3", "6,5", "0", {true, nao, naVaga1, nao}},
        {Solidos, "15", "6", "0", {true, sim, sim, nao}},
        {Solidos, "15", "6", "600", {true, sim, sim, sim}},
        {Solidos, "0", "0", "0", {false, nao, nao, nao}},
        // Liquids: 7,5 / 3 / 300, read exactly.
        {Liquidos, "7,5", "1", "100", {true, sim, nao, nao}},
        {Liquidos, "7,4", "2,9", "299", {false, nao, nao, nao}},
        {Liquidos, "0", "3", "300", {true, nao, naVaga1, naVaga2}},
        {Liquidos, "8", "0", "301", {true, sim, nao, naVaga2}},
        // Any other type (empty, another spelling) is judged as a solid, for all four pictures.
        {"", "7,5", "3", "300", {false, nao, nao, nao}},
        {"", "3", "1", "650", {true, nao, nao, naVaga1}},
        {"liquidos", "8", "0", "0", {false, nao, nao, nao}},
        {"Outro", "16", "7", "601", {true, sim, sim, sim}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.acucar + " / " + c.gordura + " / " + c.sodio);
        // The whole AvisosAltoEm is compared, so a right warning at the wrong position also fails.
        EXPECT_EQ(nutricao::AvaliarAltoEm(U(c.tipo), C(c.acucar), C(c.gordura), C(c.sodio)), c.esperado);
    }
}

TEST(RegrasNutricao, AmountsAreReadWithADecimalCommaIntoFixedPoint)
{
    // Raw 75000 equals 7,5, so Currency keeps four decimal places. Surrounding spaces are trimmed.
    EXPECT_EQ(nutricao::LerQuantidade(QStringLiteral("7,5")), rtl::Currency::fromRaw(75000));
    EXPECT_EQ(nutricao::LerQuantidade(QStringLiteral(" 600 ")), rtl::Currency(600));
    // Empty input, letters, a unit suffix or a second comma all give no value.
    for (const char* ruim : {"", "  ", "abc", "7,5g", "1,2,3"})
        EXPECT_FALSE(nutricao::LerQuantidade(U(ruim))) << ruim;
}

TEST(RegrasNutricao, PortionTexts)
{
    struct Caso {
        const char* base;
        const char* contagem;
        const char* esperado;
    };
    // A count is added as " (n UNIDADES)" only when the trimmed text is a whole number above zero.
    const Caso unidades[] = {
        {"PORÇÃO 30G", "", "PORÇÃO 30G"},
        {"PORÇÃO 30G", "0", "PORÇÃO 30G"},
        {"PORÇÃO 30G", "-2", "PORÇÃO 30G"},
        {"PORÇÃO 30G", "3", "PORÇÃO 30G (3 UNIDADES)"},
        {"PORÇÃO 30G", " 4 ", "PORÇÃO 30G (4 UNIDADES)"},
        // Not a whole number: no count, where the original stopped the job with a conversion error.
        {"PORÇÃO 30G", "2 fatias", "PORÇÃO 30G"},
        {"PORÇÃO 30G", "2,5", "PORÇÃO 30G"},
        {"PORÇÃO 100G", "", "PORÇÃO 100G"},
        {"PORÇÃO 100G", "0", "PORÇÃO 100G"},
        {"PORÇÃO 100G", "4", "PORÇÃO 100G (4 UNIDADES)"},
        {"PORÇÃO 100G", "x", "PORÇÃO 100G"},
    };
    for (const Caso& c : unidades)
        EXPECT_EQ(nutricao::TextoPorcaoUnidades(U(c.base), U(c.contagem)), U(c.esperado)) << c.contagem;

    // TextoPorcaoDatas returns the first text when it is not empty, then the second, and an empty
    // text when both are empty.
    EXPECT_EQ(nutricao::TextoPorcaoDatas(QStringLiteral("(100g)"), QStringLiteral("3")), QStringLiteral("(100g)"));
    EXPECT_EQ(nutricao::TextoPorcaoDatas(QString(), QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(nutricao::TextoPorcaoDatas(QString(), QString()), QString());

    // The amount and the unit are joined with no space. An amount of zero, an empty amount or a
    // non-numeric amount gives no portion text.
    const Caso balanca[] = {
        {"30", "g", "PORÇÃO 30g"}, {"200", "ml", "PORÇÃO 200ml"}, {"1", "UN", "PORÇÃO 1UN"},
        {"0", "g", ""},            {"", "g", ""},                 {"meia", "g", ""},
    };
    for (const Caso& c : balanca)
        EXPECT_EQ(nutricao::TextoPorcaoBalanca(U(c.base), U(c.contagem)), U(c.esperado)) << c.base;
}

TEST(RegrasNutricao, IngredientListIsOrderedLowerCaseAndEndsWithAFullStop)
{
    struct Caso {
        QStringList nomes;
        const char* esperado;
    };
    // Names are lower-cased, blank ones are dropped and the rest are sorted. In the first case
    // "açúcar" sorts before "farinha". An empty result has no full stop.
    const Caso casos[] = {
        {{U("Farinha"), U("Açúcar"), U("Ovos")}, "açúcar, farinha, ovos."},
        {{U("SAL")}, "sal."},
        {{U("ovos"), U("Leite"), U("")}, "leite, ovos."},
        {{}, ""},
        {{U(" ")}, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nutricao::ListaIngredientes(c.nomes), U(c.esperado)) << c.esperado;
}

TEST(RegrasNutricao, PortionWeightIsANumberOfGramsAboveZeroAndScalesTheAmounts)
{
    struct Caso {
        const char* texto;
        const char* gramas; // nullptr: refused
        const char* impresso;
    };
    // A decimal point is accepted like a comma, and the weight is always printed with a comma.
    // Zero, negative values and text with units are refused.
    const Caso casos[] = {
        {"100", "100", "100"},   {"12,5", "12,5", "12,5"}, {"12.5", "12,5", "12,5"},
        {" 30 ", "30", "30"},    {"0,5", "0,5", "0,5"},    {"0", nullptr, ""},
        {"-10", nullptr, ""},    {"", nullptr, ""},        {"dez", nullptr, ""},
        {"100g", nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto g = nutricao::LerGramatura(U(c.texto));
        ASSERT_EQ(g.has_value(), c.gramas != nullptr);
        if (g) {
            EXPECT_EQ(*g, C(c.gramas));
            EXPECT_EQ(nutricao::TextoGramatura(*g), U(c.impresso));
        }
    }

    struct Porcao {
        const char* por100g;
        const char* gramas;
        const char* esperado;
    };
    // The amount is scaled as per-100 g × grams / 100. For example, 7,5 × 30 / 100 = 2,25, which
    // prints "2,3" to one decimal, and 600 × 12,5 / 100 = 75.
    const Porcao porcoes[] = {
        {"250", "30", "75"},  {"7,5", "30", "2,3"}, {"600", "12,5", "75"},
        {"1,2", "100", "1,2"}, {"", "30", ""},       {"n/d", "30", ""},
    };
    for (const Porcao& p : porcoes)
        EXPECT_EQ(nutricao::QuantidadeNaPorcao(U(p.por100g), C(p.gramas)), U(p.esperado)) << p.por100g;
}

// A label of amounts typed for a portion: its 100 g column and its %VD come from what was typed, so 250 kcal
// in 100 g is 13 % of the day, not the stored table's figure.
TEST(RegrasNutricao, TypedPortionGivesThe100gColumnAndTheDailyValue)
{
    using nutricao::Nutriente;
    // The %VD is a whole number. Total sugars and trans fat give none, and neither does an empty
    // or non-numeric amount.
    const struct {
        Nutriente nutriente;
        const char* quantidade;
        const char* vd;
    } vds[] = {
        {Nutriente::ValorEnergetico, "250", "13"}, {Nutriente::Sodio, "60", "3"},
        {Nutriente::Carboidratos, "45", "15"},     {Nutriente::GordurasSaturadas, "1,9", "10"},
        {Nutriente::FibrasAlimentares, "0", "0"},  {Nutriente::AcucaresTotais, "12", ""},
        {Nutriente::GordurasTrans, "0,5", ""},     {Nutriente::Proteinas, "", ""},
        {Nutriente::Proteinas, "dez", ""},
    };
    for (const auto& c : vds)
        EXPECT_EQ(nutricao::PercentualValorDiario(c.nutriente, U(c.quantidade)), U(c.vd)) << c.quantidade;

    const struct {
        const char* naPorcao;
        const char* gramas;
        const char* esperado;
    } cem[] = {{"250", "100", "250"}, {"250", "50", "500"}, {"1", "30", "3,3"}, {"", "50", ""}, {"x", "50", ""}};
    for (const auto& c : cem)
        EXPECT_EQ(nutricao::QuantidadePor100g(U(c.naPorcao), C(c.gramas)), U(c.esperado)) << c.naPorcao;
}

// A weight of 0 is no weight on every food label, held as a text or as a number.
TEST(RegrasNutricao, AWeightOfZeroIsNoWeight)
{
    // Any spelling of zero gives an empty weight. Other text comes back trimmed.
    EXPECT_EQ(nutricao::PesoInformado(U("0")), QString());
    EXPECT_EQ(nutricao::PesoInformado(U("0,000")), QString());
    EXPECT_EQ(nutricao::PesoInformado(U(" 350 ")), U("350"));
    // In the two-argument form the number decides, and the text is returned unchanged when the
    // number is not zero.
    EXPECT_EQ(nutricao::PesoInformado(C("0"), U("0 g")), QString());
    EXPECT_EQ(nutricao::PesoInformado(C("2,5"), U("2,5 Kg")), U("2,5 Kg"));
}

// A bare temperature goes into the "Mantenha Congelado ... °C" line; a storage instruction prints alone.
TEST(RegrasNutricao, TemperatureIsANumberForTheFrozenLineOrAnInstructionOfItsOwn)
{
    const struct {
        const char* texto;
        const char* graus;
        const char* instrucao;
    } casos[] = {
        {"-18", "-18", ""},
        {" -18 °C ", "-18", ""},
        {"-12,5º", "-12,5", ""},
        {"CONSERVAR RESFRIADO DE 0°C A 5°C", "", "CONSERVAR RESFRIADO DE 0°C A 5°C"},
        {"ENTRE -18 E -12", "", "ENTRE -18 E -12"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        // A bare number, with optional spaces and a °C or º sign, goes to graus without its sign.
        // Any other wording goes whole to instrucao.
        const nutricao::Temperatura t = nutricao::TextoTemperatura(U(c.texto));
        EXPECT_EQ(t.graus, U(c.graus)) << c.texto;
        EXPECT_EQ(t.instrucao, U(c.instrucao)) << c.texto;
    }
}

TEST(RegrasNutricao, WeighedLabelWeightIsKilogramsFromOneThousandGrams)
{
    struct Caso {
        const char* gramas;
        const char* esperado;
    };
    // From 1000 g up, the weight is printed in kilograms with trailing zeros dropped: 2500 gives
    // "2,5 Kg" and 1000 gives "1 Kg". Below that it stays in grams, and 0 prints as "0 g", unlike
    // PesoInformado.
    const Caso casos[] = {
        {"2500", "2,5 Kg"}, {"1000", "1 Kg"}, {"1234,5", "1,2345 Kg"}, {"999", "999 g"},
        {"750", "750 g"},   {"0", "0 g"},     {"12,5", "12,5 g"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nutricao::TextoPesoPesado(C(c.gramas)), U(c.esperado)) << c.gramas;
}

} // namespace
