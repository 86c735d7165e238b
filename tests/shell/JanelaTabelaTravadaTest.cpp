// The product table held by another session of the server (a VACUUM FULL, a price import: an exclusive lock
// held, or asked for behind a reader and queued there): reading the product list waits a few seconds at most,
// says why, and keeps the list shown before; a start under the lock opens the window, says so, and a later
// refresh reads the list. The main connection waits as the server says for everything else.
#include "controls/FuncoesUteis.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/TDMConexao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <future>
#include <thread>

using lojateste::Loja;

namespace {

// Another session's hold on `produto`, let go when the object ends (or after a minute, so that a window that
// waits it out still comes back).
class TabelaTravada {
public:
    enum class Modo { Segura, NaFila };

    TabelaTravada(const db::ConnectionSettings& s, Modo modo, db::Connection& observador)
    {
        std::promise<void> pronta;
        auto pronto = pronta.get_future();
        // Held: the exclusive lock itself. Queued: a reader holds the table and the exclusive request waits
        // behind it, with every later reader behind that request.
        m_segura = std::thread([this, s, modo, p = std::move(pronta)]() mutable {
            db::Connection c(s);
            c.open();
            db::Transaction t(c);
            c.execute(modo == Modo::Segura ? QStringLiteral("LOCK TABLE produto IN ACCESS EXCLUSIVE MODE")
                                           : QStringLiteral("SELECT count(*) FROM produto"));
            p.set_value();
            esperarSoltar();
            t.commit();
        });
        pronto.wait();
        if (modo == Modo::NaFila) {
            m_pede = std::thread([s] {
                db::Connection c(s);
                c.open();
                db::Transaction t(c);
                c.execute(QStringLiteral("LOCK TABLE produto IN ACCESS EXCLUSIVE MODE"));
                t.commit();
            });
            QElapsedTimer relogio;
            relogio.start();
            while (observador
                           .selectValue(QStringLiteral(
                               "SELECT count(*) FROM pg_locks l JOIN pg_class r ON r.oid = l.relation "
                               "WHERE r.relname = 'produto' AND l.mode = 'AccessExclusiveLock' AND NOT l.granted"))
                           .toInt() == 0 &&
                   relogio.elapsed() < 30000)
                QThread::msleep(10);
        }
    }
    ~TabelaTravada()
    {
        m_soltar = true;
        m_segura.join();
        if (m_pede.joinable())
            m_pede.join();
    }

private:
    void esperarSoltar()
    {
        QElapsedTimer relogio;
        relogio.start();
        while (!m_soltar && relogio.elapsed() < 60000)
            QThread::msleep(20);
    }

    std::atomic<bool> m_soltar = false;
    std::thread m_segura;
    std::thread m_pede;
};

class JanelaTabelaTravadaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("shell_tabela_travada"));
        ganchoAnterior = vcl::setExceptionHook([this](const QString& m) { mensagens << m; });
    }
    void TearDown() override
    {
        vcl::setExceptionHook(ganchoAnterior);
        loja.reset();
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    db::Query& produtos() { return *janela().ZQuery1; }
    QString lockTimeout() { return janela().ZConnection1.selectValue(QStringLiteral("SHOW lock_timeout")).toString(); }

    std::unique_ptr<Loja> loja;
    vcl::ExceptionHook ganchoAnterior;
    QStringList mensagens;
};

