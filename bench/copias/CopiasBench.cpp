// Copies of the shop's default label (the 10 x 3 cm shelf label) from the print step to the printer's queue:
// 100 copies to the recording sink and to the CUPS PDF queue, the same label sent copy by copy for comparison,
// one label from the main window's "Imprimir" to the job in the queue, where that label's time goes, and the
// size of the job for up to 9,999 copies. Needs the test servers (TEST_PG_*, TEST_CUPS_*:
// scripts/servers start); the shop is loaded once by demo/carregar into database "bench_copias" and kept.
#include "bench/LojaBench.h"
#include "dispatch/BlocosGondola.h"
#include "platform/db/Table.h"
#include "platform/report/Layout.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <optional>

namespace {

ContextoAplicacao* contexto = nullptr;
TFImprimeEtiqueta* janela = nullptr;
qint64 produto = 0;

QString filaCups()
{
    return qEnvironmentVariable("TEST_CUPS_PDF_QUEUE");
}

bool prepararLoja()
{
    const QString banco = QStringLiteral("bench_copias");
    db::Connection& c = contexto->ZConnection1;
    if (!lojabench::carregarLoja(c, banco, 400))
        return false;
    // The default model in direct mode with single printing: no dialog; the print step takes the count left.
    // Set on the settings row the program reads, which the demo shop may not have yet (opening it makes one):
    // an update of the table alone would leave the copies dialog on, waiting for an answer nobody gives.
    db::Table& configuracao = contexto->tabimprimeetiqueta;
    AbrirConfiguracaoEtiqueta(configuracao);
    if (configuracao.state() == db::DatasetState::Browse)
        configuracao.edit();
    configuracao.fieldByName(QStringLiteral("modelo")).setValue(ModeloPadrao);
    configuracao.fieldByName(QStringLiteral("tipoimpressao")).setValue(ImpressaoDireta);
    for (const char* coluna : {"impressaounica", "etiquetacomfundopreto", "naoimprimirprodutoetiquetapromocao"})
        configuracao.fieldByName(QLatin1String(coluna)).setValue(QLatin1String(coluna) == QLatin1String("impressaounica"));
    configuracao.post();
    contexto->definirConectado(true);
    // A priced product with an EAN-13 and no promotion: no question before the label.
    produto = c.selectValue(QStringLiteral("select p.codproduto from produto p join codigobarra c on c.codproduto = "
                                           "p.codproduto where length(c.codigobarra) = 13 and p.preco > 0 and not "
                                           "coalesce(p.promocao, false) order by p.codproduto limit 1"))
                  .toLongLong();
    return produto > 0;
}

void contextoDe(const QString& impressora, int copias)
{
    TContextoImpressao& c = ContextoImpressao;
    c.ModeloImpressao = ModeloPadrao;
    c.TipoImpressaoAtual = ImpressaoDireta;
    c.ImpressoraImpressao = impressora;
    c.QuantidadeImpressao = copias;
}

bool semFila(benchmark::State& state, bool cups)
{
    if (cups && filaCups().isEmpty()) {
        state.SkipWithError("sem fila CUPS (TEST_CUPS_*)");
        return true;
    }
    return false;
}

// Copies of the shelf label: through its block and print step (one job with the count), or prepared and sent
// copy by copy, one job each, as before they were grouped (the queue gets 10 of those, since it turns every job
// into a file).
void Copias(benchmark::State& state, bool cups, bool umTrabalhoPorCopia)
{
    if (semFila(state, cups))
        return;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
    if (!cups)
        gravando.emplace(&gravador);
    const QString impressora = cups ? filaCups() : QStringLiteral("Argox");
    const int copias = int(state.range(0));
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    for (auto _ : state) {
        gravador.clear();
        if (!umTrabalhoPorCopia) {
            contextoDe(impressora, copias);
            BlocoGondola10x3(*janela);
            continue;
        }
        for (int i = 0; i < copias; ++i) {
            // A job's options last for that job only.
            R.printOptions().showDialog = false;
            R.printOptions().printerName = impressora;
            R.setVariable(QStringLiteral("TipoPreco"), 0);
            R.prepare();
            R.print();
        }
    }
    if (!cups) {
        state.counters["trabalhos"] = double(gravador.jobs().size());
        state.counters["etiquetas"] = double(gravador.copiesPrinted());
    }
}
BENCHMARK_CAPTURE(Copias, umTrabalhoGravador, false, false)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Copias, umTrabalhoFilaCups, true, false)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(Copias, umPorCopiaGravador, false, true)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Copias, umPorCopiaFilaCups, true, true)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// One label from the main window's "Imprimir" (preamble, block chain, print step) to the job in the queue.
void UmaEtiquetaDoImprimirAFila(benchmark::State& state)
{
    if (semFila(state, true))
        return;
    janela->LocalizarProduto(produto, QVariant());
    for (auto _ : state) {
        contextoDe(filaCups(), 0);
        janela->Imprimir(13);
    }
}
BENCHMARK(UmaEtiquetaDoImprimirAFila)->Unit(benchmark::kMillisecond)->Iterations(20);

