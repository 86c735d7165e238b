// A Tag 4x1 strip as a job makes it: the four texts by the standard table, the four care pictures read from
// the generated set, the layout prepared and rendered to a 203 dpi raster (what a thermal printer sees).
#include "apparel/rules/RegrasComposicao.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Tag4x1ComposedLoadedPreparedRaster203(benchmark::State& state)
{
    report::MemoryDataSource emitente(QStringLiteral("frxDBDataset1"),
                                      {QStringLiteral("razaosocialemitente"), QStringLiteral("cnpjcpfemitente")});
    emitente.addRow({QStringLiteral("CONFECCOES EXEMPLO LTDA"), QStringLiteral("12.345.678/0001-90")});
    report::Layout& R =
        report::layout(QStringLiteral("TFEtiquetasComComposicao"), QStringLiteral("frxRTag4x1semtamanho"));
    R.setDataSource(QStringLiteral("frxDBDataset1"), &emitente);
    const QString pasta = QStringLiteral(ETIQUETA_BINARY_DIR "/bin/IMAGENS/ETIQUETA/");
    const composicao::QuatroTags tags = {composicao::FibrasDe({{composicao::Algodao, 100}}),
                                         composicao::FibrasDe({{composicao::Poliester, 96}, {composicao::Elastano, 4}}),
                                         composicao::FibrasDe({{composicao::Poliester, 66.7}, {composicao::Viscose, 33.3}}),
                                         composicao::FibrasDe({{composicao::Viscose, 100}})};
    for (auto _ : state) {
        for (int n = 0; n < 4; ++n) {
            const composicao::ResultadoTag4x1 r = composicao::RegraPadraoTag4x1(tags[n], {});
            R.setVariable(QStringLiteral("composicao%1").arg(n + 1), r.saida.texto);
            R.object(QStringLiteral("Picture%1").arg(n + 1)).setPictureFile(pasta + r.saida.imagem);
        }
        R.prepare();
        benchmark::DoNotOptimize(R.renderPage(0, 203).constBits());
    }
}
BENCHMARK(BM_Tag4x1ComposedLoadedPreparedRaster203)->Unit(benchmark::kMillisecond);

} // namespace
