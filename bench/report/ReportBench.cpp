// Preparing and rendering labels: one gondola label to a 203 dpi raster and to PDF, a batch of 1,000 labels to
// one PDF, the first read of a layout file, the memory a prepared page holds, and what wrapping a long
// description costs against the same text on one line.
#include "platform/report/Layout.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterOutput.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace report;

namespace {

std::unique_ptr<MemoryDataSource> product(int i, const QString& descricao = {})
{
    auto ds = std::make_unique<MemoryDataSource>(
        QStringLiteral("frxDBDataset1"),
        QStringList{QStringLiteral("descricao"), QStringLiteral("preco"), QStringLiteral("precoantigo"),
                    QStringLiteral("codproduto"), QStringLiteral("unidademedida"), QStringLiteral("codigobarra")});
    // Distinct barcodes, so the encoding cache does not flatter the batch.
    QString code = QStringLiteral("789%1").arg(100000000 + i, 9, 10, QChar(u'0'));
    ds->addRow({descricao.isEmpty() ? QStringLiteral("ARROZ TIPO 1 CAMIL PACOTE %1KG").arg(i % 9 + 1) : descricao,
                10 + i % 50 + 0.9, QVariant(), i,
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

// Each product prepared as its own label on `l`, all pages in one report (a stock or list run).
PreparedReport prepareEach(Layout& l, const std::vector<std::unique_ptr<MemoryDataSource>>& products)
{
    PreparedReport batch;
    batch.layoutName = l.name();
    for (const auto& p : products) {
        l.setDataSource(QStringLiteral("frxDBDataset1"), p.get());
        const PreparedReport& r = l.prepare();
        batch.pages.insert(batch.pages.end(), r.pages.begin(), r.pages.end());
    }
    return batch;
}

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
        const PreparedReport batch = prepareEach(l, products);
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

// Shop descriptions as the product list has them: item, variant, brand and package, 20 to 90 characters, all
// different, so no cache of a text flatters the figures.
QStringList descricoesRealistas(int quantas)
{
    static const char* const itens[] = {"BISCOITO RECHEADO", "LEITE CONDENSADO", "ACHOCOLATADO EM PO", "CAFE TORRADO E MOIDO",
                                        "SABAO EM PO", "AMACIANTE DE ROUPAS", "MOLHO DE TOMATE TRADICIONAL",
                                        "REFRIGERANTE", "IOGURTE NATURAL INTEGRAL", "MACARRAO ESPAGUETE COM OVOS",
                                        "AZEITE DE OLIVA EXTRA VIRGEM", "PAPEL HIGIENICO FOLHA DUPLA"};
    static const char* const variantes[] = {"", "CHOCOLATE COM AVELA", "MORANGO", "TRADICIONAL", "ZERO ACUCAR",
                                            "LAVANDA E ALECRIM", "INTEGRAL", "SACHE"};
    static const char* const marcas[] = {"MARILENE", "SÃO JOSÉ", "D'ORO", "BOM-DIA", "NOSSA TERRA", "PIRACANJUBA",
                                         "YPÊ", "QUALITÁ"};
    static const char* const embalagens[] = {"PACOTE 140G", "LATA 395G", "400G", "FRASCO 500ML", "2L PET",
                                             "CAIXA 1KG LEVE MAIS PAGUE MENOS", "12 ROLOS 30M", "170G"};
    QStringList out;
    for (int i = 0; out.size() < quantas; ++i) {
        QString d = QString::fromUtf8(itens[i % 12]);
        if (*variantes[(i / 12) % 8])
            d += u' ' + QString::fromUtf8(variantes[(i / 12) % 8]);
        d += u' ' + QString::fromUtf8(marcas[(i / 96) % 8]) + u' ' + QString::fromUtf8(embalagens[(i / 7) % 8]);
        // Beyond the combinations, a lot number keeps each text apart.
        out << QStringLiteral("%1 L%2").arg(d).arg(i / 768);
    }
    return out;
}

// A poster's description: 48 pt bold in a 277 x 45 mm box, shrinking when it does not fit. Wrapped, a
// description of 25 to 40 characters takes two lines at 48 pt and one of 60 and more shrinks to two lines of
// about 30 pt; on one line, both shrink until they fit across.
std::unique_ptr<Layout> cartaz(bool quebra)
{
    const QByteArray json = R"({"format": "etiqueta-layout/1", "name": "Cartaz", "variables": {"d": ""},
        "pages": [{"width": 287, "height": 55, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "Descricao", "left": 5, "top": 5, "width": 277, "height": 45, "text": "[d]",
         "font": {"family": "Arial", "size": 48, "bold": true}, "align": "center", "valign": "center",
         "shrinkToFit": true, "wordWrap": )" +
                            QByteArray(quebra ? "true" : "false") + "}]}]}]}";
    return std::make_unique<Layout>(LayoutReader::read(json, QStringLiteral("cartaz.json")));
}

QStringList descricoesDeCartaz(bool longas)
{
    QStringList out;
    for (const QString& d : descricoesRealistas(20000))
        if (longas ? d.size() >= 60 : d.size() >= 25 && d.size() <= 40)
            out << d;
    return out;
}

// Preparing the description (fitting it to its box), and with `raster` also drawing it at 203 dpi. Arguments:
// wrapped (0: on one line, 1: wrapped), long texts (0: 25 to 40 characters, 1: 60 and more). A new text every
// time.
void descricao48(benchmark::State& state, bool raster)
{
    const QStringList textos = descricoesDeCartaz(state.range(1) != 0);
    auto l = cartaz(state.range(0) != 0);
    qsizetype i = 0;
    for (auto _ : state) {
        l->setVariable(QStringLiteral("d"), textos.at(i++ % textos.size()));
        const PreparedReport& r = l->prepare();
        if (raster)
            benchmark::DoNotOptimize(PageRenderer::toImage(r.pages.front(), 203).constBits());
        else
            benchmark::DoNotOptimize(r.pages.front().items.front().font.size);
    }
    state.counters["textos"] = double(textos.size());
}
void BM_Descricao48Preparar(benchmark::State& state)
{
    descricao48(state, false);
}
void BM_Descricao48Raster203(benchmark::State& state)
{
    descricao48(state, true);
}
BENCHMARK(BM_Descricao48Preparar)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Descricao48Raster203)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// 1,000 shelf labels (the EAN-13 gondola label) whose descriptions take two lines, each product its own
// label, all pages into one PDF: a stock or list run.
void BM_Gondola1000DescricoesEmDuasLinhasPdf(benchmark::State& state)
{
    Layout& l = gondola();
    const LayoutObject& caixa = l.object(QStringLiteral("MemoDescricao"));
    const QRectF caixaMm = caixa.box().toRectMm();
    std::vector<std::unique_ptr<MemoryDataSource>> products;
    for (const QString& d : descricoesRealistas(20000)) {
        // Only those that do not fit one line at the box's size: they wrap.
        if (PageRenderer::fits(d, caixa.font(), caixaMm, false, 0) || d.size() < 45)
            continue;
        products.push_back(product(int(products.size()), d));
        if (products.size() == 1000)
            break;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gondolas.pdf"));
    double linhasDuas = 0;
    for (auto _ : state) {
        const PreparedReport batch = prepareEach(l, products);
        PrinterOutput::writePdf(batch, path);
        state.PauseTiming();
        linhasDuas = 0;
        for (const PreparedPage& page : batch.pages)
            for (const PreparedItem& item : page.items)
                if (item.name == QLatin1String("MemoDescricao") &&
                    !PageRenderer::fits(item.text, item.font, item.rectMm, false, 0))
                    ++linhasDuas;
        state.ResumeTiming();
    }
    l.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    state.counters["etiquetas"] = double(products.size());
    state.counters["quebradas"] = linhasDuas;
}
BENCHMARK(BM_Gondola1000DescricoesEmDuasLinhasPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
