#include "jobs/RegrasListaEtiquetas.h"

#include "platform/rtl/Numbers.h"

#include <algorithm>

QString LayoutOfertaLista(int tamanho)
{
    switch (tamanho) {
    case 0: return QStringLiteral("frxRSemCBGondolaMOD4");
    case 8: return QStringLiteral("frxREAN8GondolaMOD4");
    case 12: return QStringLiteral("frxREAN12GondolaMOD4");
    case 13: return QStringLiteral("frxREAN13GondolaMOD4");
    case 14: return QStringLiteral("frxREAN14GondolaMOD4");
    default: return QStringLiteral("frxRCODE39GondolaMOD4");
    }
}

QString LayoutPrecoAlterado(int tamanho)
{
    switch (tamanho) {
    case 8: return QStringLiteral("frxREAN8Gondola");
    case 12: return QStringLiteral("frxREAN12Gondola");
    case 13: return QStringLiteral("frxREAN13Gondola");
    case 14: return QStringLiteral("frxREAN14Gondola");
    default: return QStringLiteral("frxRSemCBGondola");
    }
}

qint64 EtiquetasDaQuantidade(double quantidade)
{
    if (!(quantidade > 0))
        return 0;
    // Far beyond what a run prints; keeps the rounding inside its range.
    return std::max<qint64>(0, rtl::round(std::min(quantidade, 1e9)));
}

std::vector<LinhaSelecao> EmpacotarSelecao(const std::vector<qint64>& etiquetas)
{
    // The rows are told apart by their place in the selection: two rows of one product (two barcodes) are
    // two products here.
    std::vector<EtiquetasProduto> produtos;
    produtos.reserve(etiquetas.size());
    for (size_t i = 0; i < etiquetas.size(); ++i)
        produtos.push_back({qint64(i), etiquetas[i]});
    return EmpacotarTresPorLinha(produtos);
}
