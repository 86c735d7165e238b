// "Lista de Produtos" on a shop of 200,000 products (one row per barcode): the window opened (list read and
// shown), one key of a description search, and a print run of 100 products with three labels each three
// across, every strip prepared and rendered at 203 dpi. Needs the test PostgreSQL server (TEST_PG_*); the
// shop is loaded once by demo/carregar into database "bench_lista" and kept for the next runs.
#include "bench/LojaBench.h"
#include "controls/TDBGridC.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

// prepararLojaLista and every benchmark here dereference this pointer, so it must be set before
// they run. main hands it to lojabench::executarComLoja.
ContextoAplicacao* contexto = nullptr;

// Returns false as soon as carregarLoja fails, before any label configuration is touched.
bool prepararLojaLista()
{
    const QString banco = QStringLiteral("bench_lista");
    db::Connection& c = contexto->ZConnection1;
    if (!lojabench::carregarLoja(c, banco, 200000))
        return false;
    AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
    // Sets tipoimpressao to direct printing on every row of imprimeetiqueta. The refresh that
    // follows makes the already-open table see the change.
    c.execute(QStringLiteral("update imprimeetiqueta set tipoimpressao = :t"), {{QStringLiteral("t"), ImpressaoDireta}});
    contexto->tabimprimeetiqueta.refresh();
    contexto->definirConectado(true);
    return true;
}

void AbrirJanela(benchmark::State& state)
{
    for (auto _ : state) {
        // The window is built and destroyed inside the loop, so each iteration times construction,
        // showing and reading the list. There are only three iterations because each one reads
        // 200,000 rows.
        TFListaSelecionaProdutoEtiqueta janela(nullptr, &contexto->ZConnection1);
        janela.show();
        // The counter is overwritten on each iteration and reports the number of rows the query
        // holds.
        state.counters["linhas"] = double(janela.UniQuery1->recordCount());
    }
}
BENCHMARK(AbrirJanela)->Unit(benchmark::kMillisecond)->Iterations(3);

void TeclaPesquisa(benchmark::State& state)
{
    TFListaSelecionaProdutoEtiqueta janela(nullptr, &contexto->ZConnection1);
    janela.show();
    // state.range(0) chooses the search-type button: 2 searches with description texts, any other
    // value with digit prefixes.
    janela.rgTipoPesquisa->button(int(state.range(0)))->click();
    const QStringList textos = state.range(0) == 2 ? QStringList{"A", "AR", "ARR", "ARRO", "ARROZ", "ARROZ 5"}
                                                   : QStringList{"7", "78", "789", "7891", "78912", "789123"};
    int i = 0;
    // Each iteration sets the next of the six texts and wraps around: iteration 7 sets the first
    // text again, so 30 iterations run the list five times.
    for (auto _ : state)
        janela.edtPesquisa->setText(textos.at(i++ % textos.size()));
}
BENCHMARK(TeclaPesquisa)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(30);

void TresPorLinha100x3(benchmark::State& state)
{
    // The model and the printer list are set globally before the window exists. The list is
    // reduced to the single entry Termica.
    ContextoImpressao.ModeloImpressao = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27");
    TFSelecionaImpressoraImpressao::DefinirListaImpressoras([] { return QStringList{QStringLiteral("Termica")}; });
    auto* janela = new TFListaSelecionaProdutoEtiqueta(nullptr, &contexto->ZConnection1);
    // Allocated on the heap and bound to the global form variable instead of living on the stack.
    // It is released through vcl::freeForm at the end.
    vcl::bindFormVariable(FListaSelecionaProdutoEtiqueta, janela);
    janela->show();
    db::Query& lista = *janela->UniQuery1;
    db::DatasetModel* m = janela->DBGridC1->Modelo();
    const int coluna = m->columnOf(QStringLiteral("quantidade"));
    report::RecordingSink gravador;
    // The print run's jobs are read back from gravador after each click, so it must stay alive for
    // the whole loop.
    report::ScopedJobRecorder gravando(&gravador);
    qint64 pixels = 0;
    for (auto _ : state) {
        // The timer is paused so that clearing the recordings, setting quantities and queueing the
        // dialog answer are not measured.
        state.PauseTiming();
        gravador.clear();
        // Sets the quantity 3 on 100 rows, stepping the row by 7 modulo the row count: row 5 goes
        // to index 35. On 200,000 rows this touches 100 distinct rows from 0 to 693.
        for (int linha = 0; linha < 100; ++linha)
            m->setData(m->index(linha * 7 % lista.recordCount(), coluna), 3);
        // A zero-delay timer is queued before the click. When the event loop runs during
        // BitBtn2Click, it picks the first printer in FSelecionaImpressoraImpressao and presses
        // OK, so the run needs no hand on the dialog.
        QTimer::singleShot(0, [] {
            FSelecionaImpressoraImpressao->CBImpressora->setCurrentIndex(0);
            FSelecionaImpressoraImpressao->Btn_QtdEtOkClick();
        });
        state.ResumeTiming();
        janela->BitBtn2Click();
        // Renders the first page of each recorded strip at 203 dpi inside the timed part. The
        // widths are summed so the rendering has a result that is kept.
        for (const report::RecordedJob& j : gravador.jobs())
            pixels += report::PageRenderer::toImage(j.report->pages.at(0), 203).width();
    }
    state.counters["tiras"] = double(gravador.jobs().size());
    benchmark::DoNotOptimize(pixels);
    // Releases the window that was bound to the global form variable above.
    vcl::freeForm(FListaSelecionaProdutoEtiqueta);
}
BENCHMARK(TresPorLinha100x3)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// Passes the shared context and the shop preparation to lojabench::executarComLoja, which returns
// the exit status.
int main(int argc, char** argv) { return lojabench::executarComLoja(argc, argv, contexto, prepararLojaLista); }
