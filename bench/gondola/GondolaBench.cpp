// A campaign poster (105 x 160 mm) and a three-across strip, prepared and rendered as a 203 dpi thermal
// printer receives them, and a gondola label of the same product: each must take well under 5 ms.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

report::MemoryDataSource& Produto()
{
    static report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"),
                                            {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                             QStringLiteral("preco"), QStringLiteral("precoantigo"),
                                             QStringLiteral("unidademedida"), QStringLiteral("codigobarra"),
                                             QStringLiteral("codalternativoa")});
    static bool pronto = [] {
        produto.addRow({4242, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"), 7.49,
                        8.99, QStringLiteral("UN"), QStringLiteral("7891234567895"), QStringLiteral("BIS-400")});
        return true;
    }();
    Q_UNUSED(pronto);
    return produto;
}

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

void PrepararERenderizar(benchmark::State& state, const char* nome)
{
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &Produto());
    layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &Codigo());
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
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

BENCHMARK(BM_CartazBlackFriday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiraTresEtiquetas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gondola)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
