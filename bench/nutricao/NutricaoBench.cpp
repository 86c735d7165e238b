// A 60 x 90 mm nutrition label with the table, the "ALTO EM" warnings and the manufacturer, prepared and
// rendered as a 203 dpi thermal printer receives it (under 5 ms), and 100 copies of "9cm Largura x 6cm
// Altura = 1 Etq. Inf.Nut. MOD 7" printed from the main window through the recording sink, the nutrition,
// lot and issuer queries reopened for every copy (under 1 s).
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "dispatch/Imprimir.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Servers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

void BM_Nutricao6x9ComTabelaEAvisos(benchmark::State& state)
{
    // The layout is reached by reference from the registry, so it outlives this function and keeps
    // whatever is bound to it.
    report::Layout& layout = report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frx6cm9cmInfoNutriNova"));
    // Each of the ten quantities gives two columns, q and q + "porc", so the nutrition row has 20
    // fields, each pair holding "12,5" as text and 18 as a number.
    const char* const quantidades[] = {"valorenergetico", "carboidratos",   "proteinas",   "gordurastotais",
                                       "gordurassaturadas", "gordurastrans", "fibraalimentar", "sodio",
                                       "acucarestotais",  "acucaresadicionados"};
    QStringList campos;
    QVariantList valores;
    for (const char* q : quantidades) {
        campos << QLatin1String(q) << QLatin1String(q) + QStringLiteral("porc");
        valores << QStringLiteral("12,5") << 18;
    }
    // In-memory one-row sources, named as the layout's datasets, so the prepare reads them instead
    // of a database.
    report::MemoryDataSource info(QStringLiteral("frxDBDatasetQInfoAdicionais"), campos);
    info.addRow(valores);
    report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), {QStringLiteral("descricao")});
    produto.addRow({QStringLiteral("BOLO DE CENOURA COM COBERTURA DE CHOCOLATE 500G")});
    // Binds pointers to the local sources; they are unbound with nullptr at the end, before the
    // locals are destroyed.
    layout.setDataSource(info.name(), &info);
    layout.setDataSource(produto.name(), &produto);
    // The same manufacturer text goes into all four variables.
    for (const char* v : {"nome", "CNPJ", "COD", "tel"})
        layout.setVariable(QLatin1String(v), QStringLiteral("INDUSTRIA DE ALIMENTOS BOM PRECO LTDA"));
    layout.setVariable(QStringLiteral("gramatura"), QStringLiteral("60"));
    for (const char* q : quantidades)
        layout.setVariable(QStringLiteral("porcao_") + QLatin1String(q), QStringLiteral("7,5"));
    // Shows the "ALTO EM" warning objects so the measured page includes them.
    for (const char* p : {"pAltoEm", "pAcucarAdicionado", "pGorduraSaturada", "pSodio"})
        layout.object(QLatin1String(p)).setVisible(true);
    for (auto _ : state) {
        // Both the prepare and the 203 dpi render of page 0 are timed; DoNotOptimize keeps the
        // pixels from being discarded.
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
    // Unbinding leaves the registry's layout with no pointer to info or produto once they go out
    // of scope.
    layout.setDataSource(info.name(), nullptr);
    layout.setDataSource(produto.name(), nullptr);
}
BENCHMARK(BM_Nutricao6x9ComTabelaEAvisos)->Unit(benchmark::kMillisecond);

// Answers the dates dialog and the copies dialog as soon as each shows, as a user at the counter would.
void responderDialogos(QTimer& timer)
{
    // A zero-interval timer fires on each pass of whatever event loop is running, including a
    // modal dialog's own loop, so each dialog is answered while it is open.
    QObject::connect(&timer, &QTimer::timeout, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<TFDatasFabVal*>(w)) {
            d->DateEdit2->setText(QStringLiteral("31/12/2026"));
            d->Btn_QtdEtOk->click();
        } else if (auto* q = qobject_cast<TFQtdEtiqueta*>(w)) {
            // Asks for 100 copies, which copiesPrinted reports after the run.
            q->Edt_QtdEtiqueta->setText(QStringLiteral("100"));
            q->Btn_QtdEtOk->click();
        }
    });
    timer.start(0);
}

void BM_CemCopiasInfNutMOD7(benchmark::State& state)
{
    // Without the test server there is nothing to query, so the benchmark is skipped rather than
    // failed.
    if (!testsupport::postgresServer()) {
        state.SkipWithError("PostgreSQL not running");
        return;
    }
    // Product 101 gets one nutrition row and two lots, so the nutrition and lot queries return
    // data for every copy.
    lojateste::Loja loja(QStringLiteral("bench_nutricao"));
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO informacoesadicionaisproduto (codproduto, quantidadeporporcao, valorenergetico, carboidratos, "
        "proteinas, gordurastotais, gordurassaturadas, gordurastrans, fibraalimentar, sodio) "
        "VALUES (101, '3', '380', '50', '6', '18', '7,5', '0', '1,5', '650')"));
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO loteproduto (codproduto, numerolote) VALUES (101, 'LOTE-A1'), (101, 'LOTE-B2')"));
    loja.configurar(QStringLiteral("impressaounica"), false);
    loja.irPara(lojateste::CodCafe);
    ContextoImpressao.ModeloImpressao = QStringLiteral("9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 7");
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = QStringLiteral("Argox");
    QTimer timer;
    responderDialogos(timer);
    for (auto _ : state) {
        // Cleared on each pass so the copies counter reflects the last iteration alone.
        loja.gravador().clear();
        benchmark::DoNotOptimize(ImprimirEtiqueta(loja.janela(), 13));
    }
    // Read after the loop, so it counts the copies recorded in the final iteration only.
    state.counters["copias"] = double(loja.gravador().copiesPrinted());
}
BENCHMARK(BM_CemCopiasInfNutMOD7)->Unit(benchmark::kMillisecond);

} // namespace
