// The rules of stock printing and of the mobile queue, without windows: labels of consecutive products packed
// three across, which run and layout a model and barcode length get, the code range, this station's
// destination and the button a request names.
#include "dispatch/CatalogoModelos.h"
#include "dispatch/rules/TresPorLinha.h"
#include "platform/rtl/Errors.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/ImpressaoEstoque.h"
#include "shell/ModelosEtiqueta.h"

#include <gtest/gtest.h>

namespace {

// Converts each UTF-8 literal to a QString, because model names and messages such as "Gôndola" and
// "' não é um valor inteiro válido" carry non-ASCII letters.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// A row written as "AAB x1": positions by letter (A = 1, B = 2 ...; '_' blank) and its copies.
LinhaTresEtiquetas linha(const char* posicoes, qint64 copias = 1)
{
    // Each letter becomes a product id counted from 1, matching the ids the tests give (i + 1):
    // "AAB" yields positions {1, 1, 2}, and a '_' leaves that slot unset.
    LinhaTresEtiquetas l;
    for (int k = 0; k < 3; ++k)
        if (posicoes[k] != '_')
            l.posicoes[size_t(k)] = posicoes[k] - 'A' + 1;
    l.copias = copias;
    return l;
}

// Turns rows back into the "AAB x2; " notation of linha(), so that a failing comparison prints
// both sides readably.
std::string texto(const std::vector<LinhaTresEtiquetas>& linhas)
{
    std::string s;
    for (const LinhaTresEtiquetas& l : linhas) {
        for (const auto& p : l.posicoes)
            s += p ? char('A' + *p - 1) : '_';
        s += " x" + std::to_string(l.copias) + "; ";
    }
    return s;
}

TEST(TresPorLinha, LabelsOfConsecutiveProductsFlowIntoRowsOfThree)
{
    struct Caso {
        std::vector<qint64> quantidades; // of products A, B, C ...
        std::vector<LinhaTresEtiquetas> linhas;
    };
    // Zero or negative quantities yield no labels; 7 labels of A give two identical full rows (one
    // row with 2 copies) plus a row holding A alone, since 7 = 3 × 2 + 1.
    const Caso casos[] = {
        {{}, {}},
        {{0, -2}, {}},
        {{3}, {linha("AAA")}},
        {{7}, {linha("AAA", 2), linha("A__")}},
        {{1}, {linha("A__")}},
        {{2}, {linha("AA_")}},
        // A full row of A, then A's fourth label shares a row with B and C; C's second one is left alone.
        {{4, 1, 2}, {linha("AAA"), linha("ABC"), linha("C__")}},
        // A product with nothing in stock leaves the started row for the next one.
        {{1, 0, 2}, {linha("ACC")}},
        {{1, -3, 1, 1}, {linha("ACD")}},
        {{2, 5}, {linha("AAB"), linha("BBB"), linha("B__")}},
        {{1, 1, 1}, {linha("ABC")}},
        {{1, 9}, {linha("ABB"), linha("BBB", 2), linha("B__")}},
        {{2, 1, 1}, {linha("AAB"), linha("C__")}},
        {{5, 0, 0}, {linha("AAA"), linha("AA_")}},
        {{0, 0, 10}, {linha("CCC", 3), linha("C__")}},
    };
    for (const Caso& c : casos) {
        std::vector<EtiquetasProduto> produtos;
        // Product ids start at 1, so that product i + 1 is the letter 'A' + i in linha().
        for (size_t i = 0; i < c.quantidades.size(); ++i)
            produtos.push_back({qint64(i + 1), c.quantidades[i]});
        const std::vector<LinhaTresEtiquetas> linhas = EmpacotarTresPorLinha(produtos);
        EXPECT_EQ(linhas, c.linhas) << "got " << texto(linhas) << " expected " << texto(c.linhas);
    }
}

TEST(TresPorLinha, EveryLabelIsPrintedOnceInProductOrder)
{
    std::vector<EtiquetasProduto> produtos;
    qint64 total = 0;
    // (i * 7919) % 11 lies in 0..10, so q runs from -2 to 8; for i = 1, 7919 % 11 = 10 and q = 8,
    // so product 1 gets eight labels.
    for (int i = 1; i <= 200; ++i) {
        const qint64 q = (i * 7919) % 11 - 2; // -2 .. 8
        produtos.push_back({i, q});
        // Negative quantities print nothing, so only the positive part counts towards the expected
        // total.
        total += std::max<qint64>(q, 0);
    }
    // Expands each row by its copies into the label order on paper; a row with fewer than one copy
    // would drop its labels, hence the check before expanding.
    std::vector<qint64> ordem;
    for (const LinhaTresEtiquetas& l : EmpacotarTresPorLinha(produtos)) {
        ASSERT_GE(l.copias, 1);
        for (qint64 c = 0; c < l.copias; ++c)
            for (const auto& p : l.posicoes)
                if (p)
                    ordem.push_back(*p);
    }
    // The count proves that no label is lost or doubled, and the sorted order proves that a later
    // product never prints before an earlier one.
    ASSERT_EQ(qint64(ordem.size()), total);
    EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));
}

