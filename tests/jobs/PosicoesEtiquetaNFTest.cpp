// Where the invoice labels go: label counts from quantities, rows of three shared by lines, pairs, sheets of
// 65, the rows of one line and the layout picked by barcode length. Tables of counts that complete a row
// (or pair, or sheet), leave it open, overflow it, and are 0 or negative.
#include "jobs/PosicoesEtiquetaNF.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// V is the empty-slot marker, kept short so the expected tables below line up. A slot holding V
// prints no label and adds nothing to etiquetasImpressas.
constexpr int V = SlotVazio;

// One case for FileirasDeTres: label counts per invoice line, in line order, and the rows expected
// back. Each row holds three line indices and a copy count.
struct CasoFileiras {
    const char* nome;
    std::vector<int> contagens;
    std::vector<FileiraTres> esperado;
};

// One case for ParesDeEtiquetas. Each expected pair holds two line indices, or V where the pair is
// left half empty.
struct CasoPares {
    const char* nome;
    std::vector<int> contagens;
    std::vector<ParEtiquetas> esperado;
};

// Totals the labels a list of rows prints: each non-empty slot prints once per copy of its row.
// Example: {{0,0,0},2} and {{0,V,V},1} give 3*2 + 1 = 7, the count of the "7" case.
int etiquetasImpressas(const std::vector<FileiraTres>& fileiras)
{
    int n = 0;
    for (const FileiraTres& f : fileiras)
        for (int l : f.linhas)
            n += l == V ? 0 : f.copias;
    return n;
}

} // namespace

// Halves round to even (2.5 gives 2, 3.5 gives 4, 0.5 gives 0). Negatives and NaN give 0, and 1e12
// saturates at the int maximum instead of overflowing.
TEST(PosicoesEtiquetaNF, LabelCountRoundsHalvesToEvenAndNeverGoesBelowZero)
{
    const struct {
        double quantidade;
        int etiquetas;
    } casos[] = {{2.5, 2}, {3.5, 4}, {0.4, 0}, {0.5, 0}, {0.6, 1}, {-3, 0}, {0, 0}, {7, 7}, {1e12, std::numeric_limits<int>::max()},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : casos)
        EXPECT_EQ(EtiquetasDaLinha(c.quantidade), c.etiquetas) << c.quantidade;
}

TEST(PosicoesEtiquetaNF, RowsOfThreeShareRowsAcrossLinesAndPrintTheLastOpenRow)
{
    const CasoFileiras casos[] = {
        {"3 e 3: duas fileiras", {3, 3}, {{{0, 0, 0}, 1}, {{1, 1, 1}, 1}}},
        {"7: duas cópias e uma aberta", {7}, {{{0, 0, 0}, 2}, {{0, V, V}, 1}}},
        {"1, 1, 1 completam uma fileira", {1, 1, 1}, {{{0, 1, 2}, 1}}},
        {"2, 2, 5", {2, 2, 5}, {{{0, 0, 1}, 1}, {{1, 2, 2}, 1}, {{2, 2, 2}, 1}}},
        {"1 deixa a fileira aberta", {1}, {{{0, V, V}, 1}}},
        {"2 deixa uma vaga", {2}, {{{0, 0, V}, 1}}},
        {"1 e 1 ficam abertas juntas", {1, 1}, {{{0, 1, V}, 1}}},
        {"1 e 5 transbordam", {1, 5}, {{{0, 1, 1}, 1}, {{1, 1, 1}, 1}}},
        {"2 e 4 transbordam com resto", {2, 4}, {{{0, 0, 1}, 1}, {{1, 1, 1}, 1}}},
        {"1 e 6", {1, 6}, {{{0, 1, 1}, 1}, {{1, 1, 1}, 1}, {{1, V, V}, 1}}},
        {"zero e negativa não mudam nada", {1, 0, -2, 2}, {{{0, 3, 3}, 1}}},
        {"nada", {0, -1}, {}},
        {"nota vazia", {}, {}},
    };
    // Each case is checked twice: the exact rows, and a count check that the rows print as many
    // labels as the positive counts add up to.
    for (const CasoFileiras& c : casos) {
        const std::vector<FileiraTres> f = FileirasDeTres(c.contagens);
        EXPECT_EQ(f, c.esperado) << c.nome;
        int total = 0;
        for (int n : c.contagens)
            total += n > 0 ? n : 0;
        EXPECT_EQ(etiquetasImpressas(f), total) << c.nome << ": nenhuma etiqueta perdida nem a mais";
    }
}