TEST_F(JanelaTabelaTravadaTest, TheListShownStaysAndTheUserIsToldWithinSeconds)
{
    const QString esperaDoServidor = lockTimeout();
    const int linhas = produtos().recordCount();
    const struct {
        TabelaTravada::Modo modo;
        const char* acao;
    } casos[] = {{TabelaTravada::Modo::Segura, "atualizar"},
                 {TabelaTravada::Modo::NaFila, "F5"},
                 {TabelaTravada::Modo::Segura, "F5"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        ASSERT_TRUE(loja->irPara(lojateste::CodArroz, QStringLiteral("7896543210982")));
        mensagens.clear();
        qint64 levou = 0;
        {
            TabelaTravada trava(bancoteste::configuracoes(loja->banco()), c.modo, loja->conexao());
            QElapsedTimer relogio;
            relogio.start();
            if (QByteArray(c.acao) == "F5")
                QTest::keyClick(&janela(), Qt::Key_F5);
            else
                janela().findChild<QToolButton*>(QStringLiteral("btnAtualizar"))->click();
            levou = relogio.elapsed();
        }
        EXPECT_LT(levou, 20000); // far past the list's 3 s, far short of the lock's minute
        EXPECT_EQ(mensagens, QStringList{TabelaProdutosEmUso()});
        ASSERT_TRUE(produtos().isActive());
        EXPECT_EQ(produtos().recordCount(), linhas);
        EXPECT_EQ(produtos().fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("7896543210982"));
        // Only the list's reading waited less: an ordinary save waits as before.
        EXPECT_EQ(lockTimeout(), esperaDoServidor);
    }

    // Once the table is free the same command reads the list.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET descricao = 'CAFE MOIDO 500G' WHERE codproduto = 101"));
    mensagens.clear();
    janela().findChild<QToolButton*>(QStringLiteral("btnAtualizar"))->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(produtos().fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("7896543210982"));
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    EXPECT_EQ(produtos().fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("CAFE MOIDO 500G"));
}

TEST_F(JanelaTabelaTravadaTest, AStartUnderTheLockOpensTheWindowSaysSoAndALaterRefreshReadsTheList)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    qputenv("PGPASSWORD", loja->banco().server().password.toUtf8());
    loja->contexto().caminhoArquivoIni = bancoteste::escreverArquivoIni(pasta.path(), loja->banco());
    produtos().close();
    {
        TabelaTravada trava(bancoteste::configuracoes(loja->banco()), TabelaTravada::Modo::Segura, loja->conexao());
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QElapsedTimer relogio;
        relogio.start();
        janela().FormShow();
        EXPECT_LT(relogio.elapsed(), 20000);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, TabelaProdutosEmUso());
    }
    EXPECT_FALSE(produtos().isActive());
    EXPECT_TRUE(janela().ui->btnAtualizar->isEnabled());

    {
        testsupport::ModalAnswerer nenhum;
        janela().ui->btnAtualizar->click();
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    ASSERT_TRUE(produtos().isActive());
    EXPECT_EQ(produtos().recordCount(), 5);
    vcl::freeForm(DMConexao);
    qunsetenv("PGPASSWORD");
}

// The phone queue reads the list as every read of it does: a table another session holds makes the tick give
// the request back within the list's limit, with no window to answer; polling goes on and a later tick, once
// the table is free, takes the request.
TEST_F(JanelaTabelaTravadaTest, AMobileTickUnderTheLockGivesTheRequestBackWithinTheListsLimit)
{
    QTemporaryDir pastaLog;
    ASSERT_TRUE(pastaLog.isValid());
    DefinirPastaLogErro(pastaLog.path());
    loja->configurar(QStringLiteral("etiquetamobile"), true);
    // A product the list does not hold is read again for; one it holds is read again by the print itself.
    const struct {
        bool listaAberta;
        TabelaTravada::Modo modo;
        int codproduto;
    } casos[] = {{true, TabelaTravada::Modo::Segura, 999},
                 {false, TabelaTravada::Modo::NaFila, 999},
                 {true, TabelaTravada::Modo::Segura, lojateste::CodCafe},
                 {true, TabelaTravada::Modo::NaFila, lojateste::CodCafe}};
    for (const auto& [listaAberta, modo, codproduto] : casos) {
        SCOPED_TRACE(testing::Message() << (listaAberta ? "lista aberta" : "lista por ler") << ", produto "
                                        << codproduto);
        if (!listaAberta)
            produtos().close();
        loja->gravador().clear();
        const qint64 pedido = loja->pedirMobile(codproduto, 1, QStringLiteral("BitBtn2"));
        qint64 levou = 0;
        {
            TabelaTravada trava(bancoteste::configuracoes(loja->banco()), modo, loja->conexao());
            testsupport::ModalAnswerer nenhum;
            QElapsedTimer relogio;
            relogio.start();
            janela().Timer1Timer();
            levou = relogio.elapsed();
            EXPECT_TRUE(nenhum.shown().empty());
        }
        EXPECT_LT(levou, 20000); // the list's own 3 s limit, not the lock's minute
        EXPECT_TRUE(janela().Timer1->isActive());
        EXPECT_FALSE(loja->pedidoMobileImpresso(pedido));
        EXPECT_TRUE(loja->conexao()
                        .selectValue(QStringLiteral("select reservaestacao from imprimiretiquetamobile "
                                                    "where codimpetiqueta = :c"),
                                     {{"c", pedido}})
                        .isNull());
        {
            testsupport::ModalAnswerer nenhum;
            janela().Timer1Timer();
        }
        // Refused now, as a product outside the list; or printed.
        EXPECT_TRUE(loja->pedidoMobileImpresso(pedido));
        EXPECT_EQ(loja->gravador().jobs().size(), codproduto == 999 ? 0u : 1u);
    }
    QFile log(CaminhoLogErro());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(TabelaProdutosEmUso()));
    DefinirPastaLogErro(QString());
}

} // namespace
