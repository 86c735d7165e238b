// The claim of the mobile queue on real connections: each request is taken by one station only, oldest first;
// a request whose print failed stays pending; a station that dies holding a claim leaves the request to the
// next station that asks. Two stations drain a thousand requests that a third connection keeps adding.
#include "shell/FilaEtiquetaMobile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shell/AtualizacaoBanco.h"
#include "tests/shell/BancoTeste.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString marcaSql =
    QStringLiteral("update imprimiretiquetamobile set impresso = TRUE where codimpetiqueta = :codimpetiqueta");

// One station: its own connection and the two statements of the queue.
struct Estacao {
    explicit Estacao(const db::ConnectionSettings& s) : conexao(s), verifica(&conexao), marca(&conexao)
    {
        conexao.open();
        marca.setSql(marcaSql);
    }
    db::Connection conexao;
    db::Query verifica;
    db::Query marca;
};

class FilaEtiquetaMobileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres,
                                                               QStringLiteral("shell_fila_mobile"));
        bancoteste::carregarEsquemaLoja(*banco);
        conexao = bancoteste::conectar(*banco);
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        ASSERT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
    }

    qint64 pedir(qint64 codproduto, const QVariant& destino = {}, int qtdimp = 1, const QString& botao = "BitBtn2")
    {
        return conexao
            ->selectValue(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao, "
                                         "coddestinoetiqueta) values (:p, :q, :b, :d) returning codimpetiqueta"),
                          {{"p", codproduto}, {"q", qtdimp}, {"b", botao}, {"d", destino}})
            .toLongLong();
    }
    int pendentes()
    {
        return conexao->selectValue(QStringLiteral("select count(*) from imprimiretiquetamobile where not impresso"))
            .toInt();
    }

    std::unique_ptr<testsupport::ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
};

TEST_F(FilaEtiquetaMobileTest, OldestPendingRequestOfTheDestinationIsClaimedMarkedOrGivenBack)
{
    const qint64 semDestino1 = pedir(101);
    const qint64 doDestino2 = pedir(102, 2, 3, QStringLiteral("Oferta"));
    const qint64 semDestino2 = pedir(103);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set fundopreto = true where codimpetiqueta = :c"),
                     {{"c", doDestino2}});
    Estacao a(bancoteste::configuracoes(*banco));
    FilaEtiquetaMobile fila(a.conexao, a.verifica, a.marca);

    // Destination 2 sees only its own request, with everything the print needs.
    std::optional<PedidoEtiquetaMobile> p = fila.reservar(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, doDestino2);
    EXPECT_EQ(p->codproduto, 102);
    EXPECT_EQ(p->qtdimp, 3);
    EXPECT_EQ(p->nomebotao, QStringLiteral("Oferta"));
    EXPECT_TRUE(p->fundopreto);
    // The print reads the copies in the claim's query.
    EXPECT_EQ(a.verifica.fieldByName(QStringLiteral("qtdimp")).asInteger(), 3);
    fila.concluir();
    EXPECT_FALSE(fila.reservar(2));
    EXPECT_FALSE(fila.reservar(7));

    // No destination: the oldest first; a print that failed gives its request back.
    p = fila.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, semDestino1);
    EXPECT_FALSE(p->fundopreto);
    fila.desistir();
    EXPECT_EQ(pendentes(), 2);
    p = fila.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, semDestino1);
    fila.concluir();
    p = fila.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, semDestino2);
    fila.concluir();
    EXPECT_FALSE(fila.reservar(std::nullopt));
    EXPECT_EQ(pendentes(), 0);
    EXPECT_FALSE(a.conexao.inTransaction());
}

TEST_F(FilaEtiquetaMobileTest, AStationKilledHoldingAClaimLeavesTheRequestToTheOther)
{
    const qint64 primeiro = pedir(101);
    const qint64 segundo = pedir(102);
    Estacao a(bancoteste::configuracoes(*banco));
    Estacao b(bancoteste::configuracoes(*banco));
    auto filaA = std::make_unique<FilaEtiquetaMobile>(a.conexao, a.verifica, a.marca);
    FilaEtiquetaMobile filaB(b.conexao, b.verifica, b.marca);

    ASSERT_EQ(filaA->reservar(std::nullopt)->codimpetiqueta, primeiro);
    // B does not wait for A's row: it takes the next one.
    std::optional<PedidoEtiquetaMobile> p = filaB.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, segundo);
    filaB.concluir();
    EXPECT_FALSE(filaB.reservar(std::nullopt));

    // A dies while printing: its server session ends and it never gets to the mark.
    conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", a.conexao.serverProcessId()}});
    filaA.reset(); // gives up quietly

    p = filaB.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, primeiro);
    filaB.concluir();
    EXPECT_EQ(pendentes(), 0);
}

