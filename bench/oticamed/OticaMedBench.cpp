// The A4 offer sheet ("Oferta A4 Mod 1") and the compounded-medicine label ("Tipo 1" and "Tipo 2"), each
// with its variables set as the block sets them, prepared and rendered as a 203 dpi printer receives it:
// each must take under 10 ms.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// One product row under the dataset name the offer sheet reads, shared by both offer-sheet
// benchmarks; the function-local statics build it on the first call, and the row stays alive until
// the process exits, so the pointer handed to the layout stays valid.
report::MemoryDataSource& OticaMedBenchProduto()
{
    // The row added below gives its values in this same column order, so a column added here needs
    // its value at the same position there.
    static report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"),
                                            {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                             QStringLiteral("preco"), QStringLiteral("unidademedida"),
                                             QStringLiteral("codigobarra"), QStringLiteral("precoantigo"),
                                             QStringLiteral("economize")});
    // The lambda runs only once, so calling this function from each benchmark never adds a second
    // row; without it, every call would add one more product.
    static const bool pronto = [] {
        produto.addRow({4242, QStringLiteral("ARMACAO DE OCULOS DE GRAU ACETATO TARTARUGA FEMININA"), 189.9,
                        QStringLiteral("UN"), QStringLiteral("7891234567895"), 249.9, 60.0});
        return true;
    }();
    // Only the lambda's one-time run matters; the flag exists to hold its result.
    Q_UNUSED(pronto);
    return produto;
}

void BM_OfertaA4(benchmark::State& state)
{
    report::Layout& layout = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxOfertaA4"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &OticaMedBenchProduto());
    for (auto _ : state) {
        // The variable is set inside the loop, so each timed iteration pays for setting it before
        // prepare, as the block does.
        layout.setVariable(QStringLiteral("dia"), QStringLiteral("31/12/2026"));
        layout.prepare();
        // This renders page 0 at 203 dpi, and DoNotOptimize on the pixel data keeps the render
        // from being dropped as unused.
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

// The same sheet prepared only: what the program itself spends before the page is drawn.
void BM_OfertaA4Preparar(benchmark::State& state)
{
    report::Layout& layout = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxOfertaA4"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &OticaMedBenchProduto());
    for (auto _ : state) {
        layout.setVariable(QStringLiteral("dia"), QStringLiteral("31/12/2026"));
        // prepare returns a reference to the prepared report, and passing its address keeps the
        // call from being optimised away without timing any rendering.
        benchmark::DoNotOptimize(&layout.prepare());
    }
}

void BM_Medicamento(benchmark::State& state)
{
    // range(0) is 1 or 2, as registered below; 1 picks MOD1 and any other value picks MOD2.
    const bool tipo1 = state.range(0) == 1;
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), tipo1 ? QStringLiteral("frxEtiqueta9x3MOD1")
                                                                                      : QStringLiteral("frxEtiqueta9x3MOD2"));
    // UTF-8 literals, converted on every iteration, so the conversion counts in the timing; the
    // accented indicacao text needs fromUtf8.
    const std::pair<const char*, const char*> valores[] = {
        {"cliente", "MARIA APARECIDA DOS SANTOS OLIVEIRA"},
        {"lote", "L2026-118"},
        {"numero", "PED-7781"},
        {"usoMedicamento", "Interno"},
        {"doutor", "DRA. ANA CAROLINA DE SOUZA"},
        {"crf", "CRM-SP 123456"},
        {"dataFab", "01/12/2026"},
        {"dataVen", "01/03/2027"},
        {"produto", "FORMULA MANIPULADA MAGNESIO + ACIDO FOLICO + ZINCO 60 CAPSULAS"},
        {"composicao", "MAGNESIO QUELATO ; ACIDO FOLICO ; ZINCO QUELATO ; VITAMINA D3 ; EXCIPIENTE QSP"},
        {"indicacao", "Tomar 1 cápsula ao dia, após o almoço, por 60 dias ou conforme orientação médica."},
    };
    for (auto _ : state) {
        for (const auto& [nome, valor] : valores)
            layout.setVariable(QString::fromUtf8(nome), QString::fromUtf8(valor));
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

BENCHMARK(BM_OfertaA4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfertaA4Preparar)->Unit(benchmark::kMillisecond);
// Each Arg is a separate run: Arg(1) measures Tipo 1 and Arg(2) measures Tipo 2.
BENCHMARK(BM_Medicamento)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
