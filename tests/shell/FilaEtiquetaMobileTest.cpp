// The claim of the mobile queue on real connections, kept in the request's own row: each request is taken by
// one station only, oldest first; a claim is committed before the print and replaced by the mark; a station
// settles the claims it left, and the claims of a station that is gone are settled after the stated time.
// Two stations drain a thousand requests that a third connection keeps adding.
#include "controls/FuncoesUteis.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/ReportError.h"
#include "shell/AtualizacaoBanco.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Sockets.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One station (one running program): its own connection, the two statements of the queue and what it keeps
// between ticks. Stations on one machine share `maquina`.
struct Estacao {
    Estacao(const db::ConnectionSettings& s, const QString& maquina) : conexao(s), verifica(&conexao), marca(&conexao)
    {
        conexao.open();
        estado.maquina = maquina;
        fila.emplace(conexao, verifica, marca, estado);
    }
    db::Connection conexao;
    db::Query verifica;
    db::Query marca;
    EstacaoFilaMobile estado;
    std::optional<FilaEtiquetaMobile> fila;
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
        ASSERT_TRUE(pastaLog.isValid());
        DefinirPastaLogErro(pastaLog.path());
    }
    void TearDown() override
    {
        DefinirAntesDaMarcaMobile({});
        DefinirPastaLogErro(QString());
        if (banco)
            aceitarConexoes(true);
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
    QVariant coluna(qint64 pedido, const char* nome)
    {
        return conexao->selectValue(
            QStringLiteral("select %1 from imprimiretiquetamobile where codimpetiqueta = :c").arg(QLatin1String(nome)),
            {{"c", pedido}});
    }
    std::unique_ptr<Estacao> estacao(const QString& maquina = QStringLiteral("caixa"))
    {
        return std::make_unique<Estacao>(bancoteste::configuracoes(*banco), maquina);
    }
    // A station that dies: its session ends and the program never gets to anything after.
    void matar(std::unique_ptr<Estacao>& e)
    {
        cairConexao(*e);
        e->fila.reset();
        e.reset();
    }
    void aceitarConexoes(bool aceita)
    {
        db::ConnectionSettings s = bancoteste::configuracoes(*banco);
        s.database = QStringLiteral("postgres");
        db::Connection c(s);
        c.open();
        c.execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(banco->name(), aceita ? QStringLiteral("true") : QStringLiteral("false")));
    }
    QString logDeErros()
    {
        QFile arquivo(CaminhoLogErro());
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    // Ends a station's session while its program runs on (a server restart, a network drop).
    void cairConexao(Estacao& e)
    {
        const qint64 pid = e.conexao.serverProcessId();
        conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", pid}});
        QElapsedTimer relogio;
        relogio.start();
        while (conexao->selectValue(QStringLiteral("select count(*) from pg_stat_activity where pid = :p"), {{"p", pid}})
                       .toInt() > 0 &&
               relogio.elapsed() < 30000)
            QThread::msleep(10);
    }
    // A request's print as the window's buttons make it: one job handed to the print sink, where the queue
    // checks its claim; the recorder below takes it in place of the printer.
    static std::optional<QString> umTrabalho()
    {
        report::PrintJob job;
        job.layoutName = QStringLiteral("frxTeste");
        job.options = {QStringLiteral("Termica"), 1, false};
        job.report = std::make_shared<report::PreparedReport>();
        report::jobRecorder()->deliver(job);
        return std::nullopt;
    }

    std::unique_ptr<testsupport::ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
    QTemporaryDir pastaLog;
    report::RecordingSink gravador;
    report::ScopedJobRecorder gravando{&gravador};
};

