// Two clothing tags as their jobs make them: the detachable three-tag strip (three slot products, sizes and
// the shop's logo) and the four-across fabric strip (texts and the care picture read from a file on each
// job), each prepared and rendered to a 203 dpi raster, what a thermal printer sees.
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"

#include <QDir>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

QString pastaCuidadoBench()
{
    return QStringLiteral(ETIQUETA_BINARY_DIR "/bin/IMAGENS/ETIQUETA/");
}

// The first care picture the build generated (any will do: the time is in reading and scaling it).
QString figuraCuidadoBench()
{
    const QStringList png = QDir(pastaCuidadoBench()).entryList({QStringLiteral("*.png")}, QDir::Files);
    return png.isEmpty() ? QString() : pastaCuidadoBench() + png.first();
}

void BM_DestacavelTresTagsPreparedRaster203(benchmark::State& state)
{
    report::Layout& R =
        report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxR10x6Destacavel3Etiquetas"));
    const QStringList campos = {QStringLiteral("codproduto"), QStringLiteral("descricao"), QStringLiteral("preco"),
                                QStringLiteral("codigobarra")};
    std::vector<std::unique_ptr<report::MemoryDataSource>> vagas;
    const char* const codigos[] = {"7891234567895", "7896543210982", "7890000000017"};
    for (int i = 0; i < 3; ++i) {
        vagas.push_back(std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBDatasetProduto%1").arg(i + 1), campos));
        vagas.back()->addRow({100 + i, QStringLiteral("CAMISETA BASICA GOLA V MANGA CURTA %1").arg(i + 1), 59.9 + i,
                              QString::fromLatin1(codigos[i])});
        R.setDataSource(vagas.back()->name(), vagas.back().get());
    }
    const QString logo = figuraCuidadoBench();
    for (auto _ : state) {
        for (int i = 1; i <= 3; ++i) {
            R.object(QStringLiteral("Picture%1").arg(i)).setPictureFile(logo);
            R.setVariable(QStringLiteral("tamanho%1").arg(i), QStringLiteral("GG"));
        }
        R.prepare();
        benchmark::DoNotOptimize(R.renderPage(0, 203).constBits());
    }
    for (const auto& v : vagas)
        R.setDataSource(v->name(), nullptr);
}
BENCHMARK(BM_DestacavelTresTagsPreparedRaster203)->Unit(benchmark::kMillisecond);

void BM_TecidoQuatroTagsPreparedRaster203(benchmark::State& state)
{
    report::Layout& R = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frx10x5Tecido"));
    const QString figura = figuraCuidadoBench();
    for (auto _ : state) {
        R.setVariable(QStringLiteral("marca"), QStringLiteral("MODAS SILVA"));
        R.setVariable(QStringLiteral("cnpj"), QStringLiteral("12.345.678/0001-90"));
        R.setVariable(QStringLiteral("composicao"), QStringLiteral("80% ALGODÃO  20% POLIÉSTER"));
        R.setVariable(QStringLiteral("tamanho"), QStringLiteral("GG"));
        R.setVariable(QStringLiteral("fabricacao"), QStringLiteral("FEITO NO BRASIL"));
        R.setVariable(QStringLiteral("referencia"), QStringLiteral("X-2040"));
        for (int i = 1; i <= 4; ++i)
            R.object(QStringLiteral("Picture%1").arg(i)).setPictureFile(figura);
        R.prepare();
        benchmark::DoNotOptimize(R.renderPage(0, 203).constBits());
    }
}
BENCHMARK(BM_TecidoQuatroTagsPreparedRaster203)->Unit(benchmark::kMillisecond);

} // namespace
