// The rules of the gondola, offer and strip labels, without windows: the layout a barcode length, the black
// background and the promotion answer lead to, the shelf-law texts, the message font sizes and every path
// through the campaign poster's questions.
#include "dispatch/rules/EscolhaLayout.h"
#include "dispatch/rules/SequenciaCampanha.h"
#include "shell/EtiquetaLeiPrecificacao.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Reads its argument as UTF-8, so expected texts with accents such as "Preço" compare correctly.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(EscolhaLayout, BarcodeLengthPicksOneLayoutAndItsShortCase)
{
    // The positional order is short case, 8, 12, 13 and 14 digits. The names are arbitrary
    // markers, so each expected string shows which slot was chosen.
    const LayoutsPorTamanho layouts{L("curto"), L("ean8"), L("upca"), L("ean13"), L("c14")};
    struct Caso {
        int tamanho;
        const char* nenhum;
        const char* abaixoDe8;
        const char* soVazio;
    };
    // Lengths 8, 12, 13 and 14 pick their own slot in all three modes. Length 0 gives the short
    // case in both AbaixoDe8 and SoVazio, while 1 to 7 give it only in AbaixoDe8. Lengths 9 to 11,
    // 15 and −1 give nothing in every mode.
    const Caso casos[] = {
        {0, "", "curto", "curto"},
        {1, "", "curto", ""},
        {7, "", "curto", ""},
        {8, "ean8", "ean8", "ean8"},
        {9, "", "", ""},
        {11, "", "", ""},
        {12, "upca", "upca", "upca"},
        {13, "ean13", "ean13", "ean13"},
        {14, "c14", "c14", "c14"},
        {15, "", "", ""},
        {-1, "", "", ""},
    };
    // Each length is run through all three CasoCurto modes, so one row checks three answers.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        EXPECT_EQ(LayoutPorTamanho(c.tamanho, CasoCurto::Nenhum, layouts), L(c.nenhum));
        EXPECT_EQ(LayoutPorTamanho(c.tamanho, CasoCurto::AbaixoDe8, layouts), L(c.abaixoDe8));
        EXPECT_EQ(LayoutPorTamanho(c.tamanho, CasoCurto::SoVazio, layouts), L(c.soVazio));
    }
}

TEST(EscolhaLayout, GondolaByLengthBackgroundPromotionAndPriceAnswer)
{
    using C = CaminhoGondola;
    struct Caso {
        int tamanho;
        C caminho;
        bool promocao;
        int escolha;
        const char* layout; // "" = nothing printed
        int tipoPreco;      // -1 = not set
    };
    // The rows cover, for each path, the lengths that print and one that prints nothing. The
    // promotion flag and the price answer vary only on the paths where they are expected to
    // matter.
    const Caso casos[] = {
        // black background accepted: black layouts, no price variable
        {0, C::FundoPreto, true, 0, "frxRSemCBGondolaMOD02", -1},
        {5, C::FundoPreto, false, 0, "frxRSemCBGondolaMOD02", -1},
        {8, C::FundoPreto, false, 0, "frxREAN8GondolaMOD02", -1},
        {12, C::FundoPreto, false, 0, "frxREAN12GondolaMOD2", -1},
        {13, C::FundoPreto, true, 0, "frxREAN13GondolaMOD2", -1},
        {14, C::FundoPreto, false, 0, "frxREAN14GondolaMOD02", -1},
        {10, C::FundoPreto, false, 0, "", -1},
        // declined: normal layouts, the promotion is not looked at, the current price
        {0, C::FundoPretoRecusado, true, 0, "frxRSemCBGondola", 0},
        {8, C::FundoPretoRecusado, true, 0, "frxREAN8Gondola", -1},
        {13, C::FundoPretoRecusado, true, 0, "frxREAN13Gondola", 0},
        {14, C::FundoPretoRecusado, false, 0, "frxREAN14Gondola", -1},
        {15, C::FundoPretoRecusado, false, 0, "", -1},
        // normal path
        {0, C::Normal, false, 0, "frxRSemCBGondola2", -1},
        {7, C::Normal, true, PrecoPromocao, "frxRSemCBGondola", PrecoPromocao},
        {0, C::Normal, true, PrecoAntigo, "frxRSemCBGondola", PrecoAntigo},
        {8, C::Normal, true, PrecoAntigo, "frxREAN8Gondola", 1}, // the 8-digit label always shows the current price
        {8, C::Normal, false, 0, "frxREAN8Gondola", 1},
        {12, C::Normal, true, PrecoAntigo, "frxREAN12Gondola", -1},
        {13, C::Normal, false, 0, "frxREAN13Gondola", 0},
        {13, C::Normal, true, PrecoPromocao, "frxREAN13Gondola", PrecoPromocao},
        {13, C::Normal, true, PrecoAntigo, "frxREAN13Gondola", PrecoAntigo},
        {14, C::Normal, true, PrecoAntigo, "frxREAN14Gondola", -1},
        {9, C::Normal, true, PrecoAntigo, "", -1},
        {11, C::Normal, false, 0, "", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.tamanho << " " << int(c.caminho) << " " << c.promocao << " " << c.escolha);
        const auto escolha = EscolherLayoutGondola(c.tamanho, c.caminho, c.promocao, c.escolha);
        // An empty layout string means no layout may be chosen. Only the first character is
        // tested.
        if (!*c.layout) {
            EXPECT_FALSE(escolha.has_value());
            continue;
        }
        ASSERT_TRUE(escolha.has_value());
        EXPECT_EQ(escolha->layout, L(c.layout));
        // A price type that was never set is compared as −1 through value_or.
        EXPECT_EQ(escolha->TipoPreco.value_or(-1), c.tipoPreco);
    }
}