TEST_F(FilaEtiquetaMobileTest, OldestPendingRequestOfTheDestinationIsClaimedMarkedOrGivenBack)
{
    const qint64 semDestino1 = pedir(101);
    const qint64 doDestino2 = pedir(102, 2, 3, QStringLiteral("Oferta"));
    const qint64 semDestino2 = pedir(103);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set fundopreto = true where codimpetiqueta = :c"),
                     {{"c", doDestino2}});
    auto a = estacao();
    FilaEtiquetaMobile& fila = *a->fila;

    // Destination 2 sees only its own request, with everything the print needs.
    std::optional<PedidoEtiquetaMobile> p = fila.reservar(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, doDestino2);
    EXPECT_EQ(p->codproduto, 102);
    EXPECT_EQ(p->qtdimp, 3);
    EXPECT_EQ(p->nomebotao, QStringLiteral("Oferta"));
    EXPECT_TRUE(p->fundopreto);
    // The print reads the copies in the claim's query; the claim is in the table before anything prints.
    EXPECT_EQ(a->verifica.fieldByName(QStringLiteral("qtdimp")).asInteger(), 3);
    EXPECT_EQ(coluna(doDestino2, "reservaestacao").toString(), QStringLiteral("caixa#1"));
    EXPECT_FALSE(coluna(doDestino2, "reservadoem").isNull());
    EXPECT_FALSE(a->conexao.inTransaction());
    fila.anotarTrabalhos({{QStringLiteral("Termica"), 41, 3}});
    EXPECT_EQ(coluna(doDestino2, "reservatrabalhos").toString(), QStringLiteral("Termica#41"));
    fila.concluir();
    // The mark replaces the claim.
    EXPECT_TRUE(coluna(doDestino2, "impresso").toBool());
    EXPECT_TRUE(coluna(doDestino2, "reservaestacao").isNull());
    EXPECT_TRUE(coluna(doDestino2, "reservatrabalhos").isNull());
    EXPECT_FALSE(fila.reservar(2));
    EXPECT_FALSE(fila.reservar(7));

    // No destination: the oldest first; a print that failed gives its request back.
    p = fila.reservar(std::nullopt);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codimpetiqueta, semDestino1);
    EXPECT_FALSE(p->fundopreto);
    fila.desistir();
    EXPECT_TRUE(coluna(semDestino1, "reservaestacao").isNull());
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
}

// Station A dies in the middle of two prints: one whose jobs the print server had accepted (and A had written
// down), one it had only claimed. B never takes a claimed request; once A's claims are older than the stated
// time and no session holds A's name, B marks the first without printing it and prints the second: each
// request comes out once. A station that is still there keeps its claim however old.
TEST_F(FilaEtiquetaMobileTest, AStationKilledMidPrintLeavesEachRequestToBePrintedOnce)
{
    const qint64 impressoPorA = pedir(101);
    const qint64 reservadoPorA = pedir(102);
    const qint64 terceiro = pedir(103);
    std::map<qint64, int> impressoes;
    auto a = estacao(QStringLiteral("caixa"));
    auto b = estacao(QStringLiteral("balcao"));

    // A's first request: the print server accepted its job, and A wrote it down; then A dies before the mark.
    ASSERT_EQ(a->fila->reservar(std::nullopt)->codimpetiqueta, impressoPorA);
    ++impressoes[impressoPorA];
    a->fila->anotarTrabalhos({{QStringLiteral("Termica"), 8, 1}});
    // A second instance on A's machine claims the next one and dies before anything went out.
    auto a2 = estacao(QStringLiteral("caixa"));
    ASSERT_EQ(a2->fila->reservar(std::nullopt)->codimpetiqueta, reservadoPorA);
    EXPECT_EQ(a2->fila->estacao(), QStringLiteral("caixa#2"));
    matar(a);
    matar(a2);

    auto drenar = [&](Estacao& e) {
        while (const std::optional<PedidoEtiquetaMobile> p = e.fila->reservar(std::nullopt)) {
            ++impressoes[p->codimpetiqueta];
            e.fila->anotarTrabalhos({});
            e.fila->concluir();
        }
    };
    // Fresh claims: nobody touches them.
    b->fila->acertar();
    drenar(*b);
    EXPECT_EQ(impressoes[terceiro], 1);
    EXPECT_EQ(impressoes.count(reservadoPorA), 0u);
    EXPECT_EQ(pendentes(), 2);

    // Past the time: settled, and said in the log.
    b->fila->acertar(std::chrono::seconds(0));
    drenar(*b);
    EXPECT_EQ(pendentes(), 0);
    for (const auto& [pedido, vezes] : impressoes)
        EXPECT_EQ(vezes, 1) << "request " << pedido;
    const QString log = logDeErros();
    EXPECT_TRUE(log.contains(QStringLiteral("pedido %1: reservado por caixa#1 em ").arg(impressoPorA)) &&
                log.contains(QStringLiteral("trabalhos Termica#8 aceitos pelo servidor de impressão: marcado impresso")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral("pedido %1: reservado por caixa#2 em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d, liberado")
            .arg(reservadoPorA))))
        << log.toStdString();

    // A station still there keeps its claim, however long its user takes over a dialog.
    const qint64 quarto = pedir(104);
    auto c = estacao(QStringLiteral("deposito"));
    ASSERT_EQ(c->fila->reservar(std::nullopt)->codimpetiqueta, quarto);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservadoem = reservadoem - interval '1 day'"));
    b->fila->acertar(std::chrono::seconds(0));
    EXPECT_EQ(coluna(quarto, "reservaestacao").toString(), QStringLiteral("deposito#1"));
    EXPECT_FALSE(b->fila->reservar(std::nullopt));
}

