// A sale of 200 volumes: its label texts worked out and each volume's label prepared and rendered at 203 dpi
// (well under 1 s for the whole sale), and the weighed 70 x 40 mm label with tare: net weight and total
// worked out, the label prepared and rendered (well under 5 ms).
#include "dispatch/rules/ValoresDigitados.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/rtl/Currency.h"

#include <benchmark/benchmark.h>

#include <QDate>

namespace {

// The result is a reference, so the benchmarks change the layout object that report::layout hands
// out, not a copy.
report::Layout& layoutDialogos(const char* nome)
{
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
}

void BM_Venda200Volumes(benchmark::State& state)
{
    report::Layout& layout = layoutDialogos("frxREtiqueta6x9");
    report::MemoryDataSource produto{QStringLiteral("frxDBDataset1"), {QStringLiteral("nomefantasiaemitente")}};
    produto.addRow({QStringLiteral("SUPERMERCADO BOM PRECO")});
    report::MemoryDataSource nota{QStringLiteral("frxDBDQDadosNotaVenda"),
                                  {QStringLiteral("numeronf"), QStringLiteral("razaosocialnome")}};
    nota.addRow({123456, QStringLiteral("SUPERMERCADO E ATACADAO BOA COMPRA DO VALE LTDA")});
    // The data sources live on this stack frame while the layout keeps pointers to them, so both
    // are reset to nullptr before the function returns.
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
    layout.setDataSource(QStringLiteral("frxDBDQDadosNotaVenda"), &nota);
    layout.object(QStringLiteral("Picture1")).setPictureFile(QString());
    for (auto _ : state) {
        // The volume texts for 200 are worked out inside the timing. Each text gives one prepare
        // and one render of page 0 at 203 dpi.
        const QStringList volumes = TextosVolumes(rtl::Currency(200));
        for (const QString& v : volumes) {
            layout.setVariable(QStringLiteral("quantidadenota"), v);
            layout.prepare();
            QImage pagina = layout.renderPage(0, 203);
            // DoNotOptimize on the pixels keeps the render from being discarded.
            benchmark::DoNotOptimize(pagina.constBits());
        }
    }
    layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    layout.setDataSource(QStringLiteral("frxDBDQDadosNotaVenda"), nullptr);
}
BENCHMARK(BM_Venda200Volumes)->Unit(benchmark::kMillisecond);

void BM_Pesado70x40ComTara(benchmark::State& state)
{
    report::Layout& layout = layoutDialogos("frxREtiqueta60x40AplicacaoMod7");
    report::MemoryDataSource produto{QStringLiteral("frxDBDataset1"),
                                     {QStringLiteral("descricao"), QStringLiteral("preco"),
                                      QStringLiteral("unidademedida"), QStringLiteral("valido_ate"),
                                      QStringLiteral("ingredientes")}};
    produto.addRow({QStringLiteral("LINGUICA TOSCANA APIMENTADA COM ERVAS"), 29.9, QStringLiteral("KG"),
                    QDate(2026, 12, 17),
                    QStringLiteral("Ingredientes CARNE SUINA, TOUCINHO, SAL, ALHO, PIMENTA DO REINO, PIMENTA "
                                   "CALABRESA, ERVAS FINAS, ANTIOXIDANTE ERITORBATO DE SODIO E CONSERVADOR NITRITO")});
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
    layout.object(QStringLiteral("Picture1")).setPictureFile(QString());
    for (auto _ : state) {
        // Tare '0,150' and quantity '1,400' are typed with a decimal comma and priced at 2990
        // cents per KG. The calculation runs in every pass, so its time is counted together with
        // the render.
        const PesagemTara p = CalcularPesagemTara(QStringLiteral("0,150"), QStringLiteral("1,400"),
                                                  QStringLiteral("KG"), rtl::Currency::fromCents(2990));
        layout.setVariable(QStringLiteral("TARA"), p.textoTara);
        layout.setVariable(QStringLiteral("QTD"), p.textoQtd);
        // The total is passed as a Currency value, while tare and quantity are passed as the texts
        // the calculation produced.
        layout.setVariable(QStringLiteral("PRECO"), QVariant::fromValue(p.total));
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
    // Cleared because produto goes out of scope when the function returns.
    layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
}
BENCHMARK(BM_Pesado70x40ComTara)->Unit(benchmark::kMillisecond);

} // namespace