TEST(PosicoesEtiquetaNF, PairsPrintWaitingLabelsBeforeTheyAreOverwritten)
{
    const CasoPares casos[] = {
        {"3: duas impressões com o item nos dois lados", {3}, {{{0, 0}}, {{0, 0}}}},
        {"1 e 2", {1, 2}, {{{0, 1}}, {{1, 1}}}},
        {"1, 1 e 2: o par cheio sai antes", {1, 1, 2}, {{{0, 1}}, {{2, 2}}}},
        {"1, 1, 1: meio par no fim", {1, 1, 1}, {{{0, 1}}, {{2, V}}}},
        {"1 sozinho", {1}, {{{0, V}}}},
        {"2", {2}, {{{0, 0}}}},
        {"zero e negativa", {0, 1, -1, 1}, {{{1, 3}}}},
        {"nada", {0}, {}},
    };
    for (const CasoPares& c : casos)
        EXPECT_EQ(ParesDeEtiquetas(c.contagens), c.esperado) << c.nome;
}

TEST(PosicoesEtiquetaNF, SheetsKeepALineTogetherAndSpreadALongLineOverSheets)
{
    // Counts the filled positions from the start of a sheet. It also asserts that every position
    // after the first V is V, so a sheet must be filled without gaps.
    const auto ocupadas = [](const FolhaNF& f) {
        int n = 0;
        while (n < PosicoesFolhaNF && f[size_t(n)] != V)
            ++n;
        for (int k = n; k < PosicoesFolhaNF; ++k)
            EXPECT_EQ(f[size_t(k)], V) << "posição " << k + 1 << " depois de uma vaga";
        return n;
    };
    const struct {
        const char* nome;
        std::vector<int> contagens;
        std::vector<int> porFolha;
    } casos[] = {
        {"60 e 10", {60, 10}, {60, 10}},
        {"65 exatas", {30, 35}, {65}},
        {"64 e 1 completam", {64, 1}, {65}},
        {"70 numa linha", {70}, {65, 5}},
        {"2 e 140", {2, 140}, {2, 65, 65, 10}},
        {"zero e negativa", {0, -5, 3}, {3}},
        {"nada", {0}, {}},
    };
    for (const auto& c : casos) {
        const std::vector<FolhaNF> folhas = FolhasDe65(c.contagens);
        std::vector<int> n;
        for (const FolhaNF& f : folhas)
            n.push_back(ocupadas(f));
        EXPECT_EQ(n, c.porFolha) << c.nome;
    }
    const std::vector<FolhaNF> f = FolhasDe65({60, 10});
    EXPECT_EQ(f[0][59], 0);
    EXPECT_EQ(f[1][0], 1);
    EXPECT_EQ(f[1][9], 1);
}

TEST(PosicoesEtiquetaNF, RowsOfOneLineRoundUpAndLayoutsFollowTheBarcodeLength)
{
    const struct {
        int contagem, cheias, resto;
    } fileiras[] = {{3, 1, 0}, {6, 2, 0}, {7, 2, 1}, {2, 0, 2}, {0, 0, 0}, {-4, 0, 0}};
    for (const auto& c : fileiras) {
        const FileirasMesmaLinha r = FileirasDaLinha(c.contagem);
        EXPECT_EQ(r.cheias, c.cheias) << c.contagem;
        EXPECT_EQ(r.resto, c.resto) << c.contagem;
    }

    const QString gondola = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
    const QString mod5 = QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 5");
    const QString mod10 = QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10");
    // The model text and barcode length pick a layout name, and an empty name means that pair has
    // no layout. On the gondola model, lengths 0 and 7 take the no-barcode layout. On MOD 5,
    // length 0 has none.
    const struct {
        const QString& modelo;
        int tamanho;
        const char* layout;
    } layouts[] = {
        {gondola, 0, "frxRSemCBGondola"},   {gondola, 7, "frxRSemCBGondola"},  {gondola, 8, "frxREAN8Gondola"},
        {gondola, 12, "frxREAN12Gondola"},  {gondola, 13, "frxREAN13Gondola"}, {gondola, 14, "frxREAN14Gondola"},
        {gondola, 10, ""},                  {gondola, 15, ""},                 {mod5, 0, ""},
        {mod5, 8, "frxREan83por1MOD5"},     {mod5, 12, "frxREAN123POR1MOD5"},  {mod5, 13, "frxREAN133POR1MOD5"},
        {mod5, 14, "frxREan143por1MOD5"},   {mod5, 10, ""},                    {mod10, 8, "frxREan83por1ComPreco"},
        {mod10, 13, "frxREAN133POR1ComPreco"}, {mod10, 9, ""},
    };
    for (const auto& c : layouts)
        EXPECT_EQ(LayoutPorTamanhoCodigo(c.modelo, c.tamanho), QLatin1String(c.layout)) << c.modelo.toStdString() << " " << c.tamanho;
    // One blank before "Altura" is another model.
    EXPECT_TRUE(LayoutPorTamanhoCodigo(QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta"), 13).isEmpty());
}
