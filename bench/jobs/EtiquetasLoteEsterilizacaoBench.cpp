// The lot information, free-text gondola and sterilisation labels filled as their forms fill them, prepared
// and rendered as a 203 dpi thermal printer receives them: each must take well under 5 ms.
#include "jobs/TFDetalhesProdutoEtiqueta.h"
#include "jobs/TFInformacoesLoteProdutoEtiqueta.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/rtl/Currency.h"

#include <benchmark/benchmark.h>

#include <QDate>

namespace {

// The fill callback runs inside each iteration, so setting the label's values is timed together
// with prepare and rendering page 0 at 203 dpi.
void PrepararERenderizarEtiqueta(benchmark::State& state, report::Layout& layout, const std::function<void()>& preencher)
{
    for (auto _ : state) {
        preencher();
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        // Using the pixel buffer keeps the compiler from discarding the rendering.
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

void BM_EtiquetaLote(benchmark::State& state)
{
    // A 400 x 460 image filled with one colour serves as the logo. It is built once, outside the
    // timed loop.
    QImage logo(400, 460, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    report::Layout& R = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxREtiquetaLoteProdutoMOD1"));
    // The data is built once. On every iteration it is turned into texts by
    // MontarTextosEtiquetaLote and filled into the layout with the logo, so both steps are timed.
    DadosEtiquetaLote dados{7, QStringLiteral("CLINICA VETERINARIA SAO FRANCISCO DE ASSIS LTDA"), 42,
                            QStringLiteral("SERINGA DESCARTAVEL 10ML COM AGULHA 25X7"), QStringLiteral("100 UN"),
                            QStringLiteral("L2026-0457"), QDate(2027, 5, 31)};
    PrepararERenderizarEtiqueta(state, R, [&] {
        PreencherEtiquetaLote(R, MontarTextosEtiquetaLote(dados), logo);
    });
}

void BM_GondolaCampoLivre(benchmark::State& state)
{
    // A local one-row source holding only the barcode column, attached only for the length of this
    // benchmark.
    report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), {QStringLiteral("codigobarra")});
    produto.addRow({QStringLiteral("7891234567895")});
    report::Layout& R = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxRGondolaCampoLivreEAN13"));
    R.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
    PrepararERenderizarEtiqueta(state, R, [&] {
        R.setVariable(QStringLiteral("emitente"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA"));
        R.setVariable(QStringLiteral("produto"), QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA 400G"));
        // The price 1234.5, above a thousand, goes through TextoPrecoCampoLivre on every
        // iteration, so its conversion to text is part of the timing.
        R.setVariable(QStringLiteral("preco"), TextoPrecoCampoLivre(rtl::Currency::fromDouble(1234.5)));
        DefinirBarrasCampoLivre(R, QStringLiteral("7891234567895"));
    });
    // Detaching before the local source goes out of scope keeps the shared registry layout from
    // holding a pointer to it.
    R.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
}

void BM_Esterilizacao(benchmark::State& state)
{
    // This label uses only the eight variables set below and no data source.
    report::Layout& R = report::layout(QStringLiteral("TFEtiquetaEsterelizacao"), QStringLiteral("frxEtiquetaEsterializacao"));
    PrepararERenderizarEtiqueta(state, R, [&] {
        R.setVariable(QStringLiteral("vmaterial"), QStringLiteral("PINCA ANATOMICA DENTE DE RATO 14CM INOX"));
        R.setVariable(QStringLiteral("vciclo"), QStringLiteral("C-12"));
        R.setVariable(QStringLiteral("vpecas"), QStringLiteral("4"));
        R.setVariable(QStringLiteral("vimpressao"), QStringLiteral("13/12/2026"));
        R.setVariable(QStringLiteral("vvalidade"), QStringLiteral("13/06/2027"));
        R.setVariable(QStringLiteral("vlote"), QStringLiteral("L2026-0457"));
        R.setVariable(QStringLiteral("vresponsavel"), QStringLiteral("ENF. MARIA DAS GRACAS"));
        R.setVariable(QStringLiteral("voperador"), QStringLiteral("JOSE CARLOS"));
    });
}

BENCHMARK(BM_EtiquetaLote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GondolaCampoLivre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Esterilizacao)->Unit(benchmark::kMillisecond);

} // namespace