TEST(ImpressaoEstoque, ModelAndModePickTheRun)
{
    using E = ExecucaoEstoque;
    // Each model is checked in both modes: three-across models run only for direct printing and
    // are refused in preview, while one-label models run the same either way.
    const struct {
        const char* modelo;
        E direta;
        E visualizar;
    } casos[] = {
        {"10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1", E::TresPorLinha, E::Recusada},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", E::TresPorLinha, E::Recusada},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 30", E::TresPorLinha, E::Recusada},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", E::EtiquetaPorEtiqueta, E::EtiquetaPorEtiqueta},
        {"10cm Largura x 3cm  Altura = 1 Etiqueta", E::EtiquetaPorEtiqueta, E::EtiquetaPorEtiqueta},
        {"10cm Largura x 3cm  Altura = Gôndola Lei", E::EtiquetaPorEtiqueta, E::EtiquetaPorEtiqueta},
        {"10cm Largura x 3cm  Altura = Gôndola Lei Precificação", E::EtiquetaPorEtiqueta, E::EtiquetaPorEtiqueta},
        // One blank where the name has two is another model.
        {"10cm Largura x 3cm Altura = 1 Etiqueta", E::Recusada, E::Recusada},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 10", E::Recusada, E::Recusada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        EXPECT_EQ(ExecucaoDoModeloEstoque(L(c.modelo), ImpressaoDireta), c.direta);
        EXPECT_EQ(ExecucaoDoModeloEstoque(L(c.modelo), VisualizarImpressao), c.visualizar);
        // Any other mode prints nothing either way.
        EXPECT_NE(ExecucaoDoModeloEstoque(L(c.modelo), L("Imprimir")), E::TresPorLinha);
        // Only models that get a run are required to be in the catalogue; a refused name may be
        // unknown, like the one with a single blank.
        if (c.direta != E::Recusada) {
            EXPECT_TRUE(ModeloConhecido(L(c.modelo)));
        }
    }
}

