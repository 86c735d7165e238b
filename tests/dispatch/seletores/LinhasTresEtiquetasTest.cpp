// Labels of three products packed into rows of three: which products stand at each position of each job and
// how many copies the job prints. A = product 1, B = product 2, C = product 3, _ = a blank position.
#include "dispatch/rules/LinhasTresEtiquetas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int A = 11, B = 22, C = 33;

std::string escrever(const std::vector<LinhaEtiquetas>& linhas)
{
    std::string s;
    for (const LinhaEtiquetas& l : linhas) {
        if (!s.empty())
            s += ' ';
        s += '[';
        for (int p : l.posicoes)
            s += p == A ? 'A' : p == B ? 'B' : p == C ? 'C' : p == 0 ? '_' : '?';
        s += "]x" + std::to_string(l.copias);
    }
    return s;
}

TEST(LinhasTresEtiquetas, QuantityTriplesBecomeJobsOfWholeRunsAndSharedRows)
{
    struct Caso {
        int q1, q2, q3;
        const char* esperado;
    };
    const Caso casos[] = {
        // Whole runs of one product are one job; the last row of the first slot is closed by the third.
        {7, 0, 0, "[AAA]x2 [A__]x1"},
        {3, 0, 0, "[AAA]x1"},
        {5, 0, 0, "[AAA]x1 [AA_]x1"},
        {0, 0, 10, "[CCC]x4"},
        {0, 7, 0, "[BBB]x2 [B__]x1"},
        // Rows shared by two or three products.
        {4, 5, 0, "[AAA]x1 [ABB]x1 [BBB]x1"},
        {1, 1, 1, "[ABC]x1"},
        {2, 2, 0, "[AAB]x1 [B__]x1"},
        {4, 2, 1, "[AAA]x1 [ABB]x1 [C__]x1"},
        {1, 3, 0, "[ABB]x1 [B__]x1"},
        {2, 1, 0, "[AAB]x1"},
        // A row pending for slot 3: closed with its product whatever its count, the rest made up to rows.
        {2, 0, 4, "[AAC]x1 [CCC]x1"},
        {3, 0, 5, "[AAA]x1 [CCC]x2"},
        {1, 0, 1, "[ACC]x1"},
        {1, 0, 0, "[A__]x1"},
        {0, 0, 2, "[CC_]x1"},
        // Nothing, and counts below 1 that print nothing for their slot.
        {0, 0, 0, ""},
        {-3, 0, 0, ""},
        {2, -5, 0, "[AA_]x1"},
        {-1, -1, 3, "[CCC]x1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.q1 << "," << c.q2 << "," << c.q3);
        // As the picker hands them back: a slot without labels has no product.
        const std::array<QuantidadeProduto, 3> produtos{
            {{c.q1, c.q1 > 0 ? A : 0}, {c.q2, c.q2 > 0 ? B : 0}, {c.q3, c.q3 > 0 ? C : 0}}};
        EXPECT_EQ(escrever(DistribuirEmLinhasDeTres(produtos)), c.esperado);
    }
}

TEST(LinhasTresEtiquetas, TheThirdProductClosesThePendingRowWhateverItsCountAndLargeCountsStayFewJobs)
{
    EXPECT_EQ(escrever(DistribuirEmLinhasDeTres({{{5, A}, {0, 0}, {0, C}}})), "[AAA]x1 [AAC]x1");
    EXPECT_EQ(escrever(DistribuirEmLinhasDeTres({{{1, A}, {0, B}, {1, C}}})), "[ACC]x1");
    const std::vector<LinhaEtiquetas> muitas = DistribuirEmLinhasDeTres({{{9999, A}, {9999, B}, {9999, C}}});
    int etiquetasA = 0, etiquetasB = 0, etiquetasC = 0;
    for (const LinhaEtiquetas& l : muitas)
        for (int p : l.posicoes) {
            etiquetasA += p == A ? l.copias : 0;
            etiquetasB += p == B ? l.copias : 0;
            etiquetasC += p == C ? l.copias : 0;
        }
    EXPECT_EQ(etiquetasA, 9999);
    EXPECT_EQ(etiquetasB, 9999);
    EXPECT_EQ(etiquetasC, 9999);
    EXPECT_EQ(muitas.size(), 3u);
}

} // namespace
