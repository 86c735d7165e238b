// The invoice-label window's hot paths: a 100-line invoice (counts 1 to 10, 550 labels) printed in rows of
// three to the recording sink (goal: under 500 ms), and a full 65-position sheet prepared and rendered at
// 203 dpi (goal: under 20 ms). The invoice needs the test PostgreSQL server (TEST_PG_HOST, ...).
#include "jobs/TFEtiquetaNF.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/Forms.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>

namespace {

void NotaCemLinhasEmFileirasDeTres(benchmark::State& state)
{
    // Skipping instead of failing lets the rest of the benchmarks run on a machine without the
    // test database.
    if (!testsupport::postgresServer()) {
        state.SkipWithError("PostgreSQL de teste não configurado (TEST_PG_HOST ...)");
        return;
    }
    lojateste::Loja loja(QStringLiteral("bench_nf"));
    // The shop is configured for the three-across model, direct printing and the Termica printer
    // before the window is built.
    loja.configurar(QStringLiteral("modelo"), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 12"));
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica"));
    loja.conexao().execute(QStringLiteral("INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (1, 'ATACADO')"));
    loja.conexao().execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (1, 4242, 1)"));
    // generate_series(0, 99) gives 100 lines. The product cycles through 101, 102 and 104 by i %
    // 3. The quantity 1 + i % 10 runs from 1 to 10, so each ten lines sum to 55 and the 100 lines
    // sum to 550, the total checked after the loop.
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
        "SELECT 1, (array[101, 102, 104])[1 + i % 3], 1 + i % 10, 1, 1 FROM generate_series(0, 99) i"));
    TFEtiquetaNF janela(nullptr, &loja.contexto().ZConnection1);
    janela.Edit1->setText(QStringLiteral("4242"));
    // The invoice number is set, then the field's exit handler is called as leaving the field
    // would, outside the timed loop.
    janela.Edit1Exit();
    int etiquetas = 0;
    for (auto _ : state) {
        // Clearing the sink makes each iteration count only its own jobs.
        loja.gravador().clear();
        janela.BtnImprimirClick();
        etiquetas = 0;
        // Counts the objects on each job's first page whose names start with MemoDescricao,
        // multiplied by that job's copies. For example, two such objects in a job of 3 copies add
        // 6.
        for (const report::RecordedJob& j : loja.gravador().jobs())
            for (const report::RecordedObject& o : j.pages.front().objects)
                etiquetas += o.name.startsWith(QLatin1String("MemoDescricao")) ? j.copies : 0;
    }
    // Only the count from the last iteration is checked.
    if (etiquetas != 550)
        state.SkipWithError("etiquetas impressas erradas");
    state.counters["etiquetas"] = etiquetas;
    state.counters["impressoes"] = double(loja.gravador().jobs().size());
}
BENCHMARK(NotaCemLinhasEmFileirasDeTres)->Unit(benchmark::kMillisecond);

void Folha65PreparadaERenderizada(benchmark::State& state)
{
    report::Layout& folha = report::layout(QStringLiteral("TFEtiquetaNF"), QStringLiteral("frxREtiquetas65x1ComPreco"));
    for (auto _ : state) {
        // The variables are set inside the timed loop, so filling all 65 positions is measured.
        // With k = 7 the sheet gets "BISCOITO RECHEADO CHOCOLATE 7" and "7,99".
        for (int k = 1; k <= 65; ++k) {
            folha.setVariable(QStringLiteral("descricao%1").arg(k), QStringLiteral("BISCOITO RECHEADO CHOCOLATE %1").arg(k));
            folha.setVariable(QStringLiteral("preco%1").arg(k), QStringLiteral("%1,99").arg(k));
            folha.setVariable(QStringLiteral("codigo%1").arg(k), QStringLiteral("7891234567895"));
        }
        folha.prepare();
        benchmark::DoNotOptimize(folha.renderPage(0, 203));
    }
}
BENCHMARK(Folha65PreparadaERenderizada)->Unit(benchmark::kMillisecond);

} // namespace
