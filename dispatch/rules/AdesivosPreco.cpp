/*
 * Splits three sticker counts into print jobs of three-position rows, and formats one sticker's
 * prices. A pending row carries over from one entry to the next. Whole rows of one entry go out as
 * a single job, and any job alike to the one before it merges into that job with more copies.
 */
#include "dispatch/rules/AdesivosPreco.h"

#include "platform/rtl/Numbers.h"

#include <algorithm>

std::vector<LinhaAdesivos> DistribuirAdesivos(const std::array<int, 3>& quantidades)
{
    std::vector<LinhaAdesivos> jobs;
    LinhaAdesivos linha;
    int ocupadas = 0;
    // Closes the pending row; positions it never filled stay 0, which prints blank.
    const auto fecharLinha = [&] {
        if (!jobs.empty() && jobs.back().entradas == linha.entradas)
            ++jobs.back().copias;
        else
            jobs.push_back({linha.entradas, 1});
        linha = {};
        ocupadas = 0;
    };
    for (int entrada = 1; entrada <= 3; ++entrada) {
        // A negative count acts as 0.
        int resta = std::max(0, quantidades[size_t(entrada - 1)]);
        // A pending row is completed first, then whole rows of this entry go as one job.
        while (resta > 0 && ocupadas > 0) {
            linha.entradas[size_t(ocupadas++)] = entrada;
            --resta;
            if (ocupadas == 3)
                fecharLinha();
        }
        if (resta >= 3) {
            // With counts {4, 2, 0}, entry 1 sends {1,1,1} x1 and leaves one sticker pending.
            // Entry 2 fills that row, giving {1,2,2} x1.
            const LinhaAdesivos cheia{{entrada, entrada, entrada}, resta / 3};
            if (!jobs.empty() && jobs.back().entradas == cheia.entradas)
                jobs.back().copias += cheia.copias;
            else
                jobs.push_back(cheia);
            resta %= 3;
        }
        for (; resta > 0; --resta)
            linha.entradas[size_t(ocupadas++)] = entrada;
    }
    if (ocupadas > 0)
        fecharLinha();
    return jobs;
}

TextosAdesivo TextosDoAdesivo(const rtl::Currency& avista, const rtl::Currency& parcelado)
{
    if (avista <= rtl::Currency())
        return {};
    return {QStringLiteral("R$ ") + rtl::formatNumber(parcelado, 2), QStringLiteral("R$ ") + rtl::formatNumber(avista, 2),
            QStringLiteral("Cartão"), QStringLiteral("10x")};
}
