// The mobile queue printing on the test CUPS server while its database session is ended between the accepted
// job and the mark: the request is marked on a fresh connection; when the server takes no connection at all,
// the request is logged as printed and not marked, the station remembers it, and its next tick, once the
// server is back, marks it without printing it again. The server's page log counts the jobs.
#include "controls/FuncoesUteis.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/vcl/Forms.h"
#include "shell/TFAvisoEtiquetaMobile.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/runs/PassosFila.h"
#include "platform/db/Query.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/ServidorCupsProprio.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

class FilaMobileCupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        REQUIRE_CUPS();
        servidores = qEnvironmentVariable("ETIQUETA_SERVERS_DIR");
        if (servidores.isEmpty())
            GTEST_SKIP() << "sem a pasta dos servidores de teste (ETIQUETA_SERVERS_DIR)";
        fila.emplace();
        loja = std::make_unique<lojateste::Loja>(QStringLiteral("shell_fila_mobile_cups"));
        loja->configurar(QStringLiteral("etiquetamobile"), true);
        fila->ligar(*loja, Modelo::Etiqueta65x1());
        // Products of this test alone: other print tests may send jobs to the same queue meanwhile.
        loja->conexao().execute(
            QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                           "(201, 'FILA MOBILE PRIMEIRO', 1.5, 'UN'), (202, 'FILA MOBILE SEGUNDO', 2.5, 'UN'), "
                           "(203, 'FILA MOBILE TERCEIRO', 3.5, 'UN')"));
        loja->conexao().execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                               "(201, '7890000000031'), (202, '7890000000048'), "
                                               "(203, '7890000000024')"));
        loja->reabrirProdutos();
        ASSERT_TRUE(pastaLog.isValid());
        DefinirPastaLogErro(pastaLog.path());
        jaNoLog = linhasDoLog().size();
    }
    void TearDown() override
    {
        DefinirAntesDaMarcaMobile({});
        DefinirPastaLogErro(QString());
        if (loja)
            aceitarConexoes(true);
        vcl::freeForm(FAvisoEtiquetaMobile);
        loja.reset();
    }

    qint64 pedir(qint64 codproduto) { return loja->pedirMobile(codproduto, 1, QStringLiteral("BitBtn2")); }
    bool impresso(qint64 pedido) { return loja->pedidoMobileImpresso(pedido); }
    // Ends the queue's session and waits until the server has let it go.
    void encerrarSessaoDaFila()
    {
        const QString sessoes = QStringLiteral(
            "from pg_stat_activity where datname = current_database() and application_name like '%fila mobile'");
        loja->conexao().execute(QStringLiteral("select pg_terminate_backend(pid) ") + sessoes);
        QElapsedTimer relogio;
        relogio.start();
        while (loja->conexao().selectValue(QStringLiteral("select count(*) ") + sessoes).toInt() > 0 &&
               relogio.elapsed() < 30000)
            QThread::msleep(10);
    }
    // Whether the shop's database takes new connections; said from another database, as the server wants.
    void aceitarConexoes(bool aceita)
    {
        db::ConnectionSettings s = bancoteste::configuracoes(loja->banco());
        s.database = QStringLiteral("postgres");
        db::Connection c(s);
        c.open();
        c.execute(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(loja->banco().name(), aceita ? QStringLiteral("true") : QStringLiteral("false")));
    }
    QStringList linhasDoLog()
    {
        QFile log(servidores + QStringLiteral("/cups/log/page_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    // The jobs of one product since the test began.
    int trabalhosDe(const QString& descricao)
    {
        return int(linhasDoLog().mid(jaNoLog).filter(tituloNoLog(descricao)).filter(QStringLiteral(" total ")).size());
    }
    QVariant coluna(qint64 pedido, const char* nome)
    {
        return loja->conexao().selectValue(
            QStringLiteral("select %1 from imprimiretiquetamobile where codimpetiqueta = :c").arg(QLatin1String(nome)),
            {{"c", pedido}});
    }
    // The program ends and starts again: what the queue remembered and its connection are gone.
    void reiniciarEstacao()
    {
        TFImprimeEtiqueta& janela = loja->janela();
        delete janela.findChild<QObject*>(QStringLiteral("estadoFilaMobile"), Qt::FindDirectChildrenOnly);
        for (db::Query* q : {janela.VerificaEtiquetaMobile, janela.QryImprimiuEtiqueta}) {
            q->close();
            q->setConnection(&janela.ZConnection1);
        }
        janela.ConexaoFilaMobile.reset();
        janela.Timer1->start();
    }
    void tick()
    {
        testsupport::ModalAnswerer nenhum;
        loja->janela().Timer1Timer();
        EXPECT_TRUE(nenhum.shown().empty());
    }
    EstacaoFilaMobile& estacao() { return EstacaoFilaDaJanela(loja->janela()); }
    // Ticks until the requests are marked: what the print server answers about a claim is taken at the tick
    // after the answer came.
    void tickAteImpressos(std::initializer_list<qint64> pedidos)
    {
        const auto todos = [&] { return std::all_of(pedidos.begin(), pedidos.end(), [&](qint64 p) { return impresso(p); }); };
        // A job waiting in its queue is not printed yet: marked once the server shows it printing or ended.
        QElapsedTimer relogio;
        relogio.start();
        while (!todos() && relogio.elapsed() < 90000) {
            tick();
            EXPECT_TRUE(estacao().aguardarServidor(std::chrono::seconds(60)));
            QThread::msleep(200);
        }
    }
    // The name of a job of product `descricao` within a line of a page log.
    static QString tituloNoLog(const QString& descricao)
    {
        return u' ' + QString(Modelo::Etiqueta65x1()).simplified() + QStringLiteral(" - ") + descricao + u' ';
    }
    // Waits for the page log to hold a job of `descricao` and returns how many it holds.
    int trabalhosImpressosDe(const QString& descricao)
    {
        QElapsedTimer relogio;
        relogio.start();
        while (trabalhosDe(descricao) == 0 && relogio.elapsed() < 60000)
            QThread::msleep(200);
        QThread::msleep(500); // a second job would have come with the first
        return trabalhosDe(descricao);
    }
    QString logDeErros()
    {
        QFile arquivo(CaminhoLogErro());
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    QString servidores;
    std::optional<lojateste::FilaCups> fila;
    std::unique_ptr<lojateste::Loja> loja;
    QTemporaryDir pastaLog;
    qsizetype jaNoLog = 0;
};

TEST_F(FilaMobileCupsTest, ARequestWhoseJobWasAcceptedIsNeverPrintedAgain)
{
    // The session ends once the first job is out: the claim stays with its job, polling goes on, and the request
    // is marked once the server shows the job printing or ended.
    const qint64 primeiro = pedir(201);
    DefinirAntesDaMarcaMobile([&](qint64) { encerrarSessaoDaFila(); });
    {
        testsupport::ModalAnswerer nenhum;
        loja->janela().Timer1Timer();
    }
    EXPECT_TRUE(loja->janela().Timer1->isActive());
    DefinirAntesDaMarcaMobile({});
    tickAteImpressos({primeiro});
    EXPECT_TRUE(impresso(primeiro));

    // Now the server also refuses every new connection once the job is out: the request stays unmarked in the
    // table, and polling stops with the error.
    const qint64 segundo = pedir(202);
    DefinirAntesDaMarcaMobile([&](qint64) {
        aceitarConexoes(false);
        encerrarSessaoDaFila();
    });
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja->janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.endsWith(QStringLiteral(" Erro ao verificar etiquetas Mobile")));
    }
    EXPECT_FALSE(impresso(segundo));
    EXPECT_FALSE(loja->janela().Timer1->isActive());

    // The next start: the second request is marked by its job, without printing it again; a third one prints,
    // and once its job is in the page log every earlier job of this queue is there too.
    DefinirAntesDaMarcaMobile({});
    aceitarConexoes(true);
    const qint64 terceiro = pedir(203);
    tickAteImpressos({segundo, terceiro});
    EXPECT_TRUE(impresso(segundo));
    EXPECT_TRUE(impresso(terceiro));
    QElapsedTimer relogio;
    relogio.start();
    while (trabalhosDe(QStringLiteral("FILA MOBILE TERCEIRO")) == 0 && relogio.elapsed() < 60000)
        QThread::msleep(200);
    EXPECT_EQ(trabalhosDe(QStringLiteral("FILA MOBILE TERCEIRO")), 1);
    EXPECT_EQ(trabalhosDe(QStringLiteral("FILA MOBILE PRIMEIRO")), 1);
    EXPECT_EQ(trabalhosDe(QStringLiteral("FILA MOBILE SEGUNDO")), 1);
}

// The job went out, and the mark did not reach the table (the server refused every connection); then the
// program ends, and what it remembered with it. The job's number was written into the claim before its
// document went: started again, the station asks the print server for that job, finds it printed and marks
// the request: printed once.
TEST_F(FilaMobileCupsTest, AStationStartedAgainAfterTheMarkFailedFindsItsJobByTheNumberInTheClaim)
{
    const qint64 pedido = pedir(201);
    DefinirAntesDaMarcaMobile([&](qint64) {
        aceitarConexoes(false);
        encerrarSessaoDaFila();
    });
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja->janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
    }
    DefinirAntesDaMarcaMobile({});
    aceitarConexoes(true);
    EXPECT_FALSE(impresso(pedido));
    const QString destino = testsupport::cupsPdfQueue()->server + u'/' + fila->nome();
    const QString trabalhos = coluna(pedido, "reservatrabalhos").toString();
    EXPECT_TRUE(trabalhos.startsWith(destino + u'#')) << trabalhos.toStdString();
    EXPECT_EQ(coluna(pedido, "reservaimpressora").toString(), destino);
    reiniciarEstacao();
    tickAteImpressos({pedido});
    EXPECT_TRUE(impresso(pedido));
    EXPECT_TRUE(logDeErros().contains(QStringLiteral(", trabalhos %1: marcado impresso, sem imprimir de novo").arg(trabalhos)))
        << logDeErros().toStdString();
    EXPECT_EQ(trabalhosImpressosDe(QStringLiteral("FILA MOBILE PRIMEIRO")), 1);
}

