// "Gerar Código" in its "Todos" mode over 10,000 products without a barcode (BENCH_PRODUTOS to change it),
// with and without the copy of the supplier's external code; the counter is the time per product. Needs the
// test PostgreSQL server (TEST_PG_HOST, TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD); the shop is loaded once
// by demo/carregar into database "bench_codigos_<n>" and its barcodes are removed before every run.
#include "bench/LojaBench.h"
#include "Compartilhados/ORM/TDM1.h"
#include "platform/db/Query.h"
#include "platform/vcl/Forms.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ComandosLaterais.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

ContextoAplicacao* contexto = nullptr;

bool prepararLoja()
{
    const int produtos =
        qEnvironmentVariableIsSet("BENCH_PRODUTOS") ? qEnvironmentVariableIntValue("BENCH_PRODUTOS") : 10000;
    const QString banco = QStringLiteral("bench_codigos_%1").arg(produtos);
    if (!lojabench::carregarLoja(contexto->ZConnection1, banco, produtos))
        return false;
    AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
    return true;
}

void configurar(const QString& coluna, const QVariant& valor)
{
    db::Table& t = contexto->tabimprimeetiqueta;
    t.edit();
    t.fieldByName(coluna).setValue(valor);
    t.post();
    t.applyUpdates();
}

// state.range(0): the external-code copy off (0) or on (1).
void GerarCodigoTodos(benchmark::State& state)
{
    configurar(QStringLiteral("codbarraauto"), 1);
    configurar(QStringLiteral("atualizacodaltacomcodexternoproduto"), state.range(0) == 1);
    TFImprimeEtiqueta janela(contexto);
    vcl::bindFormVariable(FImprimeEtiqueta, &janela);
    int produtos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        contexto->ZConnection1.execute(QStringLiteral("DELETE FROM codigobarra"));
        janela.AbrirListaProdutos();
        produtos = janela.ZQuery1->recordCount();
        state.ResumeTiming();
        GerarCodigoDeTodosOsProdutos(janela);
    }
    state.counters["produtos"] = produtos;
    state.counters["ms_por_produto"] = benchmark::Counter(double(produtos) * double(state.iterations()) / 1000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(GerarCodigoTodos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ContextoAplicacao c;
    contexto = &c;
    if (!qEnvironmentVariableIsSet("TEST_PG_HOST") || !prepararLoja()) {
        fprintf(stderr, "servidor PostgreSQL de teste indisponível (TEST_PG_*)\n");
        return 1;
    }
    TDM1 dm([]() -> db::Connection& { return contexto->ZConnection1; });
    DM1 = &dm;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM1 = nullptr;
    return 0;
}
