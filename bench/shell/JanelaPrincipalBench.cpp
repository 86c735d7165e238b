// Opening the product list, the search keys and a product picker on a shop of 200,000 products (BENCH_PRODUTOS
// to change it; BENCH_PARTES for the parts the list is read in).
// Needs the test PostgreSQL server (TEST_PG_HOST, TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD); the shop is
// loaded once by demo/carregar into database "bench_loja_<n>" and kept for the next runs.
#include "bench/LojaBench.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "platform/db/Query.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

namespace {

ContextoAplicacao* contexto = nullptr;

bool prepararLoja() { return lojabench::carregarLojaGrande(contexto->ZConnection1); }

// The list's reading in parts, with BENCH_PARTES parts when set (1 = in one go).
db::PartedRead leituraLista()
{
    db::PartedRead leitura = LeituraListaProdutos();
    if (qEnvironmentVariableIsSet("BENCH_PARTES"))
        leitura.parts = qEnvironmentVariableIntValue("BENCH_PARTES");
    return leitura;
}

void AbrirListaDeProdutos(benchmark::State& state)
{
    db::Query q(&contexto->ZConnection1);
    q.setSql(ComandoJanelaPrincipal(QStringLiteral("ZQuery1")));
    q.setPartedRead(leituraLista());
    for (auto _ : state) {
        q.close();
        q.open();
    }
    state.counters["linhas"] = q.recordCount();
}
BENCHMARK(AbrirListaDeProdutos)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window built and its list open and laid out (what the user waits for at start, less the update check;
// not shown, so the start-up sequence does not run).
void AbrirJanelaComLista(benchmark::State& state)
{
    for (auto _ : state) {
        TFImprimeEtiqueta janela(contexto);
        janela.ZQuery1->setPartedRead(leituraLista());
        janela.AbrirListaProdutos();
        benchmark::DoNotOptimize(janela.ZQuery1->recordCount());
    }
}
BENCHMARK(AbrirJanelaComLista)->Unit(benchmark::kMillisecond)->Iterations(3);

struct JanelaAberta {
    JanelaAberta() : janela(contexto)
    {
        janela.AbrirListaProdutos();
    }
    TFImprimeEtiqueta janela;
};

// One key in the code edit: the locate after the release.
void TeclaNoCodigo(benchmark::State& state)
{
    JanelaAberta a;
    const QString codigo = QString::number(a.janela.ZQuery1->recordCount() / 2);
    int i = 0;
    for (auto _ : state) {
        a.janela.Edit2->setText(codigo.left(1 + i++ % codigo.size()));
        a.janela.Edit2KeyUp();
    }
}
BENCHMARK(TeclaNoCodigo)->Unit(benchmark::kMillisecond);

// One key in the description edit: the locate, without regard to case and accents.
void TeclaNaDescricao(benchmark::State& state)
{
    JanelaAberta a;
    const QString texto = QStringLiteral("zzz produto que não existe");
    int i = 0;
    for (auto _ : state) {
        a.janela.Edit4->setText(texto.left(1 + i++ % texto.size()));
        a.janela.Edit4KeyUp();
    }
}
BENCHMARK(TeclaNaDescricao)->Unit(benchmark::kMillisecond);

// One key in the description edit with the advanced search: the filter.
void TeclaNaDescricaoComFiltro(benchmark::State& state)
{
    JanelaAberta a;
    const QString texto = QStringLiteral("acucar cristal");
    int i = 0;
    for (auto _ : state) {
        a.janela.ZQuery1->setFiltered(false);
        a.janela.ZQuery1->setFilter(QStringLiteral("descricao like ") + u'\'' + u'*' + texto.left(1 + i++ % texto.size()) +
                                    u'*' + u'\'');
        a.janela.ZQuery1->setFiltered(true);
        benchmark::DoNotOptimize(a.janela.ZQuery1->recordCount());
    }
}
BENCHMARK(TeclaNaDescricaoComFiltro)->Unit(benchmark::kMillisecond);

// A product slot picker shown on the shop's list: the one reading of the list its three slots share, their
// lookups, and the window drawn.
void SeletorMostrado(benchmark::State& state)
{
    JanelaAberta a;
    vcl::bindFormVariable(FImprimeEtiqueta, &a.janela);
    TFProdutosEtiqueta3x1Preco seletor(&a.janela);
    for (auto _ : state) {
        seletor.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(seletor.DBLookupComboBox3->count());
        seletor.hide();
    }
    state.counters["linhas"] = seletor.QListaProdutos->recordCount();
}
BENCHMARK(SeletorMostrado)->Unit(benchmark::kMillisecond)->Iterations(3);

// The eighteen-slot A4 picker: one reading of the list for its eighteen slots, and the window drawn.
void SeletorA4Mostrado(benchmark::State& state)
{
    JanelaAberta a;
    vcl::bindFormVariable(FImprimeEtiqueta, &a.janela);
    TFProdutosEtiquetaA4 seletor(&a.janela);
    for (auto _ : state) {
        seletor.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(seletor.lookup(18)->count());
        seletor.hide();
    }
    state.counters["linhas"] = seletor.QListaProdutos->recordCount();
}
BENCHMARK(SeletorA4Mostrado)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return lojabench::executarComLoja(argc, argv, contexto, prepararLoja); }
