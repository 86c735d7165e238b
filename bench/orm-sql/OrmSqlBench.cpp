// SQL generation for the barcode entity: a value-independent fragment computed (the first call of a type)
// against the same fragment from the cache (every later call), whole statements, and the cost of a pool hit
// (the PostgreSQL server of the tests is used when TEST_PG_* is set).
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "Compartilhados/ORM/vxSQL.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <benchmark/benchmark.h>

// Identical to FieldsSelectDoCache except for the initial content of s, so the difference between
// the two is the cost of computing the fragment.
static void FieldsSelectCalculado(benchmark::State& state)
{
    TvxRTTI<TCodigoBarra> r(true);
    for (auto _ : state) {
        QString s = QStringLiteral(" "); // a text that holds something bypasses the cache
        r.FieldsSelect(s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(FieldsSelectCalculado);

static void FieldsSelectDoCache(benchmark::State& state)
{
    TvxRTTI<TCodigoBarra> r(true);
    for (auto _ : state) {
        // An empty s lets every call after the first be served from the cache.
        QString s;
        r.FieldsSelect(s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(FieldsSelectDoCache);

static void SelectPaginado(benchmark::State& state)
{
    // state.range(0) comes from Arg(1) and Arg(0), so the two runs construct the generator with
    // true and with false.
    TvxSQL<TCodigoBarra> sql(state.range(0) != 0);
    for (auto _ : state) {
        QString s;
        // Builds the paged select for page 3 into s on each call.
        sql.SelectPaginado(3, s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(SelectPaginado)->Arg(1)->Arg(0);

static void UpdateComParametros(benchmark::State& state)
{
    TvxSQL<TCodigoBarra> sql(true);
    TCodigoBarra cb;
    cb.Codcodigobarra = 7;
    cb.Codigobarra = QStringLiteral("7891234567895");
    // Campo1 holds an apostrophe, a character that needs care when a value reaches SQL text.
    cb.Campo1 = QStringLiteral("CAIXA D'AGUA");
    for (auto _ : state) {
        QString s;
        // A fresh parameter list on each pass, so parameters from earlier iterations do not
        // accumulate.
        TvxParams ps;
        sql.Update(cb, s, ps);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(UpdateComParametros);

static void InsertLista300Literal(benchmark::State& state)
{
    // One statement for all 300 entities is generated on each pass.
    TvxSQL<TCodigoBarra> sql(false);
    TObjectList<TCodigoBarra> lista;
    for (int i = 0; i < 300; ++i) {
        TCodigoBarra* cb = lista.Add();
        cb->Codcodigobarra = i;
        cb->Codigobarra = QString::number(7891234567000LL + i);
    }
    for (auto _ : state) {
        QString s;
        sql.InsertList(true, lista, s);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(InsertLista300Literal);

static void PoolAcerto(benchmark::State& state)
{
    const QByteArray host = qgetenv("TEST_PG_HOST");
    // Without a host the server is unreachable, so the benchmark is skipped.
    if (host.isEmpty()) {
        state.SkipWithError("TEST_PG_HOST not set");
        return;
    }
    db::ConnectionSettings cs;
    cs.host = QString::fromUtf8(host);
    cs.port = qEnvironmentVariableIntValue("TEST_PG_PORT");
    cs.user = qEnvironmentVariable("TEST_PG_USER");
    cs.password = qEnvironmentVariable("TEST_PG_PASSWORD");
    cs.database = QStringLiteral("postgres");
    db::Connection conn(cs);
    conn.open();
    TvxPoolQuery::RegistraDono(conn);
    const QString sql = QStringLiteral("SELECT CAST(:p_0 AS integer) + 1");
    // One obtain and release before the loop puts the prepared query in the pool, so the loop
    // measures only hits.
    TvxPoolQuery::LiberarQuery(TvxPoolQuery::ObterQuery(conn, sql));
    for (auto _ : state) {
        TvxQueryPreparada* q = TvxPoolQuery::ObterQuery(conn, sql);
        TvxPoolQuery::LiberarQuery(q);
    }
    // Releases the connection's pooled queries before conn is destroyed at the end of scope.
    TvxPoolQuery::LiberarConexao(conn);
}
BENCHMARK(PoolAcerto);

BENCHMARK_MAIN();
