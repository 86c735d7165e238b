// A campaign poster (105 x 160 mm), a three-across strip, a row of three chosen products and a gondola label,
// prepared and rendered as a 203 dpi thermal printer receives them: each must take well under 5 ms.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>


#include <memory>
#include <vector>

namespace {

// Returns a function-local static source, so every benchmark here shares one product row, and its
// address stays valid until the program ends.
report::MemoryDataSource& Produto()
{
    static report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"),
                                            {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                             QStringLiteral("preco"), QStringLiteral("precoantigo"),
                                             QStringLiteral("unidademedida"), QStringLiteral("codigobarra"),
                                             QStringLiteral("codalternativoa")});
    // The lambda runs only on the first call and fills the single row, so repeated calls never add
    // the row twice.
    static bool pronto = [] {
        produto.addRow({4242, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"), 7.49,
                        8.99, QStringLiteral("UN"), QStringLiteral("7891234567895"), QStringLiteral("BIS-400")});
        return true;
    }();
    // The flag exists only to run the lambda once; this silences the unused-variable warning.
    Q_UNUSED(pronto);
    return produto;
}

// The same once-only pattern as Produto, for the barcode dataset with its single codigobarra
// column.
report::MemoryDataSource& Codigo()
{
    static report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    static bool pronto = [] {
        codigo.addRow({QStringLiteral("7891234567895")});
        return true;
    }();
    Q_UNUSED(pronto);
    return codigo;
}

// Attaches both shared static sources under the dataset names the layouts use, then times prepare
// plus rendering page 0 at 203 dpi. The sources are static, so they are not detached afterwards.
void PrepararERenderizar(benchmark::State& state, const char* nome)
{
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &Produto());
    layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &Codigo());
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        // Using the pixel buffer keeps the compiler from discarding the rendered page as unused.
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

void BM_CartazBlackFriday(benchmark::State& state)
{
    PrepararERenderizar(state, "frxReportBlackFriday");
}
void BM_TiraTresEtiquetas(benchmark::State& state)
{
    PrepararERenderizar(state, "frxREAN133POR1MOD2");
}
void BM_Gondola(benchmark::State& state)
{
    PrepararERenderizar(state, "frxREAN13Gondola");
}

// A row of three chosen products (each position from its own slot dataset), as the packing prints each job.
void BM_LinhaTresProdutos(benchmark::State& state)
{
    // Six columns, which differ from the shared Produto source: precorevenda instead of
    // precoantigo and unidademedida.
    static const QStringList campos = {QStringLiteral("codproduto"),   QStringLiteral("descricao"),
                                       QStringLiteral("preco"),        QStringLiteral("precorevenda"),
                                       QStringLiteral("codigobarra"), QStringLiteral("codalternativoa")};
    // Owns the three slot sources, which must outlive the layout's use of them until they are
    // detached at the end.
    std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxrprt3por1compreco"));
    for (int k = 1; k <= 3; ++k) {
        // One source per position, named frxDBDatasetProduto1 to frxDBDatasetProduto3.
        auto fonte = std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBDatasetProduto%1").arg(k), campos);
        // The prices rise with k, so slot 2 gets 9.49 and 10.99 and each position prints
        // differently.
        fonte->addRow({4240 + k, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"),
                       7.49 + k, 8.99 + k, QStringLiteral("7891234567895"), QStringLiteral("BIS-400")});
        layout.setDataSource(fonte->name(), fonte.get());
        fontes.push_back(std::move(fonte));
    }
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
    // Detaching the local sources before they are destroyed keeps the registry's shared layout
    // free of dangling pointers.
    for (const auto& fonte : fontes)
        layout.setDataSource(fonte->name(), nullptr);
}

BENCHMARK(BM_CartazBlackFriday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinhaTresProdutos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiraTresEtiquetas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gondola)->Unit(benchmark::kMillisecond);

} // namespace
