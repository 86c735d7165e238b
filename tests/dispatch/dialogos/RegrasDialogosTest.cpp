// The values typed for the weighed label with tare, the sale volume labels, the typed price, the service
// order and the promotion value: what each label prints of them and what is refused where it is typed.
#include "dispatch/rules/ValoresDigitados.h"
#include "platform/rtl/Numbers.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of the pure rule functions in ValoresDigitados. Each row is written as
// comma-decimal text, the same way it is typed. L turns that text into a QString and C turns it
// into an rtl::Currency through strToCurr. Each returned struct or optional is then compared field
// by field, with SCOPED_TRACE naming the row that failed. No state passes from one test to the
// next.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Expected amounts go through the same strToCurr as the inputs, so both sides of each EXPECT_EQ
// are compared as Currency and not as text.
rtl::Currency C(const char* s)
{
    return rtl::strToCurr(L(s));
}

TEST(PesagemTara, NetWeightTotalAndTextsByUnit)
{
    // Net weight is the weight minus the tare; for KG the total is net times price, rounded to the
    // cent. For example, 1,400 minus 0,150 gives 1,25, and 1,25 times 20 gives 25. For UN, UND and
    // KU the total is the price itself, so 7,35 UN at 4,5 totals 4,5. Quantity and tare texts
    // always carry three decimals and the unit, and an empty or blank tare reads as 0,000.
    const struct {
        const char* tara;
        const char* peso;
        const char* unidade;
        const char* preco;
        const char* liquido;
        const char* total;
        const char* qtd;
        const char* textoTara;
    } casos[] = {
        {"0,150", "1,400", "KG", "20", "1,25", "25", "1,250 KG", "0,150 KG"},
        {"", "1,400", "KG", "20", "1,4", "28", "1,400 KG", "0,000 KG"}, // no tare: the weight itself
        {" ", "0,333", "KG", "29,99", "0,333", "9,99", "0,333 KG", "0,000 KG"}, // 9,98667 to the cent
        {"0,005", "0,342", "KG", "15", "0,337", "5,06", "0,337 KG", "0,005 KG"}, // 5,055: halves up
        {"0,2", "1250", "KG", "1", "1249,8", "1249,8", "1.249,800 KG", "0,200 KG"},
        {"0,150", "7,5", "UN", "4,5", "7,35", "4,5", "7,350 UN", "0,150 UN"}, // by the unit: the price
        {"", "2", "UND", "3,99", "2", "3,99", "2,000 UND", "0,000 UND"},
        {"0,1", "1", "KU", "12", "0,9", "12", "0,900 KU", "0,100 KU"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tara << " / " << c.peso << " " << c.unidade);
        const PesagemTara r = CalcularPesagemTara(L(c.tara), L(c.peso), L(c.unidade), C(c.preco));
        // ASSERT inside the loop ends the whole test at the first refused row and prints its
        // message, since the later fields of a refusal mean nothing.
        ASSERT_TRUE(r.valida) << r.mensagem.toStdString();
        EXPECT_EQ(r.liquido, C(c.liquido));
        EXPECT_EQ(r.total, C(c.total));
        EXPECT_EQ(r.textoQtd, L(c.qtd));
        EXPECT_EQ(r.textoTara, L(c.textoTara));
    }
}