// Where one label's time goes on its way to the queue: the printer check, the PDF, and handing it to CUPS.
void PartesDoTrabalho(benchmark::State& state)
{
    if (semFila(state, true))
        return;
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    const report::PreparedReport& pronto = R.prepare();
    const QByteArray pdf = report::PrinterOutput::pdfBytes(pronto);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            report::PrinterOutput::requirePrinter(filaCups());
            break;
        case 1:
            benchmark::DoNotOptimize(report::PrinterOutput::pdfBytes(pronto).size());
            break;
        case 2:
            report::PrinterOutput::submitToCups(pdf, filaCups(), R.name(), pronto.pages.front().sizeMm);
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "impressora" : state.range(0) == 1 ? "pdf" : "cups");
}
BENCHMARK(PartesDoTrabalho)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(20);

// The job a label printer gets for N copies of the shelf label: the copies are pages sharing one content, so
// the most copies a shop types (9,999) stays a small file, quick to draw and to send.
void PdfDasCopias(benchmark::State& state)
{
    janela->LocalizarProduto(produto, QVariant());
    report::Layout& R = blocos::LayoutJanela(QStringLiteral("frxREAN13Gondola"));
    const report::PreparedReport& pronto = R.prepare();
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = report::PrinterOutput::printerPdf(pronto, 203, int(state.range(0))).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(PdfDasCopias)->Arg(1)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

// A dialog in a benchmark would wait for an answer that never comes: stop and name it instead.
void pararEmJanelaModal()
{
    auto* vigia = new QTimer(qApp);
    QObject::connect(vigia, &QTimer::timeout, [] {
        QWidget* janelaModal = QApplication::activeModalWidget();
        if (!janelaModal || !janelaModal->isVisible())
            return;
        QStringList textos;
        for (const QLabel* l : janelaModal->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                textos << l->text();
        fprintf(stderr, "bench_copias: a janela \"%s\" (%s) esperava uma resposta: %s\n",
                qPrintable(janelaModal->windowTitle()), janelaModal->metaObject()->className(),
                qPrintable(textos.join(QStringLiteral(" | "))));
        std::_Exit(2);
    });
    vigia->start(200);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // CUPS reads its server once, at the first call.
    if (qEnvironmentVariableIsSet("TEST_CUPS_SERVER"))
        qputenv("CUPS_SERVER", qgetenv("TEST_CUPS_SERVER"));
    QApplication app(argc, argv);
    pararEmJanelaModal();
    ContextoAplicacao c;
    contexto = &c;
    if (!qEnvironmentVariableIsSet("TEST_PG_HOST") || !prepararLoja()) {
        fprintf(stderr, "servidor PostgreSQL de teste indisponível (TEST_PG_*)\n");
        return 1;
    }
    TFImprimeEtiqueta j(contexto);
    janela = &j;
    vcl::bindFormVariable(FImprimeEtiqueta, janela);
    janela->AbrirListaProdutos();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