// The print server takes the whole document and goes silent: whether the job exists cannot be known then. The
// request keeps its claim, nothing prints again and polling goes on; the ticks meanwhile ask the server off
// the window's thread, so the window goes on answering while the question waits for the silent server. Once
// the server answers, a tick finds the job by the claim's key and marks the request: printed once.
TEST_F(FilaMobileCupsTest, ADocumentTheServerTookWithoutConfirmingIsSettledByTheClaimsKey)
{
    reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
    const QByteArray servidor = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const auto volta = qScopeGuard([&] { qputenv("CUPS_SERVER", servidor); });
    const qint64 pedido = pedir(202);
    relay.silentAfterDocument(true);
    tick();
    EXPECT_FALSE(impresso(pedido));
    EXPECT_FALSE(coluna(pedido, "reservachave").isNull());
    EXPECT_TRUE(loja->janela().Timer1->isActive());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("o servidor de impressão recebeu o documento e não confirmou")))
        << logDeErros().toStdString();

    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        bool respondeu = false;
        bool perguntando = false;
        QTimer::singleShot(0, &loja->janela(), [&] {
            respondeu = true;
            perguntando = estacao().perguntandoAoServidor();
        });
        tick();
        QElapsedTimer relogio;
        relogio.start();
        while (!respondeu && relogio.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(respondeu);
        EXPECT_TRUE(perguntando); // the question to the silent server was still out when the window answered
        EXPECT_FALSE(impresso(pedido));
    }

    const qint64 seguinte = pedir(203);
    relay.forward();
    tickAteImpressos({pedido, seguinte});
    EXPECT_TRUE(impresso(pedido));
    EXPECT_TRUE(impresso(seguinte));
    EXPECT_EQ(trabalhosImpressosDe(QStringLiteral("FILA MOBILE SEGUNDO")), 1);
    EXPECT_EQ(trabalhosImpressosDe(QStringLiteral("FILA MOBILE TERCEIRO")), 1);
}

