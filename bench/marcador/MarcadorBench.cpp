// 1,000 marked products on the 65-position A4 sheet: every page filled and sent through the label print
// routine to the recording sink (16 pages), in well under 500 ms.
#include "jobs/FolhasMarcador.h"
#include "jobs/ImprimirLayout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"

#include <benchmark/benchmark.h>


namespace {

// Builds 1,000 products, prints them all through the 65-position sheet on each iteration, and
// checks that the recording sink received 16 jobs.
void BM_Folhas65MilProdutos(benchmark::State& state)
{
    std::vector<ProdutoMarcado> produtos;
    for (int i = 0; i < 1000; ++i)
        produtos.push_back({1000 + i, QStringLiteral("789123456%1").arg(1000 + i).left(12) + QStringLiteral("0"),
                            QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE %1 PACOTE 400G").arg(i),
                            rtl::Currency::fromCents(199 + i)});
    // The options below take their configuration from the context (OrigemConfiguracao::Contexto),
    // so these three globals are what the print routine sees on every iteration.
    ContextoImpressao.ModeloImpressao = QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1");
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = QStringLiteral("Laser");
    OpcoesImprimirLayout opcoes;
    opcoes.origem = OrigemConfiguracao::Contexto;
    opcoes.testeModo = TesteModo::DiretaOuVisualiza;
    opcoes.origemCopias = OrigemCopias::Uma;
    report::Layout& layout =
        report::layout(QStringLiteral("TFListaProdutosMarcador"), QStringLiteral("frxREtiquetas65x1ComPreco"));
    report::RecordingSink gravador;
    // While gravando lives, the jobs go to gravador rather than to a printer, so the job count can
    // be read after each run.
    report::ScopedJobRecorder gravando(&gravador);
    for (auto _ : state) {
        // Cleared on each pass so that the 16-job check counts only this iteration's pages.
        gravador.clear();
        // 1,000 products at 65 per sheet give 15 full pages and one of 25 labels, hence 16; the
        // callback prints each filled page.
        const int paginas =
            ImprimirFolhas(layout, FolhaMarcador::Preco65, produtos, {}, [&](report::Layout& l) { ImprimirLayout(l, opcoes); });
        if (paginas != 16 || gravador.jobs().size() != 16u)
            state.SkipWithError("páginas erradas");
    }
}
BENCHMARK(BM_Folhas65MilProdutos)->Unit(benchmark::kMillisecond);

} // namespace
