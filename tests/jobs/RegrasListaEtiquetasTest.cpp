// The rules of the list printing and of the changed-price labels: layouts by barcode length, labels from a
// typed quantity, and the three-across strips of a selection.
#include "jobs/RegrasListaEtiquetas.h"

#include <gtest/gtest.h>

TEST(RegrasListaEtiquetas, LayoutsByBarcodeLength)
{
    const struct {
        int tamanho;
        const char* oferta;
        const char* precoAlterado;
    } casos[] = {
        {0, "frxRSemCBGondolaMOD4", "frxRSemCBGondola"},   {5, "frxRCODE39GondolaMOD4", "frxRSemCBGondola"},
        {7, "frxRCODE39GondolaMOD4", "frxRSemCBGondola"},  {8, "frxREAN8GondolaMOD4", "frxREAN8Gondola"},
        {9, "frxRCODE39GondolaMOD4", "frxRSemCBGondola"},  {11, "frxRCODE39GondolaMOD4", "frxRSemCBGondola"},
        {12, "frxREAN12GondolaMOD4", "frxREAN12Gondola"}, {13, "frxREAN13GondolaMOD4", "frxREAN13Gondola"},
        {14, "frxREAN14GondolaMOD4", "frxREAN14Gondola"}, {15, "frxRCODE39GondolaMOD4", "frxRSemCBGondola"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LayoutOfertaLista(c.tamanho), QLatin1String(c.oferta)) << c.tamanho;
        EXPECT_EQ(LayoutPrecoAlterado(c.tamanho), QLatin1String(c.precoAlterado)) << c.tamanho;
    }
}

TEST(RegrasListaEtiquetas, TypedQuantityGivesTheNearestWholeNumberOfLabelsHalvesToEven)
{
    const struct {
        double quantidade;
        qint64 etiquetas;
    } casos[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {0.4, 0}, {0, 0}, {-3, 0}, {7, 7}, {1e12, 1000000000}};
    for (const auto& c : casos)
        EXPECT_EQ(EtiquetasDaQuantidade(c.quantidade), c.etiquetas) << c.quantidade;
}

TEST(RegrasListaEtiquetas, SelectionFillsStripsOfThreeInItsOrder)
{
    using P = std::array<std::optional<qint64>, 3>;
    const std::nullopt_t _ = std::nullopt;
    const struct {
        std::vector<qint64> etiquetas;
        std::vector<LinhaSelecao> linhas;
    } casos[] = {
        // (A, B, B), (B, B, B), (C, C, free)
        {{1, 5, 2}, {{P{0, 1, 1}, 1}, {P{1, 1, 1}, 1}, {P{2, 2, _}, 1}}},
        {{4, 3}, {{P{0, 0, 0}, 1}, {P{0, 1, 1}, 1}, {P{1, _, _}, 1}}},
        // Whole strips of one row are one job with copies.
        {{7, 2}, {{P{0, 0, 0}, 2}, {P{0, 1, 1}, 1}}},
        {{4}, {{P{0, 0, 0}, 1}, {P{0, _, _}, 1}}},
        {{3, 3}, {{P{0, 0, 0}, 1}, {P{1, 1, 1}, 1}}},
        // A row with no labels takes no place; two rows of one product are two rows.
        {{2, 0, 2}, {{P{0, 0, 2}, 1}, {P{2, _, _}, 1}}},
        {{}, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EmpacotarSelecao(c.etiquetas), c.linhas);
}