// On a print server that keeps no finished job, the document went out whole and was lost on the way, and the
// server then went silent: the job waited there without its document, and the station gave it up. Once the
// server answers, the station withdraws that job, which the server forgets at once, as it forgets a printed
// one. The claim's number names a job that printed nothing: the request is given back, not marked printed, and
// prints once.
TEST_F(FilaMobileCupsTest, ADocumentLostOnAServerWithoutHistoryIsPrintedOnceNotMarkedPrinted)
{
    const testsupport::ServidorCupsProprio servidor(false, QStringLiteral("FilaMobileSemHistorico"));
    ASSERT_TRUE(servidor.ligado());
    reporttest::CupsRelay relay(servidor.fila().server);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const auto volta = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
    loja->configurar(QStringLiteral("selecaoimpressora"), servidor.fila().queue);
    const qint64 pedido = pedir(202);
    relay.silentAfterDocument(false);
    tick();
    EXPECT_FALSE(impresso(pedido));
    const QString trabalhos = coluna(pedido, "reservatrabalhos").toString();
    EXPECT_TRUE(trabalhos.startsWith(relay.server() + u'/' + servidor.fila().queue + u'#')) << trabalhos.toStdString();

    relay.forward();
    tickAteImpressos({pedido});
    EXPECT_TRUE(impresso(pedido));
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("seus trabalhos %1 não foram impressos").arg(trabalhos)))
        << logDeErros().toStdString();
    const auto impressos = [&] {
        return servidor.impressos().filter(tituloNoLog(QStringLiteral("FILA MOBILE SEGUNDO"))).size();
    };
    QElapsedTimer relogio;
    relogio.start();
    while (impressos() == 0 && relogio.elapsed() < 60000)
        QThread::msleep(200);
    QThread::msleep(500); // a second job would have come with the first
    EXPECT_EQ(impressos(), 1);
}

