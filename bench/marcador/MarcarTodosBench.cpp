// "Marcar Todos" in the marked-products window over the whole list of a shop of 200,000 products
// (BENCH_PRODUTOS to change it), the grid shown; and the marks read back as the print reads them.
// Needs the test PostgreSQL server (TEST_PG_HOST, TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD); the shop is
// loaded once by demo/carregar into database "bench_loja_<n>" and kept for the next runs.
#include "bench/LojaBench.h"
#include "jobs/TFListaProdutosMarcador.h"
#include "platform/db/Query.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace {

ContextoAplicacao* contexto = nullptr;

bool prepararLoja() { return lojabench::carregarLojaGrande(contexto->ZConnection1); }

struct JanelaAberta {
    JanelaAberta() : janela(nullptr, &contexto->ZConnection1)
    {
        janela.show();
        QApplication::processEvents();
    }
    TFListaProdutosMarcador janela;
};

// The box checked and cleared in turn: every listed row marked, then every one unmarked.
void MarcarTodos(benchmark::State& state)
{
    JanelaAberta a;
    for (auto _ : state) {
        a.janela.chkMarcador->click();
        QApplication::processEvents(); // the grid drawn again
    }
    state.counters["linhas"] = a.janela.QListaProduto->recordCount();
}
BENCHMARK(MarcarTodos)->Unit(benchmark::kMillisecond)->Iterations(4);

// "Marcar Todos", then "Imprimir" on a print mode that prints nothing: the list filtered to the marked rows,
// every one read into the sheet's products, and the list shown whole again.
void MarcarTodosELerMarcados(benchmark::State& state)
{
    JanelaAberta a;
    ContextoImpressao.ModeloImpressao = QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1");
    ContextoImpressao.TipoImpressaoAtual = QString();
    for (auto _ : state) {
        if (a.janela.chkMarcador->isChecked())
            a.janela.chkMarcador->click();
        a.janela.chkMarcador->click();
        a.janela.BitBtn1->click();
        QApplication::processEvents();
    }
    state.counters["linhas"] = a.janela.QListaProduto->recordCount();
}
BENCHMARK(MarcarTodosELerMarcados)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return lojabench::executarComLoja(argc, argv, contexto, prepararLoja); }