// The claim's session ends after the job went out and the server then refuses every connection: the mark
// fails, the station remembers the request, and once the server is back its next settling marks it without
// printing it again. Had the database been restored meanwhile, with the number given to a new request, the
// new request is not taken for the old one: it prints.
TEST_F(FilaEtiquetaMobileTest, AMarkNoConnectionTookIsWrittenLaterOnlyOnTheSameClaim)
{
    for (const bool restaurado : {false, true}) {
        SCOPED_TRACE(restaurado ? "restaurado" : "mesmo banco");
        conexao->execute(QStringLiteral("delete from imprimiretiquetamobile"));
        conexao->execute(QStringLiteral("select setval(pg_get_serial_sequence('imprimiretiquetamobile', "
                                        "'codimpetiqueta'), 1, false)"));
        const qint64 pedido = pedir(101);
        auto a = estacao();
        ASSERT_EQ(a->fila->reservar(std::nullopt)->codimpetiqueta, pedido);
        const qint64 pid = a->conexao.serverProcessId();
        DefinirAntesDaMarcaMobile([&](qint64) {
            aceitarConexoes(false);
            conexao->execute(QStringLiteral("select pg_terminate_backend(:pid)"), {{"pid", pid}});
        });
        a->fila->anotarTrabalhos({{QStringLiteral("Termica"), 9, 1}});
        DefinirAntesDaMarcaMobile({});
        EXPECT_ANY_THROW(a->fila->concluir());
        EXPECT_FALSE(coluna(pedido, "impresso").toBool());
        EXPECT_THROW(a->fila->acertar(), std::exception); // still away

        if (restaurado) {
            // A backup from before the request, then the phone asks again and gets the same number.
            conexao->execute(QStringLiteral("delete from imprimiretiquetamobile"));
            conexao->execute(QStringLiteral("select setval(pg_get_serial_sequence('imprimiretiquetamobile', "
                                            "'codimpetiqueta'), 1, false)"));
            ASSERT_EQ(pedir(205), pedido);
        }
        aceitarConexoes(true);
        a->fila->acertar();
        if (!restaurado) {
            EXPECT_TRUE(coluna(pedido, "impresso").toBool());
            EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull());
            EXPECT_FALSE(a->fila->reservar(std::nullopt));
            EXPECT_TRUE(logDeErros().contains(QStringLiteral("Pedido %1 do produto 101, quantidade 1, botão "
                                                             "\"BitBtn2\", já impresso antes: marcado agora")
                                                  .arg(pedido)));
        } else {
            EXPECT_FALSE(coluna(pedido, "impresso").toBool());
            const std::optional<PedidoEtiquetaMobile> p = a->fila->reservar(std::nullopt);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->codimpetiqueta, pedido);
            EXPECT_EQ(p->codproduto, 205);
            a->fila->concluir();
        }
        EXPECT_EQ(pendentes(), 0);
    }
}