TEST(ImpressaoEstoque, OneLabelModelsPickTheirLayoutByBarcodeLength)
{
    const QString mod10 = L("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10");
    const QString gondola = L("10cm Largura x 3cm  Altura = 1 Etiqueta");
    const QString lei = L("10cm Largura x 3cm  Altura = Gôndola Lei");
    struct Caso {
        QString modelo;
        int tamanho;
        const char* layout; // "" = no label
        int tipoPreco;      // -1: the layout does not read it
    };
    // Only barcode lengths 8, 12, 13 and 14 give the MOD 10 model a layout; the gondola model also
    // prints lengths 0 and 5 with its no-barcode layout, and the "Lei" model falls back to that
    // layout at 0 and 15.
    const Caso casos[] = {
        {mod10, 0, "", -1},
        {mod10, 7, "", -1},
        {mod10, 8, "frxREan83por1ComPreco", -1},
        {mod10, 12, "frxREAN123POR1ComPreco", -1},
        {mod10, 13, "frxREAN133POR1ComPreco", -1},
        {mod10, 14, "frxREan143por1ComPreco", -1},
        {mod10, 11, "", -1},
        {gondola, 0, "frxRSemCBGondola", 0},
        {gondola, 5, "frxRSemCBGondola", 0},
        {gondola, 8, "frxREAN8Gondola", -1},
        {gondola, 9, "", -1},
        {gondola, 12, "frxREAN12Gondola", -1},
        {gondola, 13, "frxREAN13Gondola", 0},
        {gondola, 14, "frxREAN14Gondola", -1},
        {gondola, 15, "", -1},
        {lei, 0, "frxRGondolaLeiPrecificacaoSemCB", -1},
        {lei, 8, "frxRGondolaLeiPrecificacaoEAN13", -1},
        {lei, 14, "frxRGondolaLeiPrecificacaoEAN13", -1},
        {lei, 15, "frxRGondolaLeiPrecificacaoSemCB", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo.toStdString() << " " << c.tamanho);
        const std::optional<LayoutEstoque> l = LayoutEtiquetaEstoque(c.modelo, c.tamanho);
        // An empty layout string in the table means no layout is expected; its first character
        // being '\0' is the test.
        if (!*c.layout) {
            EXPECT_FALSE(l.has_value());
            continue;
        }
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(l->nome, L(c.layout));
        // The owning form's name differs only for the "Gôndola Lei" model, whose layouts live
        // elsewhere.
        EXPECT_EQ(l->dono, c.modelo == lei ? L("TDMModelosEtiqueta") : L("TFImprimeEtiqueta"));
        EXPECT_EQ(l->lei, c.modelo == lei);
        // An unset TipoPreco reads as -1, so cases where the layout ignores it compare equal.
        EXPECT_EQ(l->TipoPreco.value_or(-1), c.tipoPreco);
    }
    // A three-across model gets no single-label layout, even for a valid 13-digit length.
    EXPECT_FALSE(LayoutEtiquetaEstoque(L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"), 13).has_value());
}

TEST(ImpressaoEstoque, CodeRangeFromTheTwoIntegers)
{
    using Par = std::pair<int, int>;
    // The bounds come back ordered as (smaller, larger) whichever field holds which.
    EXPECT_EQ(IntervaloCodigosEstoque(L("5"), L("10")), Par(5, 10));
    EXPECT_EQ(IntervaloCodigosEstoque(L("10"), L("5")), Par(5, 10));
    EXPECT_EQ(IntervaloCodigosEstoque(L(" 7"), L("7")), Par(7, 7));
    // An empty field gives no range rather than an error, unlike text that is not an integer.
    EXPECT_FALSE(IntervaloCodigosEstoque(QString(), L("10")).has_value());
    EXPECT_FALSE(IntervaloCodigosEstoque(L("5"), QString()).has_value());
    // A leading blank passes but a trailing one, a decimal or text mixed in with digits throws
    // ConvertError.
    for (const char* ruim : {"abc", "5 ", "1.5", "1 or 1=1"}) {
        try {
            IntervaloCodigosEstoque(L("1"), L(ruim));
            ADD_FAILURE() << "accepted " << ruim;
        } catch (const rtl::ConvertError& e) {
            // The message quotes the rejected text exactly as typed, then adds the fixed
            // Portuguese phrase.
            EXPECT_EQ(e.message(), u'\'' + L(ruim) + L("' não é um valor inteiro válido"));
        }
    }
}

TEST(FilaMobile, DestinationIsAnIntegerOfOneOrMore)
{
    const struct {
        const char* destino;
        qint64 esperado; // 0 = none
    } casos[] = {{"", 0}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"2 ", 0}, {"1 or 1=1", 0}, {"1", 1}, {"42", 42}, {" 7", 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        EXPECT_EQ(DestinoEtiquetaMobile(L(c.destino)).value_or(0), c.esperado);
    }
}

// The BitBtn names match in any letter case, while the word names ("Normal", "Oferta",
// "BlackFriday") match only as written; a leading blank or an unlisted number matches nothing.
TEST(FilaMobile, ButtonNamesInEachAcceptedSpelling)
{
    using B = BotaoImpressao;
    const struct {
        const char* nome;
        std::optional<B> botao;
    } casos[] = {
        {"BitBtn2", B::Imprimir},       {"BITBTN2", B::Imprimir},
        {"bitbtn2", B::Imprimir},       {"Normal", B::Imprimir},
        {"BitBtn4", B::Ofertas},        {"bitbtn4", B::Ofertas},
        {"Oferta", B::Ofertas},         {"BitBtn7", B::BlackFriday},
        {"bItBtN7", B::BlackFriday},    {"BlackFriday", B::BlackFriday},
        {"normal", std::nullopt},       {"oferta", std::nullopt},
        {"Black Friday", std::nullopt}, {"BitBtn3", std::nullopt},
        {" BitBtn2", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(BotaoPedidoMobile(L(c.nome)), c.botao);
    }
}

} // namespace