TEST(EscolhaLayout, ShelfLawLayoutOfEachLength)
{
    // The SemCB layout covers 0, 7, 15 and 20 digits.
    for (int n : {0, 7, 15, 20})
        EXPECT_EQ(LayoutGondolaLei(n), L("frxRGondolaLeiPrecificacaoSemCB")) << n;
    // All lengths from 8 to 14 use the EAN-13 layout, including 9 to 11, which have no layout of
    // their own on the gondola.
    for (int n = 8; n <= 14; ++n)
        EXPECT_EQ(LayoutGondolaLei(n), L("frxRGondolaLeiPrecificacaoEAN13")) << n;
}

TEST(EscolhaLayout, MessageFontSizeByLengthAndCapitals)
{
    // The same 12 characters give 11 pt in capitals ("PROMOCAO DIA") but 14 pt in lower case. A
    // 19-character mixed text gives 9, a 20-character capital text gives 7, and "linha um\r\nlinha
    // 2" gives 9 because its two break characters are counted.
    const std::pair<const char*, int> casos[] = {
        {"OFERTA", 14},
        {"PROMOCAO DIA", 11},
        {"Promocao dia", 14},
        {"1234567890", 14},
        {"PROMOÇÃO 1234", 11},
        {"LEVE 3 PAGUE 2!", 11},
        {"Leve 3 pague 2 hoje", 9},
        {"LEVE 3 PAGUE 2 AGORA", 7},
        {"linha um\r\nlinha 2", 9}, // line breaks count
    };
    for (const auto& [texto, tamanho] : casos)
        EXPECT_EQ(TamanhoFonteMensagem(L(texto)), tamanho) << texto;
}