// Two instances of the program on one machine get a name each; one that dies and starts again gets its old
// name back with the claim it left, and gives it back: nothing is lost, nothing printed twice.
TEST_F(FilaEtiquetaMobileTest, TwoInstancesOnOneMachineKeepApartAndAnInstanceStartedAgainSettlesItsOwn)
{
    const qint64 primeiro = pedir(101);
    const qint64 segundo = pedir(102);
    auto um = estacao();
    auto dois = estacao();
    ASSERT_EQ(um->fila->reservar(std::nullopt)->codimpetiqueta, primeiro);
    ASSERT_EQ(dois->fila->reservar(std::nullopt)->codimpetiqueta, segundo);
    EXPECT_EQ(um->fila->estacao(), QStringLiteral("caixa#1"));
    EXPECT_EQ(dois->fila->estacao(), QStringLiteral("caixa#2"));
    // The other instance's claim is not its own: settling leaves it.
    dois->fila->acertar();
    EXPECT_EQ(coluna(primeiro, "reservaestacao").toString(), QStringLiteral("caixa#1"));
    matar(um);
    dois->fila->acertar();
    EXPECT_EQ(coluna(primeiro, "reservaestacao").toString(), QStringLiteral("caixa#1"));

    auto denovo = estacao();
    denovo->fila->acertar();
    EXPECT_EQ(denovo->fila->estacao(), QStringLiteral("caixa#1"));
    EXPECT_TRUE(coluna(primeiro, "reservaestacao").isNull());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("pedido %1: reservado por caixa#1 em ").arg(primeiro)));
    ASSERT_EQ(denovo->fila->reservar(std::nullopt)->codimpetiqueta, primeiro);
    denovo->fila->concluir();
    dois->fila->concluir();
    EXPECT_EQ(pendentes(), 0);
}

// The claim columns were put off at start-up (another session held the table): the queue says why, in the log
// once, takes nothing and waits; it adds them itself once the table is free, and the request prints.
TEST_F(FilaEtiquetaMobileTest, WithoutTheClaimColumnsTheQueueWaitsAndAddsThemOnceTheTableIsFree)
{
    pedir(101);
    conexao->execute(QStringLiteral("alter table imprimiretiquetamobile drop column reservachave"));
    auto a = estacao();
    {
        db::Connection outroPrograma(bancoteste::configuracoes(*banco));
        outroPrograma.open();
        db::Transaction t(outroPrograma);
        outroPrograma.execute(QStringLiteral("select count(*) from imprimiretiquetamobile"));
        for (int tick = 0; tick < 2; ++tick) {
            try {
                a->fila->acertar();
                ADD_FAILURE() << "no error";
            } catch (const FilaMobileAguarda& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("não tem as colunas reservaestacao"))) << e.what();
            }
        }
        EXPECT_EQ(logDeErros().count(QStringLiteral("não tem as colunas reservaestacao")), 1);
        EXPECT_EQ(pendentes(), 1);
    }
    auto b = estacao(QStringLiteral("balcao"));
    b->fila->acertar();
    ASSERT_TRUE(b->fila->reservar(std::nullopt));
    b->fila->concluir();
    EXPECT_EQ(pendentes(), 0);
}

