// Each sheet of picked products (the 18 offer labels, the 16 shelf labels, the 65 adhesive labels with their
// 65 barcodes, the 96 adhesive labels) with every position filled, prepared and written to PDF: each must
// take under 50 ms.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Builds one data source and three price variables for each position k, then times preparing the
// sheet and writing it to PDF. The layout comes from the shared registry, so it outlives this
// call.
void FolhaEmPdf(benchmark::State& state, const char* nome, int posicoes)
{
    // Static, so the field list is built once for every benchmark that calls this function.
    static const QStringList campos = {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                       QStringLiteral("preco"),      QStringLiteral("parcelas"),
                                       QStringLiteral("codigobarra")};
    // The temporary directory holds the PDF for the whole run and is removed when the function
    // returns.
    QTemporaryDir pasta;
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
    std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
    for (int k = 1; k <= posicoes; ++k) {
        // With k = 3 the source is named frxDBDProduto3EtiquetaA4, and the layout is given it
        // under that name.
        auto fonte = std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(k), campos);
        // The code and the price shift with k so that no two positions print alike: position 3
        // gets code 4243 and price 152.9.
        fonte->addRow({4240 + k, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"),
                       149.9 + k, 3, QStringLiteral("7891234567895")});
        layout.setDataSource(fonte->name(), fonte.get());
        // The vector keeps each source alive while the layout points at it. Moving the unique_ptr
        // does not move the object, so the pointer already handed over stays valid.
        fontes.push_back(std::move(fonte));
        layout.setVariable(QStringLiteral("aprazo%1").arg(k), QStringLiteral("49,95"));
        layout.setVariable(QStringLiteral("avista%1").arg(k), QStringLiteral("134,9"));
        layout.setVariable(QStringLiteral("parcelaproduto%1").arg(k), QStringLiteral("3"));
    }
    // The path is built once, outside the loop, so only preparing and writing are timed.
    const QString pdf = pasta.filePath(QStringLiteral("folha.pdf"));
    for (auto _ : state) {
        layout.prepare();
        layout.exportPdf(pdf);
    }
    // Detaching before the vector destroys the sources leaves the registry's layout with no
    // pointer to freed memory for the next benchmark.
    for (const auto& fonte : fontes)
        layout.setDataSource(fonte->name(), nullptr);
}

void BM_Ofertas18(benchmark::State& state)
{
    FolhaEmPdf(state, "frxEtiquetaparaA4", 18);
}
void BM_Gondola16(benchmark::State& state)
{
    FolhaEmPdf(state, "frxGondolafolhaa4", 16);
}
void BM_Adesiva65(benchmark::State& state)
{
    FolhaEmPdf(state, "frxREtiquetas65x1", 13);
}
void BM_Adesiva96(benchmark::State& state)
{
    FolhaEmPdf(state, "frxREtiqueta96x1A4", 16);
}

// Results are reported in milliseconds, the unit of the per-sheet goal.
BENCHMARK(BM_Ofertas18)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gondola16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adesiva65)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Adesiva96)->Unit(benchmark::kMillisecond);

} // namespace