// The session ends after the job went out: the mark reaches the table on a fresh connection, so the request
// is not printed again, here or at another station, and the station's own connection serves the next claim.
TEST_F(FilaEtiquetaMobileTest, AMarkLostWithTheClaimsSessionIsWrittenOnAFreshConnection)
{
    const qint64 primeiro = pedir(101);
    const qint64 segundo = pedir(102);
    Estacao a(bancoteste::configuracoes(*banco));
    Estacao b(bancoteste::configuracoes(*banco));
    FilaEtiquetaMobile filaA(a.conexao, a.verifica, a.marca);
    FilaEtiquetaMobile filaB(b.conexao, b.verifica, b.marca);
    ASSERT_EQ(filaA.reservar(std::nullopt)->codimpetiqueta, primeiro);
    const qint64 pid = a.conexao.serverProcessId();
    conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", pid}});
    // Gone before the mark is tried.
    QElapsedTimer relogio;
    relogio.start();
    while (conexao->selectValue(QStringLiteral("select count(*) from pg_stat_activity where pid = :p"), {{"p", pid}})
                   .toInt() > 0 &&
           relogio.elapsed() < 30000)
        QThread::msleep(10);

    filaA.concluir();
    EXPECT_FALSE(filaA.reservado());
    EXPECT_TRUE(conexao
                    ->selectValue(QStringLiteral("select impresso from imprimiretiquetamobile "
                                                 "where codimpetiqueta = :c"),
                                  {{"c", primeiro}})
                    .toBool());
    std::optional<PedidoEtiquetaMobile> p = filaB.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, segundo);
    filaB.desistir();
    p = filaA.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, segundo);
    EXPECT_NE(a.conexao.serverProcessId(), pid);
    filaA.concluir();
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(FilaEtiquetaMobileTest, TwoStationsDrainAThousandRequestsAddedMeanwhileEachPrintedOnceOldestFirst)
{
    constexpr int total = 1000;
    const db::ConnectionSettings s = bancoteste::configuracoes(*banco);
    std::atomic<bool> todosPedidos{false};
    std::atomic<bool> falhou{false};
    std::mutex trava;
    std::map<qint64, int> impressoes; // request -> times printed
    std::vector<qint64> porEstacao[2];

    std::thread outroPrograma([&] {
        try {
            db::Connection c(s);
            c.open();
            for (int i = 0; i < total; ++i)
                c.execute(QStringLiteral("insert into imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                         "values (:p, 1, 'BitBtn2')"),
                          {{"p", 100 + i % 7}});
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            falhou = true;
        }
        todosPedidos = true;
    });
    auto estacao = [&](int n) {
        try {
            Estacao e(s);
            FilaEtiquetaMobile fila(e.conexao, e.verifica, e.marca);
            for (;;) {
                const bool fim = todosPedidos; // read before asking, so nothing added later is missed
                const std::optional<PedidoEtiquetaMobile> p = fila.reservar(std::nullopt);
                if (!p) {
                    if (fim || falhou)
                        break;
                    QThread::usleep(200);
                    continue;
                }
                {
                    std::lock_guard<std::mutex> g(trava);
                    ++impressoes[p->codimpetiqueta];
                    porEstacao[n].push_back(p->codimpetiqueta);
                }
                fila.concluir();
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "station " << n << ": " << e.what();
            falhou = true;
        }
    };
    std::thread estacao0(estacao, 0);
    std::thread estacao1(estacao, 1);
    outroPrograma.join();
    estacao0.join();
    estacao1.join();

    ASSERT_FALSE(falhou);
    EXPECT_EQ(impressoes.size(), size_t(total));
    for (const auto& [pedido, vezes] : impressoes)
        EXPECT_EQ(vezes, 1) << "request " << pedido;
    for (const std::vector<qint64>& ordem : porEstacao)
        EXPECT_TRUE(std::is_sorted(ordem.begin(), ordem.end()));
    EXPECT_FALSE(porEstacao[0].empty());
    EXPECT_FALSE(porEstacao[1].empty());
    EXPECT_EQ(pendentes(), 0);
}

} // namespace