TEST(LeiPrecificacao, TextsOfThePricePerUnit)
{
    struct Caso {
        const char* preco;
        double proporcao;
        const char* unidadeProporcional;
        const char* gramatura;
        const char* medida;
        const char* porUnidade;
        const char* total;
        bool porcao = false; // the product has nutrition amounts: its gramatura is their portion
        int fator = 1;       // units the barcode sells (the price is theirs together)
    };
    // Worked figures: R$ 10 for 500 G gives 10 / 0.5 = R$ 20,00 per Kg. R$ 7,49 for 350 ML gives
    // R$ 21,40 per Litro. R$ 15 with proportion 3 and unit Dúzia gives R$ 5,00. The same
    // proportion with no unit name is not used, and 500 G gives R$ 30,00 per Kg.
    const Caso casos[] = {
        {"10", 0, "", "500", "G", "Preço por Kg: R$ 20,00", "R$ 10,00"},
        {"10", 0, "", "", "ml", "", "R$ 10,00"},
        {"7,49", 0, "", "350", "ML", "Preço por Litro: R$ 21,40", "R$ 7,49"},
        // Sold by the kilo, litre or metre: the price is the unit price, whatever number is typed beside it.
        {"21,9", 0, "", "5", " kg ", "Preço por Kg: R$ 21,90", "R$ 21,90"},
        {"21,9", 0, "", "", "KG", "Preço por Kg: R$ 21,90", "R$ 21,90"},
        {"3,5", 0, "", "2,5", "LITROS", "Preço por Litro: R$ 3,50", "R$ 3,50"},
        {"3,5", 0, "", "2.5", "LT", "Preço por Litro: R$ 3,50", "R$ 3,50"},
        {"12", 0, "", "1.234,5", "M", "Preço por Metro: R$ 12,00", "R$ 12,00"},
        // By the piece, a number typed beside it names no unit (420 may be grams): no price per unit.
        {"12,99", 0, "", "420", "UN", "", "R$ 12,99"},
        {"9,99", 0, "", "3", "CX", "", "R$ 9,99"},
        {"9,99", 0, "", "", "", "Preço por Unidade: R$ 9,99", "R$ 9,99"},
        {"9,99", 0, "", "", "CX", "Preço por CX: R$ 9,99", "R$ 9,99"},
        {"1234,5", 0, "", "", "PC", "Preço por PC: R$ 1.234,50", "R$ 1.234,50"},
        {"15", 3, " Dúzia ", "500", "G", "Preço por Dúzia: R$ 5,00", "R$ 15,00"},
        {"15", 3, "", "500", "G", "Preço por Kg: R$ 30,00", "R$ 15,00"},
        {"0", 0, "", "500", "G", "", "R$ 0,00"},
        {"10", 0, "", "0,00001", "G", "", "R$ 10,00"}, // too small to divide by
        // A nutrition portion is not the pack: the proportion gives the price per Kg or Litro, a product
        // sold by the kilo keeps its price, and anything else has no unit price.
        {"49,99", 0, "", "15", "KG", "Preço por Kg: R$ 49,99", "R$ 49,99", true},
        {"4,59", 0.3, "Kg", "75", "UN", "Preço por Kg: R$ 15,30", "R$ 4,59", true},
        {"22,9", 1.5, "Litro", "200", "UN", "Preço por Litro: R$ 15,27", "R$ 22,90", true},
        {"4,59", 0, "", "75", "UN", "", "R$ 4,59", true},
        {"4,59", 0, "", "300", "G", "", "R$ 4,59", true},
        {"4,59", 0, "", "", "UN", "Preço por Unidade: R$ 4,59", "R$ 4,59", true},
        // A pack barcode's price is that of all its units: over their contents together.
        {"179,4", 5, "Kg", "", "UN", "Preço por Kg: R$ 5,98", "R$ 179,40", false, 6},
        {"126,96", 0.09, "Kg", "", "UN", "Preço por Kg: R$ 58,78", "R$ 126,96", false, 24},
        {"60", 0, "", "500", "G", "Preço por Kg: R$ 20,00", "R$ 60,00", false, 6},
        {"131,4", 0, "", "", "KG", "Preço por Kg: R$ 21,90", "R$ 131,40", false, 6},
        {"23,88", 0, "", "", "UN", "Preço por Unidade: R$ 1,99", "R$ 23,88", false, 12},
    };
    // For the portion rows, R$ 4,59 over 0.3 Kg gives R$ 15,30 per Kg. For the pack rows, R$
    // 179,40 over 5 Kg × 6 units gives R$ 5,98 per Kg, and R$ 23,88 over 12 units gives R$ 1,99
    // each.
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.preco << " " << c.gramatura << " " << c.medida << " " << c.porcao << " x"
                                         << c.fator);
        ProdutoLeiPrecificacao p;
        p.preco = rtl::Currency::fromString(L(c.preco));
        p.proporcaocalculopreco = c.proporcao;
        p.unidadeproporcional = L(c.unidadeProporcional);
        p.valor_gramatura = L(c.gramatura);
        p.unidademedida = L(c.medida);
        p.gramaturaEhPorcao = c.porcao;
        p.fatorbaixa = c.fator;
        // The description contains an accent and quotes, and must come back unchanged, as must the
        // barcode.
        p.descricao = L("CAFÉ 'TRADICIONAL' 500G");
        p.codigobarra = L("7891234567895");
        const TextosLeiPrecificacao t = TextosEtiquetaLeiPrecificacao(p);
        EXPECT_EQ(t.PrecoPorUnidadeMedida, L(c.porUnidade));
        EXPECT_EQ(t.PrecoTotalFormatado, L(c.total));
        EXPECT_EQ(t.DescricaoProduto, p.descricao);
        EXPECT_EQ(t.CodigoBarras, p.codigobarra);
    }
    // Either a comma or a dot is accepted as the decimal mark, and spaces are trimmed. A value
    // with a thousands separator gives 0, the same as text that is not a number.
    EXPECT_EQ(TextoParaValor(L(" 2,5 ")), 2.5);
    EXPECT_EQ(TextoParaValor(L("2.5")), 2.5);
    EXPECT_EQ(TextoParaValor(L("1.234,5")), 0);
    EXPECT_EQ(TextoParaValor(L("abc")), 0);
}

