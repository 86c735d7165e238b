// The product list on a large shop: opening it, locate-as-you-type, the description filter and sorting.
//
// Needs a demo shop database (demo/carregar --produtos 200000) on PostgreSQL, named by the environment:
//   BENCH_PG_HOST, BENCH_PG_PORT, BENCH_PG_USER, BENCH_PG_PASSWORD, BENCH_PG_DB
// (the TEST_PG_* variables of the test servers are used when BENCH_PG_* are not set).
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The product list: one row per barcode of every priced product, with promotion, supplier, group, brand
// and the shop's own data.
const char* const productList = R"(
WITH promo AS (
  SELECT DISTINCT ON (pp1.codproduto) pp1.codproduto, COALESCE(pp1.precoantigo, 0) AS precoantigo,
         COALESCE(pp1.precopromocao, 0) AS precopromocao, COALESCE(pp1.precoantigo, 0) > 0 AS promocao
  FROM promocaoproduto pp1 JOIN promocao p1 ON p1.codpromocao = pp1.codpromocao
  WHERE p1.status = TRUE AND p1.tipopromocao = 'Normal'
  ORDER BY pp1.codproduto),
em AS (SELECT nomefantasia, razaosocial, cnpjcpf, telefone FROM emitente LIMIT 1)
SELECT q.*, CASE WHEN q.precoantigo > 0 THEN COALESCE(q.precoantigo, 0) - COALESCE(q.preco, 0) ELSE 0 END AS economize
FROM (
  SELECT p.codproduto, p.descricao, p.proporcaocalculopreco, p.unidadeproporcional, p.unidademedida,
         CASE WHEN COALESCE(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN p.preco * cb.fatorbaixa ELSE p.preco END AS preco,
         p.precorevenda, p.quantidade, p.codfornecedor, f.razaossocialnome, f.cnpjcpf, p.codalternativoa, p.aplicacao,
         p.codgrupo, g.nomegrupo, m.marcadescricao, p.marcadoretiqueta, cb.codigobarra,
         CAST(CASE WHEN COALESCE(cb.codigobarra, '') <> '' AND cb.fatorbaixa > 1 THEN 'Preço Calculado'
                   ELSE 'Preço Normal' END AS varchar(20)) AS tipopreco,
         COALESCE(promo.promocao, false) AS promocao, COALESCE(promo.precoantigo, 0) AS precoantigo,
         COALESCE(promo.precopromocao, 0) AS precopromocao, COALESCE(p.validade, 0) AS validade,
         em.nomefantasia AS nomefantasiaemitente, em.razaosocial AS razaosocialemitente,
         em.cnpjcpf AS cnpjcpfemitente, em.telefone AS telefoneemitente,
         CAST(CASE WHEN COALESCE(cb.campo1, '') <> '' THEN p.descricao || ' - ' || cb.campo1 ELSE p.descricao END
              AS varchar(103)) AS descricaoalternativa,
         'Ingredientes ' || COALESCE(p.ingredientes, '') AS ingredientes,
         current_date + COALESCE(p.validade, 0) AS valido_ate
  FROM produto p
  LEFT JOIN codigobarra cb ON cb.codproduto = p.codproduto
  LEFT JOIN fornecedor f ON f.codfornecedor = p.codfornecedor
  LEFT JOIN grupo g ON g.codgrupo = p.codgrupo
  LEFT JOIN marca m ON m.codmarca = p.codmarca
  LEFT JOIN promo ON promo.codproduto = p.codproduto
  CROSS JOIN em
  WHERE p.preco > 0) q)";

// Reads name and, when it is unset or empty, reads the fallback variable instead. With
// BENCH_PG_HOST empty and TEST_PG_HOST=db1 the result is db1; with both unset it is an empty
// string.
QString env(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLocal8Bit(qgetenv(fallback)) : QString::fromLocal8Bit(v);
}

// Only the database has a fixed default, and it has no TEST_PG_* fallback. A port that is missing
// or not a number becomes 0 through toInt.
db::ConnectionSettings settings()
{
    db::ConnectionSettings s;
    s.host = env("BENCH_PG_HOST", "TEST_PG_HOST");
    s.port = env("BENCH_PG_PORT", "TEST_PG_PORT").toInt();
    s.user = env("BENCH_PG_USER", "TEST_PG_USER");
    s.password = env("BENCH_PG_PASSWORD", "TEST_PG_PASSWORD");
    s.database = qEnvironmentVariable("BENCH_PG_DB", QStringLiteral("etiqueta_bench_db"));
    return s;
}

