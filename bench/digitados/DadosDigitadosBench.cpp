// A row of three loyalty cards and the 4,5 x 8 cm label with four barcodes and a typed value, each prepared
// and rendered as a 203 dpi thermal printer receives it (each well under 5 ms), and 100 weighed labels, each
// with its own code assembled from its typed weight, prepared and rendered (under 0,5 s for the 100).
#include "dispatch/rules/CodigoPesado.h"
#include "dispatch/rules/TextosDigitados.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// One product row shared by all three benchmarks. The static lambda runs once, so later calls
// return the same source without adding rows. Because the source is static, it outlives the
// layouts that keep a pointer to it, which these benchmarks never reset.
report::MemoryDataSource& DigitadosBenchProduto()
{
    static report::MemoryDataSource produto(
        QStringLiteral("frxDBDataset1"),
        {QStringLiteral("codproduto"), QStringLiteral("descricao"), QStringLiteral("preco"),
         QStringLiteral("unidademedida"), QStringLiteral("codigobarra"), QStringLiteral("nomefantasiaemitente"),
         QStringLiteral("telefoneemitente")});
    static const bool pronto = [] {
        produto.addRow({4242, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"), 7.49,
                        QStringLiteral("KG"), QStringLiteral("7891234567895"),
                        QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"), QStringLiteral("(31) 98765-4321")});
        return true;
    }();
    Q_UNUSED(pronto);
    return produto;
}

void BM_TresCartoesFidelidade(benchmark::State& state)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREtiquetaCartaoFidelidade"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &DigitadosBenchProduto());
    // The second customer is empty, so one of the three cards has no name.
    const QString clientes[] = {QStringLiteral("MARIA DAS DORES DE SOUZA"), QString(),
                                QStringLiteral("ANTONIO CARLOS PEREIRA DA SILVA JUNIOR")};
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            // The variable names are numbered 1 to 3 while the codes use k, so the first card gets
            // clientefidelidade1 and FID-0.
            layout.setVariable(QStringLiteral("clientefidelidade%1").arg(k + 1), clientes[k]);
            layout.setVariable(QStringLiteral("codclientefidelidade%1").arg(k + 1), QStringLiteral("FID-%1").arg(k));
        }
        // All six variables are set before a single prepare, and one page is rendered for the
        // three cards.
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

void BM_QuatroCodigosComValor(benchmark::State& state)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR1EtiquetaCodBarraMOD2"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &DigitadosBenchProduto());
    for (auto _ : state) {
        // '12,9' is parsed with a decimal comma and turned into the price text inside the timing,
        // on every pass.
        layout.setVariable(QStringLiteral("preco"), TextoPrecoPositivo(rtl::Currency::fromString(QStringLiteral("12,9"))));
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

// 100 labels, each asked its own weight: the code assembled, set on the barcode, prepared and rendered.
void BM_CemEtiquetasPesadas(benchmark::State& state)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREtiqueta60x40Mod3"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &DigitadosBenchProduto());
    for (auto _ : state) {
        for (int n = 0; n < 100; ++n) {
            // Builds weights with a decimal comma and three decimals. The whole part is 1 + n / 10
            // and the decimals are n % 10 * 25, padded with zeros: n = 0 gives '1,000', n = 37
            // gives '4,175' and n = 99 gives '10,225'.
            const QString peso = QStringLiteral("%1,%2").arg(1 + n / 10).arg(n % 10 * 25, 3, 10, QLatin1Char('0'));
            // Both results are used directly, so each weight built above must yield a field and an
            // assembled code. The code goes straight to BarCode1, while the typed weight goes to
            // QTDDIGITADA.
            layout.object(QStringLiteral("BarCode1"))
                .setBarcodeData(MontarCodigoPesado(FormatoCodigoPesado::Etiqueta6x4, 4242, *CampoPesoCodigo(peso, 3))->codigo);
            layout.setVariable(QStringLiteral("QTDDIGITADA"), peso);
            layout.prepare();
            QImage pagina = layout.renderPage(0, 203);
            benchmark::DoNotOptimize(pagina.constBits());
        }
    }
}

// Registered together at the end, and they run in this order.
BENCHMARK(BM_TresCartoesFidelidade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuatroCodigosComValor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CemEtiquetasPesadas)->Unit(benchmark::kMillisecond);

} // namespace