TEST(PesagemTara, RefusesWhatCannotBeWeighed)
{
    // Each row gives only a fragment of the message, so a check passes as long as the message
    // contains that fragment. A tare equal to or above the weight leaves no positive net and gets
    // the same "maior que zero" as a zero weight. The unit match is case-sensitive, so "kg" is
    // refused, and the message quotes the unit even when it is empty.
    const struct {
        const char* tara;
        const char* peso;
        const char* unidade;
        const char* trecho; // part of the message
    } casos[] = {
        {"0,150", "", "KG", "Peso inválido"},
        {"0,150", "abc", "KG", "Peso inválido"},
        {"0,150", "1.400", "KG", "Peso inválido"}, // a point is no decimal separator here
        {"x", "1,4", "KG", "Tara inválida"},
        {"-0,1", "1,4", "KG", "Tara inválida"},
        {"1,4", "1,4", "KG", "maior que zero"},
        {"2", "1,4", "KG", "maior que zero"},
        {"", "0", "KG", "maior que zero"},
        {"", "1", "CX", "\"CX\""},
        {"", "1", "kg", "\"kg\""},
        {"", "1", "", "\"\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tara << " / " << c.peso << " " << c.unidade);
        // The price is fixed at 10 because every refusal here comes from the tare, the weight or
        // the unit.
        const PesagemTara r = CalcularPesagemTara(L(c.tara), L(c.peso), L(c.unidade), C("10"));
        EXPECT_FALSE(r.valida);
        EXPECT_TRUE(r.mensagem.contains(L(c.trecho))) << r.mensagem.toStdString();
        // A refusal leaves the quantity text empty, so nothing printable is returned with it.
        EXPECT_TRUE(r.textoQtd.isEmpty());
    }
}

TEST(VolumesVenda, OneLabelPerStartedVolumeReadingKOfN)
{
    // The number of volumes is the quantity rounded up to a whole label: 2,5 gives 3 and 0,0001
    // gives 1. Zero or a negative quantity gives no labels, and the texts read "k / n".
    const struct {
        const char* quantidade;
        int volumes;
        const char* ultimo;
    } casos[] = {
        {"3", 3, "3 / 3"},   {"2,5", 3, "3 / 3"}, {"3,5", 4, "4 / 4"}, {"0,0001", 1, "1 / 1"},
        {"1", 1, "1 / 1"},   {"200", 200, "200 / 200"}, {"0", 0, nullptr}, {"-2", 0, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantidade);
        EXPECT_EQ(NumeroVolumes(C(c.quantidade)), c.volumes);
        const QStringList textos = TextosVolumes(C(c.quantidade));
        ASSERT_EQ(textos.size(), c.volumes);
        // Rows with no last text have zero labels, so first() and last() would have nothing to
        // read.
        if (c.ultimo) {
            EXPECT_EQ(textos.first(), QStringLiteral("1 / %1").arg(c.volumes));
            EXPECT_EQ(textos.last(), L(c.ultimo));
        }
    }
}

TEST(NumerosDigitados, SaleAndServiceOrderNumbersAreWholeNumbersAboveZero)
{
    // The same table serves both functions. Surrounding blanks are trimmed (" 77 " gives 77).
    // Zero, negatives, decimals, empty text and 99999999999, which is past int range, all give
    // nullopt.
    const struct {
        const char* texto;
        std::optional<int> numero;
    } casos[] = {
        {"123", 123}, {" 77 ", 77}, {"0", std::nullopt},    {"-5", std::nullopt},  {"abc", std::nullopt},
        {"12,5", std::nullopt}, {"", std::nullopt},  {"99999999999", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NumeroOrdemServico(L(c.texto)), c.numero);
        EXPECT_EQ(NumeroVendaDigitado(L(c.texto)), c.numero);
    }
}

TEST(PrecoDigitado, APriceAboveZeroPrintsAsMoney)
{
    const struct {
        const char* texto;
        // Zero, negatives, text and empty input give no price. A returned price is checked through
        // formatMoney with two places, which adds the "R$" and the thousands point.
        const char* texto_impresso; // null: "Valor Inválido!"
    } casos[] = {
        {"12,5", "R$ 12,50"}, {"0,01", "R$ 0,01"}, {"1234,5", "R$ 1.234,50"}, {" 3 ", "R$ 3,00"},
        {"0", nullptr},       {"-1", nullptr},     {"abc", nullptr},          {"", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<rtl::Currency> p = PrecoDigitado(L(c.texto));
        // The presence of a value must match the table before any formatting is compared.
        ASSERT_EQ(p.has_value(), c.texto_impresso != nullptr);
        if (p) {
            EXPECT_EQ(rtl::formatMoney(*p, 2), L(c.texto_impresso));
        }
    }
}

TEST(ValorPromocao, EmptyOrANumberWithADecimalComma)
{
    // Empty or blank input returns an empty QString, meaning no promotion, which is different from
    // nullopt, meaning refused.
    EXPECT_EQ(TextoValorPromocao(QString()), QString());
    EXPECT_EQ(TextoValorPromocao(L("  ")), QString());
    EXPECT_EQ(TextoValorPromocao(L("9,9")), L("R$ 9,90"));
    EXPECT_EQ(TextoValorPromocao(L("1000")), L("R$ 1.000,00"));
    EXPECT_EQ(TextoValorPromocao(L("nove")), std::nullopt);
    // A point is refused as a decimal separator, just as in the weight rules.
    EXPECT_EQ(TextoValorPromocao(L("9.90")), std::nullopt);
}

} // namespace
