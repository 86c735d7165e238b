// The query pool under threads: reuse on one thread, isolation between threads (each on its own connection
// clone), the limit of 128 idle queries per thread, and the clean-up when a thread ends.
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "platform/db/Error.h"
#include "tests/support/Servers.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

class PoolQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres,
                                                               QStringLiteral("ormpool"));
        db::ConnectionSettings cs;
        cs.host = banco->server().host;
        cs.port = banco->server().port;
        cs.user = banco->server().user;
        cs.password = banco->server().password;
        cs.database = banco->name();
        conn = std::make_unique<db::Connection>(cs);
        conn->open();
        TvxPoolQuery::RegistraDono(*conn);
    }
    void TearDown() override
    {
        if (conn)
            TvxPoolQuery::LiberarConexao(*conn);
        conn.reset();
    }

    qint64 um(TvxQueryPreparada* q, qint64 v)
    {
        QSqlQuery& r = q->Executa({TvxParam{QStringLiteral("p_0"), db::FieldType::LargeInt, Variant(v)}});
        return r.next() ? r.value(0).toLongLong() : -1;
    }

    std::unique_ptr<testsupport::ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conn;
};

const QString kSoma = QStringLiteral("SELECT CAST(:p_0 AS bigint) + 1");

} // namespace

TEST_F(PoolQuery, ReuseOnOneThreadAndPrivateQueries)
{
    const int antes = TvxPoolQuery::Entradas();
    TvxQueryPreparada* a = TvxPoolQuery::ObterQuery(*conn, kSoma);
    TvxQueryPreparada* b = TvxPoolQuery::ObterQuery(*conn, kSoma);
    EXPECT_NE(a, b);
    EXPECT_EQ(&a->Conexao(), conn.get()); // the owning thread works on the connection itself
    EXPECT_EQ(um(a, 1), 2);
    EXPECT_EQ(um(b, 41), 42);
    TvxPoolQuery::LiberarQuery(b);
    EXPECT_EQ(TvxPoolQuery::ObterQuery(*conn, kSoma), b);
    TvxPoolQuery::LiberarQuery(a);
    TvxPoolQuery::LiberarQuery(b);
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 2);

    TvxQueryPreparada* p = TvxPoolQuery::ObterQuery(*conn, kSoma, true);
    EXPECT_EQ(um(p, 5), 6);
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 2);
    TvxPoolQuery::LiberarQuery(p); // freed, not pooled
    TvxPoolQuery::LiberarQuery(nullptr);
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 2);

    // A statement the server refuses fails with its message and leaves the pool as it was.
    EXPECT_THROW(TvxPoolQuery::ObterQuery(*conn, "SELECT * FROM tabela_que_nao_existe"), db::Error);
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 2);
    TvxPoolQuery::LiberarConexao(*conn);
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes);
}

TEST_F(PoolQuery, EvictsTheOldestIdleQueryPastTheLimit)
{
    auto texto = [](int i) { return QStringLiteral("SELECT %1 AS n").arg(i); };
    for (int i = 1; i <= 129; ++i)
        TvxPoolQuery::LiberarQuery(TvxPoolQuery::ObterQuery(*conn, texto(i)));
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), 128);
    // The oldest one (1) went: asking for it again makes a new entry and drops the next oldest (2).
    TvxQueryPreparada* q2 = TvxPoolQuery::ObterQuery(*conn, texto(3));
    TvxPoolQuery::LiberarQuery(q2);
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), 128);

    // While all are held, none is freed.
    std::vector<TvxQueryPreparada*> presas;
    for (int i = 200; i < 330; ++i)
        presas.push_back(TvxPoolQuery::ObterQuery(*conn, texto(i)));
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), 130);
    for (auto* q : presas)
        TvxPoolQuery::LiberarQuery(q);
    TvxPoolQuery::LiberarQuery(TvxPoolQuery::ObterQuery(*conn, texto(400)));
    EXPECT_EQ(TvxPoolQuery::EntradasDaThread(), 128);
}

TEST_F(PoolQuery, FourThreadsEachOnItsOwnCloneAndCleanedWhenTheyEnd)
{
    const int antes = TvxPoolQuery::Entradas();
    const qint64 pidPrincipal = conn->serverProcessId();
    TvxQueryPreparada* principal = TvxPoolQuery::ObterQuery(*conn, kSoma);
    TvxPoolQuery::LiberarQuery(principal);

    std::atomic<int> erros{0};
    std::atomic<int> prontas{0};
    std::atomic<bool> terminar{false};
    std::vector<qint64> pids(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < 40; ++i) {
                    TvxQueryDoPool q(*conn, kSoma);
                    if (q.get() == principal || &q->Conexao() == conn.get())
                        ++erros; // another thread's query, or the main thread's connection
                    if (um(q.get(), t * 1000 + i) != t * 1000 + i + 1)
                        ++erros;
                }
                {
                    TvxQueryDoPool q(*conn, QStringLiteral("SELECT pg_backend_pid()"));
                    QSqlQuery& r = q->Executa();
                    pids[size_t(t)] = r.next() ? r.value(0).toLongLong() : 0;
                }
                if (TvxPoolQuery::EntradasDaThread() != 2)
                    ++erros; // the loop reused one entry
            } catch (...) {
                ++erros;
            }
            ++prontas;
            while (!terminar)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    }
    QElapsedTimer espera;
    espera.start();
    while (prontas < 4 && espera.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 1 + 4 * 2);
    EXPECT_EQ(TvxPoolQuery::ClonesAbertos(), 4);
    terminar = true;
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(erros, 0);
    for (qint64 pid : pids) {
        EXPECT_NE(pid, 0);
        EXPECT_NE(pid, pidPrincipal);
    }
    EXPECT_EQ(std::set<qint64>(pids.begin(), pids.end()).size(), 4u);
    // Their queries and clones went with them; the main thread's entry stays.
    EXPECT_EQ(TvxPoolQuery::Entradas(), antes + 1);
    EXPECT_EQ(TvxPoolQuery::ClonesAbertos(), 0);
    // The server sees the clones' sessions end (it notices a closed socket after a moment).
    int sessoes = 0;
    espera.restart();
    for (;;) {
        sessoes = conn->selectValue("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()").toInt();
        if (sessoes == 1 || espera.elapsed() > 30000)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(sessoes, 1);
    EXPECT_EQ(TvxPoolQuery::ObterQuery(*conn, kSoma), principal);
    TvxPoolQuery::LiberarQuery(principal);
}
