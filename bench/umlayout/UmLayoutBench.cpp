// The three-price shelf label (its quantity-price query, the texts and the layout) and the 4,5 x 8 cm label
// with four barcodes, each prepared and rendered as a 203 dpi thermal printer receives it: each must take
// well under 5 ms.
//
// The three-price label needs a PostgreSQL server, named by the environment:
//   BENCH_PG_HOST, BENCH_PG_PORT, BENCH_PG_USER, BENCH_PG_PASSWORD, BENCH_PG_DB (default "postgres")
// (the TEST_PG_* variables of the test servers are used when BENCH_PG_* are not set). It works on temporary
// tables of its own session, so any database will do.
#include "dispatch/BlocosUmLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/ConsultasJanelaPrincipal.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString UmLayoutBenchEnv(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLocal8Bit(qgetenv(fallback)) : QString::fromLocal8Bit(v);
}

report::MemoryDataSource& UmLayoutBenchProduto()
{
    static report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"),
                                            {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                             QStringLiteral("preco"), QStringLiteral("unidademedida"),
                                             QStringLiteral("codigobarra")});
    static bool pronto = [] {
        produto.addRow({4242, QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA PACOTE FAMILIA 400G"), 7.49,
                        QStringLiteral("UN"), QStringLiteral("7891234567895")});
        return true;
    }();
    Q_UNUSED(pronto);
    return produto;
}

// The quantity-price query of the main window, over temporary tables holding one product with two rows.
db::Query* UmLayoutBenchConsulta(std::unique_ptr<db::Connection>& conexao)
{
    db::ConnectionSettings s;
    s.host = UmLayoutBenchEnv("BENCH_PG_HOST", "TEST_PG_HOST");
    s.port = UmLayoutBenchEnv("BENCH_PG_PORT", "TEST_PG_PORT").toInt();
    s.user = UmLayoutBenchEnv("BENCH_PG_USER", "TEST_PG_USER");
    s.password = UmLayoutBenchEnv("BENCH_PG_PASSWORD", "TEST_PG_PASSWORD");
    s.database = qEnvironmentVariable("BENCH_PG_DB", QStringLiteral("postgres"));
    if (s.host.isEmpty())
        return nullptr;
    conexao = std::make_unique<db::Connection>(s);
    conexao->open();
    conexao->execute(QStringLiteral("CREATE TEMP TABLE produto (codproduto integer PRIMARY KEY, preco numeric(15,4))"));
    conexao->execute(QStringLiteral(
        "CREATE TEMP TABLE precoporquantidadeproduto (codprecoporquantidadeproduto serial PRIMARY KEY, codproduto "
        "integer, quantidade numeric(15,4), valorunitario numeric(15,4), descontopreco numeric(15,4))"));
    conexao->execute(QStringLiteral("INSERT INTO produto VALUES (4242, 7.49)"));
    conexao->execute(QStringLiteral("INSERT INTO precoporquantidadeproduto (codproduto, quantidade, valorunitario, "
                                    "descontopreco) VALUES (4242, 6, 6.99, 0), (4242, 12, 0, 15), (4242, 24, 5.5, 0)"));
    auto* q = new db::Query(conexao.get());
    for (const ConsultaJanela& c : ConsultasJanelaPrincipal())
        if (c.nome == QLatin1String("QListaPrecosPorUnidadeProduto"))
            q->setSql(c.sql);
    return q;
}

void BM_TresPrecosComConsulta(benchmark::State& state)
{
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<db::Query> consulta(UmLayoutBenchConsulta(conexao));
    if (!consulta) {
        state.SkipWithError("no PostgreSQL server named (BENCH_PG_* / TEST_PG_*)");
        return;
    }
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola3P"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &UmLayoutBenchProduto());
    const rtl::Currency preco = rtl::Currency::fromString(QStringLiteral("7,49"));
    for (auto _ : state) {
        const TextosTresPrecos t = MontarTresPrecos(preco, LerPrecosPorQuantidade(*consulta, 4242), QStringLiteral("UN"));
        for (int k = 0; k < 3; ++k) {
            layout.setVariable(QStringLiteral("quantidade%1").arg(k + 1), t.quantidade[k]);
            layout.setVariable(QStringLiteral("preco%1").arg(k + 1), t.preco[k]);
        }
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

void BM_QuatroCodigosDeBarras(benchmark::State& state)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR1EtiquetaCodBarra"));
    layout.setDataSource(QStringLiteral("frxDBDataset1"), &UmLayoutBenchProduto());
    for (auto _ : state) {
        layout.prepare();
        QImage pagina = layout.renderPage(0, 203);
        benchmark::DoNotOptimize(pagina.constBits());
    }
}

BENCHMARK(BM_TresPrecosComConsulta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuatroCodigosDeBarras)->Unit(benchmark::kMillisecond);

} // namespace