// The print server stops (a restart) after it created the request's job and before the document: the print
// fails, the station shows its error and stops polling, and its window stays open. The station could not ask
// the server what became of the job, so the claim stays; but the station no longer holds its name, so another
// station says it stopped (not that it is still at it) and, once the server is back, settles the claim as one
// of a station that is gone: the job without its document is withdrawn, the request given back and printed once.
TEST_F(FilaMobileCupsTest, APrintThatFailsAfterItsJobWasCreatedIsSettledByAnotherStation)
{
    reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
    const QByteArray servidor = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    const auto volta = qScopeGuard([&] { qputenv("CUPS_SERVER", servidor); });
    // Another station of this machine, running on a connection of its own.
    db::Connection conexao(bancoteste::configuracoes(loja->banco()));
    conexao.open();
    db::Query verifica(&conexao), marca(&conexao);
    EstacaoFilaMobile outra;
    FilaEtiquetaMobile fila(conexao, verifica, marca, outra);
    fila.acertar();
    const qint64 pedido = pedir(201);
    DefinirPassosFila([&](PassoFila passo, qint64) {
        if (passo == PassoFila::TrabalhoCriado)
            relay.close();
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja->janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.endsWith(QStringLiteral(" Erro ao verificar etiquetas Mobile")));
    }
    DefinirPassosFila({});
    EXPECT_FALSE(loja->janela().Timer1->isActive());
    EXPECT_FALSE(impresso(pedido));
    const QString estacaoParada = coluna(pedido, "reservaestacao").toString();
    ASSERT_FALSE(estacaoParada.isEmpty());

    const std::vector<PedidoMobileParado> parados = fila.parados(std::chrono::seconds(0));
    ASSERT_EQ(parados.size(), 1u);
    EXPECT_TRUE(parados[0].motivo.startsWith(QStringLiteral("a estação %1 parou antes de terminá-lo").arg(estacaoParada)))
        << parados[0].motivo.toStdString();
    {
        // The program started again on this machine takes the first name free, the stopped station's: neither
        // its window nor another's says that station is still at the claim it left.
        db::Connection deNovo(bancoteste::configuracoes(loja->banco()));
        deNovo.open();
        db::Query verificaDeNovo(&deNovo), marcaDeNovo(&deNovo);
        EstacaoFilaMobile iniciada;
        FilaEtiquetaMobile filaDeNovo(deNovo, verificaDeNovo, marcaDeNovo, iniciada);
        for (FilaEtiquetaMobile* f : {&filaDeNovo, &fila}) {
            const std::vector<PedidoMobileParado> vistos = f->parados(std::chrono::seconds(0));
            ASSERT_EQ(vistos.size(), 1u);
            EXPECT_TRUE(vistos[0].motivo.startsWith(
                QStringLiteral("a estação %1 parou antes de terminá-lo").arg(estacaoParada)))
                << vistos[0].motivo.toStdString();
        }
        EXPECT_EQ(iniciada.nome, estacaoParada);
    }

    relay.forward();
    for (int vez = 0; vez < 5 && !coluna(pedido, "reservaestacao").isNull(); ++vez) {
        fila.acertar(std::chrono::seconds(0), std::chrono::seconds(0));
        ASSERT_TRUE(outra.aguardarServidor(std::chrono::seconds(60)));
    }
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull()) << logDeErros().toStdString();
    EXPECT_FALSE(impresso(pedido));
    // The window's own station starts polling again and prints it.
    loja->janela().Timer1->start();
    tickAteImpressos({pedido});
    EXPECT_TRUE(impresso(pedido));
    EXPECT_EQ(trabalhosImpressosDe(QStringLiteral("FILA MOBILE PRIMEIRO")), 1);
}

// The print fails after the server created its job, before the document, and the server still answers: the
// failing station asks it at once, withdraws the job that waits without its document, and gives the request
// back before it stops polling; started again, it prints the request once.
TEST_F(FilaMobileCupsTest, APrintThatFailsAfterItsJobWasCreatedIsGivenBackByItsOwnStation)
{
    const qint64 pedido = pedir(202);
    DefinirPassosFila([](PassoFila passo, qint64) {
        if (passo == PassoFila::TrabalhoCriado)
            throw vcl::Exception(QStringLiteral("a conexão com o servidor de impressão caiu"));
    });
    const auto semPassos = qScopeGuard([] { DefinirPassosFila({}); });
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja->janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
    }
    DefinirPassosFila({});
    EXPECT_FALSE(loja->janela().Timer1->isActive());
    EXPECT_TRUE(coluna(pedido, "reservaestacao").isNull());
    EXPECT_FALSE(impresso(pedido));
    loja->janela().Timer1->start();
    tickAteImpressos({pedido});
    EXPECT_TRUE(impresso(pedido));
    EXPECT_EQ(trabalhosImpressosDe(QStringLiteral("FILA MOBILE SEGUNDO")), 1);
}

} // namespace
