// Each 3 x 2 cm strip of three labels (MOD 16 to MOD 42 and the MOD 39/40 pickers' own) prepared and rendered
// as a 203 dpi thermal printer receives it, and a row of MOD 16 price stickers from its three entries: each
// must take well under 5 ms.
#include "dispatch/rules/AdesivosPreco.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <memory>
#include <vector>

namespace {

// The owner and layout name passed, as Latin-1, to report::layout.
struct LayoutTira {
    const char* dono;
    const char* nome;
};

// There are sixteen entries; a strip's position is its benchmark argument through DenseRange, so
// adding an entry adds a run and reordering them renumbers the runs.
const LayoutTira TirasBench[] = {
    {"TFImprimeEtiqueta", "frxREan83por1MOD16"},     {"TFImprimeEtiqueta", "frxREan133por1MOD16"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD16"},    {"TFImprimeEtiqueta", "frxR3por1MOD17"},
    {"TDMModelosEtiqueta", "frxR3x2MOD28"},          {"TDMModelosEtiqueta", "frxR3x2MOD29"},
    {"TDMModelosEtiqueta", "frxR3por2MOD30"},        {"TFImprimeEtiqueta", "frx3cmx2cm3EtiquetasMOD30"},
    {"TFImprimeEtiqueta", "frxR3por1MOD32"},         {"TDMModelosEtiqueta", "frxR3Ppor2MOD33"},
    {"TFImprimeEtiqueta", "frxR3por1MOD34"},         {"TDMModelosEtiqueta", "frxR3por1MOD35"},
    {"TFImprimeEtiqueta", "frxR3por1MOD36"},         {"TFImprimeEtiqueta", "frxR3por1MOD37"},
    {"TFImprimeEtiqueta", "frxReport3CarreirasMOD42"}, {"TFProdutosEtiqueta3x1PrecoMod39", "frxR3por1MOD39"},
};

// One product row under every dataset name the strips read.
std::vector<std::unique_ptr<report::MemoryDataSource>>& TirasBenchFontes()
{
    // The static vector owns every source for the life of the process, so the raw pointers given
    // to the layouts never dangle; the lambda builds it on the first call only.
    static std::vector<std::unique_ptr<report::MemoryDataSource>> fontes = [] {
        std::vector<std::unique_ptr<report::MemoryDataSource>> f;
        // Three fixed names plus two per k from 1 to 3 make nine sources.
        QStringList nomes = {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDCodigodeBarra"),
                             QStringLiteral("frxDBDadosLote")};
        for (int k = 1; k <= 3; ++k)
            nomes << QStringLiteral("frxDBDatasetProduto%1").arg(k) << QStringLiteral("frxDBQListaProduto%1").arg(k);
        for (const QString& n : nomes) {
            // Every source has the same eleven columns, and the row below gives its values in that
            // order.
            f.push_back(std::make_unique<report::MemoryDataSource>(
                n, QStringList{QStringLiteral("codproduto"), QStringLiteral("descricao"), QStringLiteral("preco"),
                               QStringLiteral("precorevenda"), QStringLiteral("codigobarra"),
                               QStringLiteral("codalternativoa"), QStringLiteral("unidademedida"),
                               QStringLiteral("nomefantasiaemitente"), QStringLiteral("razaosocialemitente"),
                               QStringLiteral("numerolote"), QStringLiteral("datavalidade")}));
            // Each dataset name receives an identical product row, whichever of them a strip
            // reads.
            f.back()->addRow({4242, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"),
                              7.49, 7.99, QStringLiteral("7891234567895"),
                              QStringLiteral("REF-4242"), QStringLiteral("UN"), QStringLiteral("SUPERMERCADO BOM PRECO"),
                              QStringLiteral("SUPERMERCADO BOM PRECO LTDA"), QStringLiteral("LT-000123"),
                              QDate(2027, 6, 30)});
        }
        return f;
    }();
    return fontes;
}

void BM_TiraPreparadaERenderizada(benchmark::State& state)
{
    // range(0) runs from 0 to 15 and indexes TirasBench directly.
    const LayoutTira& t = TirasBench[state.range(0)];
    report::Layout& layout = report::layout(QLatin1String(t.dono), QLatin1String(t.nome));
    // All nine sources are attached to each strip, whether or not it reads them.
    for (const auto& f : TirasBenchFontes())
        layout.setDataSource(f->name(), f.get());
    // The label shows the layout name in the output, since the argument alone is only an index.
    state.SetLabel(t.nome);
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
    // Each source is detached again, so the layout holds no pointer to these rows once the run
    // ends.
    for (const auto& f : TirasBenchFontes())
        layout.setDataSource(f->name(), nullptr);
}

void BM_LinhaDeAdesivosMOD16(benchmark::State& state)
{
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR3por1MOD16Preco"));
    // These are the cash prices for entries 1 to 3, in cents (12,50; 1234,50; 9,90); an entry
    // number minus one indexes this array.
    const std::array<rtl::Currency, 3> avista{rtl::Currency::fromCents(1250), rtl::Currency::fromCents(123450),
                                              rtl::Currency::fromCents(990)};
    for (auto _ : state) {
        // The label below states four rows per iteration; each row is prepared and rendered on its
        // own.
        for (const LinhaAdesivos& linha : DistribuirAdesivos({4, 4, 2})) {
            for (int p = 1; p <= 3; ++p) {
                // p is 1-based for the variable names, while entradas is 0-based; an entry of 0
                // marks an empty slot.
                const int e = linha.entradas[size_t(p - 1)];
                // An empty slot gets default texts, which clears the values a previous row set for
                // that slot; for e = 2, the texts come from 1234,50 and 123,45.
                const TextosAdesivo tx = e ? TextosDoAdesivo(avista[size_t(e - 1)], avista[size_t(e - 1)] / 10)
                                           : TextosAdesivo{};
                // Each slot sets four variables named by slot number, such as preco2aprazo for p =
                // 2.
                layout.setVariable(QStringLiteral("preco%1aprazo").arg(p), tx.aprazo);
                layout.setVariable(QStringLiteral("preco%1avista").arg(p), tx.avista);
                layout.setVariable(QStringLiteral("formapgto%1").arg(p), tx.formapgto);
                layout.setVariable(QStringLiteral("parcelas%1").arg(p), tx.parcelas);
            }
            layout.prepare();
            QImage pagina = layout.renderPage(0, 203);
            benchmark::DoNotOptimize(pagina.constBits());
        }
    }
    state.SetLabel("4 rows per iteration");
}

// DenseRange registers one benchmark per table index, from 0 to the last entry.
BENCHMARK(BM_TiraPreparadaERenderizada)->DenseRange(0, int(std::size(TirasBench)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinhaDeAdesivosMOD16)->Unit(benchmark::kMillisecond);

} // namespace