// Scripted answers for the campaign questions; records what was asked and printed.
struct Roteiro {
    std::deque<bool> respostas;
    std::deque<std::optional<QString>> textos; // nullopt = cancelled
    QStringList perguntas;
    QStringList impressos;
    // Set when a question arrives after the scripted answers have run out. That question is
    // answered No.
    bool faltouResposta = false;

    InteracaoCampanha interacao()
    {
        InteracaoCampanha i;
        i.perguntar = [this](const QString& pergunta, const QString& titulo) {
            // Each question is recorded as "question |title|", so the constants below carry the
            // exact title, trailing spaces included.
            perguntas << pergunta + QStringLiteral(" |") + titulo + QStringLiteral("|");
            if (respostas.empty()) {
                faltouResposta = true;
                return false;
            }
            const bool r = respostas.front();
            respostas.pop_front();
            return r;
        };
        i.pedirTexto = [this](QString& texto) {
            // A nullopt entry is consumed and counts as a cancel. An empty queue also cancels, but
            // consumes nothing.
            if (textos.empty() || !textos.front()) {
                if (!textos.empty())
                    textos.pop_front();
                return false;
            }
            texto = *textos.front();
            textos.pop_front();
            return true;
        };
        i.imprimir = [this](CartazCampanha cartaz, const QString& texto) {
            // Each print is recorded as the layout name, followed by ":text" only when the text is
            // not empty.
            impressos << LayoutCartaz(cartaz) + (texto.isEmpty() ? QString() : QStringLiteral(":") + texto);
        };
        return i;
    }
};

const QString Q1 = QStringLiteral("Deseja Imprimir Etiqueta Black Friday? |Confirmar |");
const QString Q2 = QStringLiteral("Deseja Imprimir Etiqueta Liquida Tudo? |Confirmar |");
const QString Q3 = QStringLiteral("Deseja Imprimir Etiqueta Liquida Tudo Normal? |Confirmar |");
const QString Q4 = QStringLiteral("Deseja imprimir Etiqueta Liquida Tudo inclinada? |Confirmar|");
const QString Q5 = QStringLiteral("Deseja Imprimir Etiqueta de Campo Livre? |Confirmar |");
const QString Q6 = QStringLiteral("Deseja Imprimir com Fundo Preto? |Confirmar |");
// The titles differ between questions: Q4's title has no trailing space before the closing bar,
// unlike the others.
const QString Q7 = QStringLiteral("Deseja Imprimir Etiqueta Aniversário? |Confirmar |");

