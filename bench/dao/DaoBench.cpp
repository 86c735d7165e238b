// Needs the test servers: set -a; . /tmp/etiqueta-servers.env; set +a; build-x/bench/dao/dao_bench
#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "tests/support/Servers.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Shared fixture for this file's benchmarks: the scratch PostgreSQL database and one connection to
// it. Members are destroyed in reverse order of declaration, so conn goes before scratch.
struct Banco {
    std::unique_ptr<testsupport::ScratchDatabase> scratch;
    std::unique_ptr<db::Connection> conn;
};

// Builds the fixture once, on the first call, through a function-local static; later calls return
// the same object. The steps depend on their order: the table must exist before the connection is
// opened and registered with TvxPoolQuery, and the 10,000 rows are then inserted through that
// connection.
Banco& banco()
{
    static Banco b = [] {
        Banco n;
        n.scratch = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, "daobench");
        n.scratch->exec("CREATE TABLE codigobarra (codcodigobarra serial PRIMARY KEY, codproduto integer,\n"
                        "  codigobarra varchar(14) NOT NULL, fatorbaixa integer DEFAULT 1, indicedesconto double "
                        "precision DEFAULT 0, campo1 varchar(50), campo2 varchar(50), status varchar(10),\n"
                        "  created_at timestamp, updated_at timestamp)");
        db::ConnectionSettings cs;
        cs.host = n.scratch->server().host;
        cs.port = n.scratch->server().port;
        cs.user = n.scratch->server().user;
        cs.password = n.scratch->server().password;
        cs.database = n.scratch->name();
        n.conn = std::make_unique<db::Connection>(cs);
        n.conn->open();
        TvxPoolQuery::RegistraDono(*n.conn);
        // lpad fills the number out to 13 characters on the left with repeats of '789', so g = 42
        // gives '7897897897842'.
        n.conn->execute(
            "INSERT INTO codigobarra (codproduto, codigobarra, campo1, status, updated_at) "
            "SELECT g, lpad(g::text, 13, '789'), 'campo ' || g, 'Ativo', now() FROM generate_series(1, 10000) g");
        return n;
    }();
    return b;
}

void LerDezMilCodigos(benchmark::State& state)
{
    // Checked before banco() is called, so with no server the benchmark is skipped instead of
    // failing while the fixture is built.
    if (!testsupport::postgresServer()) {
        state.SkipWithError("PostgreSQL not running");
        return;
    }
    auto dao = TvxDAO<TCodigoBarra>::New(*banco().conn, true);
    for (auto _ : state) {
        dao->Find(0);
        benchmark::DoNotOptimize(dao->Itens().Count());
    }
    // Counts 10,000 items per pass, the number of rows banco() inserts.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(LerDezMilCodigos)->Unit(benchmark::kMillisecond);

void InsertOrUpdateUmaIda(benchmark::State& state)
{
    if (!testsupport::postgresServer()) {
        state.SkipWithError("PostgreSQL not running");
        return;
    }
    auto dao = TvxDAO<TCodigoBarra>::New(*banco().conn, true);
    TCodigoBarra cb;
    cb.Codproduto = 1;
    cb.Codigobarra = "7890000000001";
    cb.Codcodigobarra = 1;
    for (auto _ : state) {
        // state.iterations() grows from one pass to the next, so each call carries a new Campo1
        // for the same row key 1.
        cb.Campo1 = QString::number(state.iterations());
        dao->InsertOrUpdate(cb, 0);
    }
}
BENCHMARK(InsertOrUpdateUmaIda)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole run, before any benchmark opens a connection.
    // The exit code is 0 whatever the benchmarks report.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