// Claim times are the server's instants: a station whose session speaks another time zone does not take a
// claim a few seconds old for one hours old, and the log tells the claim's time on this station's clock.
TEST_F(FilaEtiquetaMobileTest, StationsInDifferentTimeZonesAgreeOnAClaimsAge)
{
    const qint64 pedido = pedir(101);
    auto a = estacao(QStringLiteral("caixa"));
    a->conexao.execute(QStringLiteral("set time zone 'America/Sao_Paulo'"));
    ASSERT_EQ(a->fila->reservar(std::nullopt)->codimpetiqueta, pedido);
    matar(a); // gone: only the claim's age can free it
    for (const char* fuso : {"Asia/Tokyo", "Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(fuso);
        auto b = estacao(QStringLiteral("balcao"));
        b->conexao.execute(QStringLiteral("set time zone '%1'").arg(QLatin1String(fuso)));
        b->fila->acertar();
        EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), QStringLiteral("caixa#1"));
        EXPECT_FALSE(b->fila->reservar(std::nullopt));
    }
    auto b = estacao(QStringLiteral("balcao"));
    b->conexao.execute(QStringLiteral("set time zone 'Asia/Tokyo'"));
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    b->fila->acertar(std::chrono::seconds(0));
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull());
    const QRegularExpressionMatch hora =
        QRegularExpression(QStringLiteral("pedido %1: reservado por caixa#1 em (\\S+ \\S+), liberado").arg(pedido))
            .match(logDeErros());
    ASSERT_TRUE(hora.hasMatch()) << logDeErros().toStdString();
    const QDateTime dita = QDateTime::fromString(hora.captured(1), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    EXPECT_LE(std::abs(dita.secsTo(antes)), 120) << hora.captured(1).toStdString();
}

// A's session ends while its user answers a question about the request. The claim is given back (by another
// station once its stated time has passed, or by a new instance that took A's free name) and printed there;
// when A's user answers, A's check before the job finds the claim no longer its own: A prints nothing and the
// log says why.
TEST_F(FilaEtiquetaMobileTest, AStationWhoseConnectionEndedPrintsNothingOnceItsClaimWasTakenFromIt)
{
    for (const bool novaInstancia : {false, true}) {
        SCOPED_TRACE(novaInstancia ? "nova instância com o nome livre" : "outra estação, prazo vencido");
        gravador.clear();
        const qint64 pedido = pedir(101);
        auto a = estacao(QStringLiteral("caixa"));
        ASSERT_EQ(a->fila->reservar(std::nullopt)->codimpetiqueta, pedido);
        cairConexao(*a);
        auto outra = estacao(novaInstancia ? QStringLiteral("caixa") : QStringLiteral("balcao"));
        outra->fila->acertar(novaInstancia ? PrazoReservaMobile : std::chrono::seconds(0));
        ASSERT_EQ(outra->fila->reservar(std::nullopt)->codimpetiqueta, pedido);
        EXPECT_EQ(outra->fila->imprimirReservado(umTrabalho), DesfechoPedidoMobile::Impresso);
        EXPECT_TRUE(coluna(pedido, "impresso").toBool());

        EXPECT_EQ(a->fila->imprimirReservado(umTrabalho), DesfechoPedidoMobile::Perdido);
        EXPECT_EQ(gravador.jobs().size(), 1u);
        EXPECT_FALSE(a->fila->reservado());
        EXPECT_TRUE(logDeErros().contains(
            QStringLiteral("Pedido %1 do produto 101, quantidade 1, botão \"BitBtn2\": o pedido não tem mais a "
                           "reserva desta estação")
                .arg(pedido)))
            << logDeErros().toStdString();
        EXPECT_TRUE(logDeErros().contains(QStringLiteral("nada foi impresso por esta estação")));
        // A goes on with its queue under the name it holds now.
        EXPECT_FALSE(a->fila->reservar(std::nullopt));
        EXPECT_EQ(a->fila->estacao(), novaInstancia ? QStringLiteral("caixa#2") : QStringLiteral("caixa#1"));
    }
}