// Returns the resident set size in kB from the VmRSS line of /proc/self/status. substr(6) drops
// 'VmRSS:', and stol skips the spaces and stops before ' kB', so 'VmRSS:   123456 kB' gives
// 123456. Returns 0 when the file cannot be read or has no such line.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// One connection for the whole run, opened on the first call. main makes that call before any
// benchmark, so a failure to open is reported there.
db::Connection& connection()
{
    static std::unique_ptr<db::Connection> c = [] {
        auto conn = std::make_unique<db::Connection>(settings());
        conn->open();
        return conn;
    }();
    return *c;
}

// One open product list shared by the per-key-press benchmarks.
db::Query& productQuery()
{
    // Opened once in CodProduto order. The benchmarks that filter or re-sort it undo that before
    // they finish, so each one sees the same rows in the same order. The filter options and cached
    // updates they switch on stay set.
    static std::unique_ptr<db::Query> q = [] {
        auto query = std::make_unique<db::Query>(&connection());
        query->setSql(QString::fromUtf8(productList));
        query->open();
        query->setIndexFieldNames(QStringLiteral("CodProduto"));
        return query;
    }();
    return *q;
}

void BM_OpenProductList(benchmark::State& state)
{
    db::Query q(&connection());
    q.setSql(QString::fromUtf8(productList));
    // The RSS before the loop is the base. list_MB is the largest growth over that base seen after
    // any open, which estimates the memory the open list takes.
    const long before = residentKb();
    long peak = 0;
    for (auto _ : state) {
        // Closed first so each pass reads the whole result again. The Query object itself is
        // reused across passes, unlike in BM_OpenProductListFirst.
        q.close();
        q.open();
        peak = std::max(peak, residentKb() - before);
    }
    state.counters["rows"] = q.recordCount();
    // kIsIterationInvariantRate multiplies by the iterations and divides by the time. For example,
    // 200,000 rows over 3 passes of 2 s each give 100,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(double(q.recordCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rss_MB"] = double(residentKb()) / 1024.0;
    state.counters["list_MB"] = double(peak) / 1024.0;
}
// Runs three fixed passes measured by wall clock, because most of the time is spent waiting on the
// server, which CPU time would not count.
BENCHMARK(BM_OpenProductList)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The first open of a new dataset (start-up to the main window): no earlier row count to size the columns.
void BM_OpenProductListFirst(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q(&connection());
        q.setSql(QString::fromUtf8(productList));
        q.open();
        state.counters["rows"] = q.recordCount();
    }
}
BENCHMARK(BM_OpenProductListFirst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The statement alone, rows read and dropped: what the server and the driver take.
void BM_ServerAndDriverOnly(benchmark::State& state)
{
    for (auto _ : state) {
        QSqlQuery q(connection().database());
        // Forward-only, so the driver need not keep rows already read. Every column value is
        // fetched so that each row is fully decoded.
        q.setForwardOnly(true);
        q.exec(QString::fromUtf8(productList));
        int n = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++n;
        }
        state.counters["rows"] = n;
    }
}
BENCHMARK(BM_ServerAndDriverOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();


// Locate-as-you-type: the 3-letter prefix of a description far down the list, case-insensitive.
void BM_LocateDescriptionPrefix(benchmark::State& state)
{
    db::Query& q = productQuery();
    // Moves to the last row in CodProduto order to take a description from far down the list. The
    // keys grow one letter at a time, as typing does: 'Feijao' gives 'f', 'fe' and 'fei', cycled
    // by k % 3.
    q.last();
    const QString prefix = q.fieldByName(QStringLiteral("descricao")).asString().left(3).toLower();
    const QStringList keys = {prefix.left(1), prefix.left(2), prefix};
    int k = 0;
    for (auto _ : state) {
        // Goes back to the first row before every search, so each pass starts from the same
        // position.
        q.first();
        benchmark::DoNotOptimize(q.locate(QStringLiteral("descricao"), keys[k++ % 3],
                                          db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey));
    }
}
BENCHMARK(BM_LocateDescriptionPrefix)->Unit(benchmark::kMillisecond);

// The worst key press: a prefix no description has, so every row is looked at.
void BM_LocateNoMatch(benchmark::State& state)
{
    db::Query& q = productQuery();
    const QStringList keys = {QStringLiteral("q"), QStringLiteral("qx"), QStringLiteral("qxz")};
    int k = 0;
    for (auto _ : state) {
        q.first();
        benchmark::DoNotOptimize(q.locate(QStringLiteral("descricao"), keys[k++ % 3],
                                          db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey));
    }
}
BENCHMARK(BM_LocateNoMatch)->Unit(benchmark::kMillisecond);

void BM_FilterDescriptionLike(benchmark::State& state)
{
    db::Query& q = productQuery();
    // Set once on the shared query and left on.
    q.setFilterOptions(db::FilterOption::CaseInsensitive);
    int shown = 0;
    for (auto _ : state) {
        // The filter is switched off before its text changes and switched on again to apply it,
        // after which recordCount counts only the rows shown. The last two steps leave the shared
        // query unfiltered for the benchmarks that follow.
        q.setFiltered(false);
        q.setFilter(QStringLiteral("descricao like '*arroz*'"));
        q.setFiltered(true);
        shown = q.recordCount();
        q.setFiltered(false);
        q.setFilter(QString());
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_FilterDescriptionLike)->Unit(benchmark::kMillisecond);

void BM_SortByDescription(benchmark::State& state)
{
    db::Query& q = productQuery();
    for (auto _ : state) {
        // Each pass times two re-sorts, by description and then back to CodProduto, so the shared
        // query ends in its opening order.
        q.setIndexFieldNames(QStringLiteral("descricao"));
        q.setIndexFieldNames(QStringLiteral("CodProduto"));
    }
}
BENCHMARK(BM_SortByDescription)->Unit(benchmark::kMillisecond);

// N edits posted with cached updates, one row after another (then reverted, untimed): each post must cost the
// same however many are pending, so 10,000 cost ten times 1,000.
void BM_PostCachedEdits(benchmark::State& state)
{
    db::Query& q = productQuery();
    // Cached updates stay on for the shared query after this benchmark. The field handle is taken
    // once and then set on each row after edit, as the cursor moves.
    q.setCachedUpdates(true);
    db::Field quantidade = q.fieldByName(QStringLiteral("quantidade"));
    // n is capped at the number of rows in the list: with 80,000 rows, Arg(100000) edits 80,000.
    const int n = std::min(int(state.range(0)), q.recordCount());
    for (auto _ : state) {
        q.first();
        for (int i = 0; i < n; ++i) {
            q.edit();
            // i + 0.5 gives each row a different value.
            quantidade.setValue(i + 0.5);
            q.post();
            q.next();
        }
        // Checking the pending count and discarding the edits are kept out of the timing. After
        // cancelUpdates, the next pass starts with no edits pending.
        state.PauseTiming();
        if (q.pendingCount() != n)
            state.SkipWithError("edições pendentes erradas");
        q.cancelUpdates();
        state.ResumeTiming();
    }
    // n / 1e6 as an inverted rate gives microseconds per edit. For example, 1,000 edits in 5 ms
    // per pass give 0.001 / 0.005 = 0.2 million edits per second, which inverts to 5.
    state.counters["us_por_edicao"] =
        benchmark::Counter(double(n) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PostCachedEdits)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// N posted edits of a table written back by applyUpdates in one transaction.
void BM_ApplyCachedEdits(benchmark::State& state)
{
    db::Connection& c = connection();
    const int n = int(state.range(0));
    // The table is recreated with n rows each time the benchmark runs, so every run starts from
    // the same data; it is dropped at the end.
    c.execute(QStringLiteral("DROP TABLE IF EXISTS bench_aplicar"));
    c.execute(QStringLiteral("CREATE TABLE bench_aplicar (cod integer PRIMARY KEY, valor numeric(12,2))"));
    c.execute(QStringLiteral("INSERT INTO bench_aplicar SELECT g, 0 FROM generate_series(1, %1) g").arg(n));
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT cod, valor FROM bench_aplicar ORDER BY cod"));
    q.setCachedUpdates(true);
    q.open();
    db::Field valor = q.fieldByName(QStringLiteral("valor"));
    // Each pass writes its own pass number, so every row gets a value that differs from the one
    // stored by the previous pass (pass 1 writes 1 over the inserted 0).
    int rodada = 0;
    for (auto _ : state) {
        ++rodada;
        for (q.first(); !q.eof(); q.next()) {
            q.edit();
            valor.setValue(rodada);
            q.post();
        }
        // The write-back of all n edits happens inside the timing.
        q.applyUpdates();
    }
    c.execute(QStringLiteral("DROP TABLE bench_aplicar"));
    state.counters["us_por_edicao"] =
        benchmark::Counter(double(n) / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyCachedEdits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Command-line flags are read before connecting. A db::Error from the first open ends the
    // program with its message and exit code 1 before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        connection();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "bench_db: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
