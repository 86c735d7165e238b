/*
 * Packs each product's labels into three-across rows, carrying one partly filled row from product
 * to product so the labels run on without gaps.
 */
#include "dispatch/rules/TresPorLinha.h"

std::vector<LinhaTresEtiquetas> EmpacotarTresPorLinha(const std::vector<EtiquetasProduto>& produtos)
{
    std::vector<LinhaTresEtiquetas> linhas;
    LinhaTresEtiquetas pendente; // the row being filled
    int ocupadas = 0;
    for (const EtiquetasProduto& p : produtos) {
        qint64 restantes = p.quantidade;
        // The started row is completed first.
        while (ocupadas > 0 && ocupadas < 3 && restantes > 0) {
            pendente.posicoes[ocupadas++] = p.codigo;
            --restantes;
        }
        if (ocupadas == 3) {
            linhas.push_back(pendente);
            pendente = {};
            ocupadas = 0;
        }
        // Whole rows of one product become one job with a copies count: A×4 then B×5 gives AAA×1
        // with A pending, then ABB×1 and BBB×1. A quantity below 1 adds nothing.
        if (restantes >= 3) {
            LinhaTresEtiquetas cheias;
            cheias.posicoes = {p.codigo, p.codigo, p.codigo};
            cheias.copias = restantes / 3;
            linhas.push_back(cheias);
            restantes %= 3;
        }
        // The one or two left over start the next row.
        while (restantes > 0) {
            pendente.posicoes[ocupadas++] = p.codigo;
            --restantes;
        }
    }
    if (ocupadas > 0)
        linhas.push_back(pendente);
    return linhas;
}