// A label that cannot print as it stands (bars of one dot, a label the printer cannot hold, a fault nobody is
// there to accept) is marked with its reason in the log, and the queue goes on: the next request prints.
TEST_F(FilaEtiquetaMobileTest, ARequestRefusedForGoodIsMarkedWithItsReasonAndTheNextOnePrints)
{
    report::setDefaultPrintQuestion([](const QString&) { return true; }); // the window's user would say yes
    const qint64 barras = pedir(101);
    const qint64 pergunta = pedir(102);
    const qint64 seguinte = pedir(103);
    auto a = estacao();
    const std::function<std::optional<QString>()> recusas[] = {
        [] () -> std::optional<QString> { throw report::RefusedLabel(QStringLiteral("barras de 1 ponto")); },
        [] () -> std::optional<QString> {
            if (!report::askToPrint(QStringLiteral("A borda corta o texto. Imprimir assim?")))
                throw report::RefusedLabel(QStringLiteral("a borda corta o texto"));
            return umTrabalho();
        },
    };
    for (const auto& imprimir : recusas) {
        ASSERT_TRUE(a->fila->reservar(std::nullopt));
        EXPECT_EQ(a->fila->imprimirReservado(imprimir), DesfechoPedidoMobile::Recusado);
    }
    ASSERT_EQ(a->fila->reservar(std::nullopt)->codimpetiqueta, seguinte);
    EXPECT_EQ(a->fila->imprimirReservado(umTrabalho), DesfechoPedidoMobile::Impresso);
    report::setDefaultPrintQuestion({});
    EXPECT_EQ(gravador.jobs().size(), 1u);
    EXPECT_EQ(pendentes(), 0);
    const QString log = logDeErros();
    EXPECT_TRUE(log.contains(QStringLiteral("Pedido %1 do produto 101, quantidade 1, botão \"BitBtn2\", não impresso: "
                                            "barras de 1 ponto")
                                 .arg(barras)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Pedido %1 do produto 102, quantidade 1, botão \"BitBtn2\", não impresso: "
                                            "a borda corta o texto")
                                 .arg(pergunta)))
        << log.toStdString();
}

TEST_F(FilaEtiquetaMobileTest, TwoInstancesDrainAThousandRequestsAddedMeanwhileEachPrintedOnceOldestFirst)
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
            // Two instances on one machine.
            Estacao e(s, QStringLiteral("caixa"));
            FilaEtiquetaMobile& fila = *e.fila;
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

// The system has no thread to give the first time a question to a print server would start one: the question
// waits, and the next settling starts it. That server (a port where nothing listens) does not answer: the
// claim waits, and the log says so.
TEST_F(FilaEtiquetaMobileTest, AQuestionWhoseThreadCouldNotStartIsAskedAtTheNextSettling)
{
    using namespace std::chrono_literals;
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(testsupport::freePort());
    const qint64 pedido = pedir(101);
    conexao->execute(QStringLiteral("update imprimiretiquetamobile set reservaestacao = 'caixa#7', reservadoem = "
                                    "now() - interval '1 hour', reservachave = 'chave-sem-linha', "
                                    "reservaimpressora = :impressora where codimpetiqueta = :c"),
                     {{"impressora", servidor + QStringLiteral("/Termica")}, {"c", pedido}});
    int inicios = 0;
    DefinirAntesDaPerguntaMobile([&inicios] {
        if (++inicios == 1)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    const auto semFalha = qScopeGuard([] { DefinirAntesDaPerguntaMobile({}); });
    auto y = estacao();
    y->fila->acertar(0s, 0s);
    ASSERT_EQ(inicios, 1);
    const QString aguarda =
        QStringLiteral("pedido %1: reservado por caixa#7 em ").arg(pedido);
    const QString motivo = QStringLiteral(", aguarda: o servidor de impressão que recebeu seus trabalhos não atende "
                                          "esta estação (o CUPS não respondeu (%1))")
                               .arg(servidor);
    for (int tick = 0; tick < 3 && !logDeErros().contains(motivo); ++tick) {
        y->fila->acertar(0s, 0s);
        EXPECT_TRUE(y->estado.aguardarServidor(30s));
    }
    EXPECT_EQ(inicios, 2);
    EXPECT_TRUE(logDeErros().contains(aguarda) && logDeErros().contains(motivo)) << logDeErros().toStdString();
    EXPECT_EQ(coluna(pedido, "reservaestacao").toString(), QStringLiteral("caixa#7"));
}

} // namespace
