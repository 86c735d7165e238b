// Preparing and rendering labels: one gondola label to a 203 dpi raster and to PDF, a batch of 1,000 labels to
// one PDF, the first read of a layout file, and the memory a prepared page holds.
#include "platform/report/Layout.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PrinterOutput.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace report;

namespace {

std::unique_ptr<MemoryDataSource> product(int i)
{
    auto ds = std::make_unique<MemoryDataSource>(
        QStringLiteral("frxDBDataset1"),
        QStringList{QStringLiteral("descricao"), QStringLiteral("preco"), QStringLiteral("precoantigo"),
                    QStringLiteral("codproduto"), QStringLiteral("unidademedida"), QStringLiteral("codigobarra")});
    // Distinct barcodes, so the encoding cache does not flatter the batch.
    QString code = QStringLiteral("789%1").arg(100000000 + i, 9, 10, QChar(u'0'));
    ds->addRow({QStringLiteral("ARROZ TIPO 1 CAMIL PACOTE %1KG").arg(i % 9 + 1), 10 + i % 50 + 0.9, QVariant(), i,
                QStringLiteral("UN"), code});
    return ds;
}

Layout& gondola()
{
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
}

void BM_PrepareGondola(benchmark::State& state)
{
    auto ds = product(1);
    Layout& l = gondola();
    l.setDataSource(QStringLiteral("frxDBDataset1"), ds.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(l.prepare().pages.size());
}
BENCHMARK(BM_PrepareGondola)->Unit(benchmark::kMicrosecond);

void BM_PrepareAndRaster203(benchmark::State& state)
{
    auto ds = product(1);
    Layout& l = gondola();
    l.setDataSource(QStringLiteral("frxDBDataset1"), ds.get());
    for (auto _ : state) {
        l.prepare();
        benchmark::DoNotOptimize(l.renderPage(0, 203).constBits());
    }
}
BENCHMARK(BM_PrepareAndRaster203)->Unit(benchmark::kMicrosecond);

void BM_PrepareAndPdf(benchmark::State& state)
{
    auto ds = product(1);
    Layout& l = gondola();
    l.setDataSource(QStringLiteral("frxDBDataset1"), ds.get());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.pdf"));
    for (auto _ : state) {
        l.prepare();
        l.exportPdf(path);
    }
}
BENCHMARK(BM_PrepareAndPdf)->Unit(benchmark::kMicrosecond);

// 1,000 different products, each prepared as its own label, all pages into one PDF.
void BM_Batch1000ToOnePdf(benchmark::State& state)
{
    std::vector<std::unique_ptr<MemoryDataSource>> products;
    for (int i = 0; i < 1000; ++i)
        products.push_back(product(i));
    Layout& l = gondola();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    for (auto _ : state) {
        PreparedReport batch;
        batch.layoutName = l.name();
        for (auto& p : products) {
            l.setDataSource(QStringLiteral("frxDBDataset1"), p.get());
            const PreparedReport& r = l.prepare();
            batch.pages.insert(batch.pages.end(), r.pages.begin(), r.pages.end());
        }
        PrinterOutput::writePdf(batch, path);
    }
    state.counters["labels/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Batch1000ToOnePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstLoadOfALayoutFile(benchmark::State& state)
{
    for (auto _ : state) {
        auto def = LayoutReader::readFile(QStringLiteral(":/layouts/TFImprimeEtiqueta/frxREAN13Gondola.json"));
        Layout l(std::move(def));
        benchmark::DoNotOptimize(l.objects().size());
    }
}
BENCHMARK(BM_FirstLoadOfALayoutFile)->Unit(benchmark::kMicrosecond);

// Heap held by one prepared gondola page (texts, encoded barcode, items), measured over 1,000 pages kept.
void BM_MemoryPerPreparedPage(benchmark::State& state)
{
    std::vector<std::unique_ptr<MemoryDataSource>> products;
    for (int i = 0; i < 1000; ++i)
        products.push_back(product(i));
    Layout& l = gondola();
    double perPage = 0;
    for (auto _ : state) {
        std::vector<PreparedPage> kept;
        kept.reserve(products.size());
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        for (auto& p : products) {
            l.setDataSource(QStringLiteral("frxDBDataset1"), p.get());
            kept.push_back(l.prepare().pages.front());
        }
        l.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
        l.prepare(); // drop the last prepared report, so only `kept` holds pages
        const size_t after = mallinfo2().uordblks;
        perPage = double(after - before) / double(kept.size());
    }
    state.counters["bytes/page"] = perPage;
}
BENCHMARK(BM_MemoryPerPreparedPage)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
