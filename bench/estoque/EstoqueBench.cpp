// "Estoque" on a shop where 1,000 products have one unit each: every label prepared and handed to the
// recording sink, label by label (the shelf label, by barcode length) and three across (the slot rows); and
// the mobile queue's claim and mark of one request. Needs the test PostgreSQL server (TEST_PG_HOST,
// TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD); the shop is loaded once by demo/carregar into database
// "bench_estoque" and kept for the next runs.
#include "bench/LojaBench.h"
#include "platform/db/Query.h"
#include "platform/report/RecordingSink.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/ImpressaoEstoque.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace {

constexpr int Etiquetas = 1000;
ContextoAplicacao* contexto = nullptr;

bool prepararLoja()
{
    const QString banco = QStringLiteral("bench_estoque");
    db::Connection& c = contexto->ZConnection1;
    if (!lojabench::carregarLoja(c, banco, 3000))
        return false;
    AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
    contexto->definirConectado(true);
    // One unit of 1,000 priced products whose barcodes all have a shelf layout (one barcode each, so one
    // label each); nothing else in stock.
    c.execute(QStringLiteral("update produto set quantidade = 0"));
    c.execute(QStringLiteral(
                  "update produto set quantidade = 1 where codproduto in (select p.codproduto from produto p "
                  "join codigobarra cb on cb.codproduto = p.codproduto where p.preco > 0 group by p.codproduto "
                  "having count(*) = 1 and bool_and(length(cb.codigobarra) in (8, 12, 13, 14)) order by p.codproduto "
                  "limit :n)"),
              {{QStringLiteral("n"), Etiquetas}});
    c.execute(QStringLiteral("update imprimeetiqueta set tipoimpressao = :t, selecaoimpressora = 'Termica', "
                             "selecionarcodigoimpressaoestoque = false"),
              {{QStringLiteral("t"), ImpressaoDireta}});
    return true;
}

// Answers as the user who started the run would: "Sim" to the labels it gives, "OK" to the closing message;
// the progress window is left to the run.
void responderDialogos(QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() == QStringLiteral("ProgressoEstoque"))
            return;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            const QString texto = b->text().remove(u'&');
            if (texto == QStringLiteral("Sim") || texto == QStringLiteral("OK")) {
                b->click();
                return;
            }
        }
    });
    timer.start(0);
}

void ImprimirEstoqueCom(benchmark::State& state, const QString& modelo)
{
    contexto->ZConnection1.execute(QStringLiteral("update imprimeetiqueta set modelo = :m"),
                                   {{QStringLiteral("m"), modelo}});
    contexto->tabimprimeetiqueta.refresh();
    TFImprimeEtiqueta janela(contexto);
    janela.AbrirListaProdutos();
    report::RecordingSink gravador;
    report::ScopedJobRecorder gravando(&gravador);
    QTimer respostas;
    responderDialogos(respostas);
    qint64 etiquetas = 0;
    for (auto _ : state) {
        gravador.clear();
        ImprimirEstoque(janela);
        etiquetas = 0;
        for (const report::RecordedJob& j : gravador.jobs())
            etiquetas += qint64(j.copies) * (modelo.contains(QLatin1String("3 Etiquetas")) ? 3 : 1);
    }
    state.counters["trabalhos"] = double(gravador.jobs().size());
    state.counters["etiquetas"] = double(etiquetas);
}

void EtiquetaPorEtiqueta(benchmark::State& state)
{
    ImprimirEstoqueCom(state, QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
}
BENCHMARK(EtiquetaPorEtiqueta)->Unit(benchmark::kMillisecond)->Iterations(3);

void TresPorLinha(benchmark::State& state)
{
    ImprimirEstoqueCom(state, QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"));
}
BENCHMARK(TresPorLinha)->Unit(benchmark::kMillisecond)->Iterations(3);

// Claiming the oldest pending request and marking it printed, on the queue's own connection.
void ReservarEMarcarPedido(benchmark::State& state)
{
    db::Connection& c = contexto->ZConnection1;
    c.execute(QStringLiteral("update imprimiretiquetamobile set impresso = true"));
    c.execute(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                             "select g, 1, 'BitBtn2' from generate_series(1, :n) g"),
              {{QStringLiteral("n"), qint64(state.max_iterations)}});
    std::unique_ptr<db::Connection> propria = c.clone();
    propria->open();
    db::Query verifica(propria.get());
    db::Query marca(propria.get());
    EstacaoFilaMobile estacao;
    FilaEtiquetaMobile fila(*propria, verifica, marca, estacao);
    for (auto _ : state) {
        if (!fila.reservar(std::nullopt)) {
            state.SkipWithError("fila vazia");
            break;
        }
        fila.concluir();
    }
}
BENCHMARK(ReservarEMarcarPedido)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv) { return lojabench::executarComLoja(argc, argv, contexto, prepararLoja); }