TEST(SequenciaCampanha, DirectPrintingPaths)
{
    struct Caso {
        const char* nome;
        bool mobile;
        std::deque<bool> respostas;
        std::deque<std::optional<QString>> textos;
        QStringList perguntas;
        QStringList impressos;
    };
    // The free text is expected upper-cased, accents included: "promoção" prints as "PROMOÇÃO".
    // After Q1, a No to Q2 leads to Q5, while a Yes leads to Q3 and Q4.
    const Caso casos[] = {
        {"black friday", false, {true}, {}, {Q1}, {L("frxReportBlackFriday")}},
        {"mobile asks nothing", true, {}, {}, {}, {L("frxReportBlackFriday")}},
        {"both liquida tudo",
         false,
         {false, true, true, true},
         {},
         {Q1, Q2, Q3, Q4},
         {L("frxLiquidaTudo"), L("frxLiquidaTudoInclinado")}},
        {"liquida tudo, neither", false, {false, true, false, false}, {}, {Q1, Q2, Q3, Q4}, {}},
        {"tilted only", false, {false, true, false, true}, {}, {Q1, Q2, Q3, Q4}, {L("frxLiquidaTudoInclinado")}},
        {"free text on black",
         false,
         {false, false, true, true},
         {QString(L("leve 3 pague 2"))},
         {Q1, Q2, Q5, Q6},
         {L("frxReportBlackFridayMOD2:LEVE 3 PAGUE 2")}},
        {"free text on white, accents",
         false,
         {false, false, true, false},
         {QString(L("promoção"))},
         {Q1, Q2, Q5, Q6},
         {L("frxReportBlackFridayMOD2Branco:PROMOÇÃO")}},
        {"free text cancelled goes on to the anniversary",
         false,
         {false, false, true, false, true},
         {std::nullopt},
         {Q1, Q2, Q5, Q6, Q7},
         {L("frxReportMesAniversario")}},
        {"anniversary", false, {false, false, false, true}, {}, {Q1, Q2, Q5, Q7}, {L("frxReportMesAniversario")}},
        // every answer No: the questions end instead of starting over
        {"all no", false, {false, false, false, false}, {}, {Q1, Q2, Q5, Q7}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The lambdas returned by interacao capture r by pointer, so r must outlive the sequence
        // call, which it does within this iteration.
        Roteiro r;
        r.respostas = c.respostas;
        r.textos = c.textos;
        SequenciaCampanhaDireta(c.mobile, r.interacao());
        EXPECT_EQ(r.perguntas, c.perguntas);
        EXPECT_EQ(r.impressos, c.impressos);
        EXPECT_FALSE(r.faltouResposta);
        // Every scripted answer must be used, so a sequence that stops asking too early fails
        // here.
        EXPECT_TRUE(r.respostas.empty());
    }
}

TEST(SequenciaCampanha, PreviewOffersOnlyBlackFridayAndTheFreeText)
{
    struct Caso {
        const char* nome;
        std::deque<bool> respostas;
        std::deque<std::optional<QString>> textos;
        QStringList perguntas;
        QStringList impressos;
    };
    // In the preview sequence, a No to Black Friday goes straight to the free-text question; Q2,
    // Q3, Q4 and Q7 are never asked. Whether the answers were all used is not checked here.
    const Caso casos[] = {
        {"black friday", {true}, {}, {Q1}, {L("frxReportBlackFriday")}},
        {"free text",
         {false, true, true},
         {QString(L("queima"))},
         {Q1, Q5, Q6},
         {L("frxReportBlackFridayMOD2:QUEIMA")}},
        {"free text cancelled", {false, true, false}, {std::nullopt}, {Q1, Q5, Q6}, {}},
        {"nothing", {false, false}, {}, {Q1, Q5}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Roteiro r;
        r.respostas = c.respostas;
        r.textos = c.textos;
        SequenciaCampanhaVisualizacao(r.interacao());
        EXPECT_EQ(r.perguntas, c.perguntas);
        EXPECT_EQ(r.impressos, c.impressos);
        EXPECT_FALSE(r.faltouResposta);
    }
}

} // namespace
