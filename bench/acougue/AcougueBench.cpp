// A 60 x 90 mm butcher label with the shop's logo and the recipe's ingredients and a 4 x 4 weighed label,
// each prepared and rendered as a 203 dpi thermal printer receives it (each well under 5 ms), and a job of
// 100 copies of a standard-step model through the recording sink (well under 0.5 s).
#include "dispatch/PassoImpressao.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Points at main's temporary directory, which holds logo.png; it is set before any benchmark runs
// and stays null until then.
QTemporaryDir* pasta = nullptr;

// The product row and the butcher query's row the layouts read.
struct Dados {
    // One row whose values follow this column order; the layouts read it under the name
    // "frxDBDataset1".
    report::MemoryDataSource produto{QStringLiteral("frxDBDataset1"),
                                     {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                      QStringLiteral("preco"), QStringLiteral("codigobarra"),
                                      QStringLiteral("nomefantasiaemitente"), QStringLiteral("razaosocialemitente"),
                                      QStringLiteral("cnpjcpfemitente"), QStringLiteral("telefoneemitente")}};
    // Its fifth column, procedencia, receives the supplier name in the row below.
    report::MemoryDataSource acougue{QStringLiteral("frxDBEtiquetaAcougue"),
                                     {QStringLiteral("descricao"), QStringLiteral("validadeemdias"),
                                      QStringLiteral("ingredientes"), QStringLiteral("diadatavalidade"),
                                      QStringLiteral("procedencia")}};
    // Each addRow lists its values in column order; for example, 5 lands in validadeemdias and the
    // QDate in diadatavalidade.
    Dados()
    {
        produto.addRow({4242, QStringLiteral("LINGUICA TOSCANA APIMENTADA COM ERVAS"), 32.9,
                        QStringLiteral("7891000100103"), QStringLiteral("ACOUGUE BOI BOM"),
                        QStringLiteral("ACOUGUE BOI BOM LTDA"), QStringLiteral("12.345.678/0001-90"),
                        QStringLiteral("(31) 3333-4444")});
        acougue.addRow({QStringLiteral("LINGUICA TOSCANA"), 5,
                        QStringLiteral("CARNE SUINA, TOUCINHO, SAL, ALHO, PIMENTA DO REINO, PIMENTA CALABRESA, "
                                       "ERVAS FINAS, ANTIOXIDANTE ERITORBATO DE SODIO E CONSERVADOR NITRITO"),
                        QDate(2026, 12, 18), QStringLiteral("FRIGORIFICO MINAS LTDA")});
    }
    // Passes addresses rather than copies. dados() keeps a single static instance, so those
    // addresses stay valid for every benchmark that binds them.
    void ligar(report::Layout& layout)
    {
        layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
        layout.setDataSource(QStringLiteral("frxDBEtiquetaAcougue"), &acougue);
    }
};

Dados& dados()
{
    // Built on the first call, inside a benchmark, which is after main has created the
    // QApplication.
    static Dados d;
    return d;
}

report::Layout& Janela(const char* nome)
{
    // Every layout here comes from the same owner, TFImprimeEtiqueta.
    return report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
}

void BM_Acougue6x9ComLogoEIngredientes(benchmark::State& state)
{
    report::Layout& layout = Janela("frxEtiquetaAcougue6x9mod2receita");
    dados().ligar(layout);
    layout.setVariable(QStringLiteral("descricao"), QStringLiteral("LINGUICA DA CASA"));
    // The logo is assigned once, outside the loop, so its load is not timed here, unlike in the
    // 100-copy job.
    layout.object(QStringLiteral("Picture1")).setPictureFile(pasta->filePath(QStringLiteral("logo.png")));
    for (auto _ : state) {
        layout.prepare();
        // Page 0 at 203 dpi. Passing the bits to DoNotOptimize keeps the render from being dropped
        // as unused.
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}
BENCHMARK(BM_Acougue6x9ComLogoEIngredientes)->Unit(benchmark::kMillisecond);

void BM_Pesado4x4(benchmark::State& state)
{
    report::Layout& layout = Janela("frxEtiqueta4x4MOD16");
    dados().ligar(layout);
    layout.setVariable(QStringLiteral("descricao"), QStringLiteral("LINGUICA TOSCANA APIMENTADA COM ERVAS"));
    layout.setVariable(QStringLiteral("peso"), QStringLiteral("1,234"));
    // A 13-digit value for the label's barcode, set once before timing.
    layout.object(QStringLiteral("BarCode1")).setBarcodeData(QStringLiteral("9004242001234"));
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}
BENCHMARK(BM_Pesado4x4)->Unit(benchmark::kMillisecond);

// 100 copies of the 60 x 40 mm label with the recipe filled by hand, the logo loaded before each copy, as
// its block prints them.
void BM_CemCopiasPassoPadrao(benchmark::State& state)
{
    // The context and window are built outside the timing loop; the print step receives the window
    // by reference.
    ContextoAplicacao contexto;
    TFImprimeEtiqueta janela(&contexto);
    report::Layout& layout = Janela("frx6cm4cmReceitaManualAcougue");
    dados().ligar(layout);
    report::RecordingSink gravador;
    // While `gravando` is alive, the jobs counted at the end are read from `gravador`.
    report::ScopedJobRecorder gravando(&gravador);
    const QString logo = pasta->filePath(QStringLiteral("logo.png"));
    OpcoesPassoImpressao opcoes;
    // No copies question, so no dialog waits for an answer on the offscreen platform.
    opcoes.perguntarCopias = false;
    // The copy index is ignored; the logo is reloaded before every copy, so 100 copies cost 100
    // picture loads.
    opcoes.antesDeCadaCopia = [&layout, &logo](int) { layout.object(QStringLiteral("Picture1")).setPictureFile(logo); };
    // These are shared print-context settings: direct printing to a printer named "Argox".
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = QStringLiteral("Argox");
    for (auto _ : state) {
        // Clearing at the start of each iteration leaves only the last run's jobs for the counter
        // below.
        gravador.clear();
        // Set again each iteration, so every run asks for 100 copies whatever the previous one
        // left.
        ContextoImpressao.QuantidadeImpressao = 100;
        benchmark::DoNotOptimize(PassoImpressaoPadrao(janela, layout, opcoes));
    }
    // This counter is the number of jobs recorded in the last iteration, not the number of copies.
    state.counters["copias"] = double(gravador.jobs().size());
}
BENCHMARK(BM_CemCopiasPassoPadrao)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when none is given, so the caller can still choose
    // another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The directory outlives RunSpecifiedBenchmarks, so `pasta` is valid for every benchmark.
    QTemporaryDir temporaria;
    pasta = &temporaria;
    // A 400 x 200 solid dark red image, written once and read by both logo benchmarks.
    QImage logo(400, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    logo.save(temporaria.filePath(QStringLiteral("logo.png")));
    // Initialize consumes the benchmark library's own flags from argc/argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit code is 0 whatever the benchmarks report.
    return 0;
}
