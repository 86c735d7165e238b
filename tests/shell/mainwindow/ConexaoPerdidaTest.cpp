// The main window over a database server that goes away and comes back (a relay in front of the test server,
// stopped and started as the server itself would be): refresh, F5, a description search and "Imprimir" each
// give the lost-connection message while it is away (never "Código Não Encontrado!") and work once it is
// back; the list comes back at the same product and barcode; the settings row is read again; a start with the
// server away is finished by a refresh once it is up; a list that cannot be read at the start says so, and a
// print button pressed on that empty grid prints nothing the user did not see.
#include "dispatch/CatalogoModelos.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/platform/db/ServerOutage.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

using testsupport::ScratchDatabase;

const QString prefixoPerdida = QStringLiteral("A conexão com o banco de dados foi perdida");

class ConexaoPerdidaJanela : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco_ = std::make_unique<ScratchDatabase>(testsupport::ServerKind::Postgres, QStringLiteral("queda"));
        lojademo::carregar(*banco_, 40);
        auto c = bancoteste::conectar(*banco_);
        // A product with two barcodes: the list must come back on the second one.
        c->execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
                                  "(990003, 'TESTE DOIS CODIGOS', 7.5, 1), (990002, 'TESTE DEZ', 10, 0)"));
        c->execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES "
                                  "(990003, '7890000000031', 1), (990003, '7890000000048', 1), "
                                  "(990002, '7890000000024', 1)"));
    }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        qputenv("PGPASSWORD", banco_->server().password.toUtf8());
        conexao = bancoteste::conectar(*banco_);
        relay = std::make_unique<testsupport::ServerOutage>(banco_->server());
        // Labels print on the recording sink, one copy each, without questions.
        db::Table t(conexao.get());
        AbrirConfiguracaoEtiqueta(t);
        conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET modelo = :m, tipoimpressao = :t, "
                                        "selecaoimpressora = 'Termica-Caixa', impressaounica = true, "
                                        "exibirconfiguracoesantesdeimprimir = false, ultimapesquisa = NULL, "
                                        "ultimaposicaoradiogroup = 0, utilizarpesquisacodalternativoa = false, "
                                        "pesquisaavancadaproduto = false"),
                         {{QStringLiteral("m"), Modelo::Etiqueta65x1()}, {QStringLiteral("t"), ImpressaoDireta}});
        gravando.emplace(&gravador);
        ganchoAnterior = vcl::setExceptionHook([this](const QString& m) { mensagens << m; });
    }
    void TearDown() override
    {
        vcl::setExceptionHook(ganchoAnterior);
        janela.reset();
        contexto.reset();
        vcl::freeForm(DMConexao);
        gravando.reset();
        relay.reset();
        qunsetenv("PGPASSWORD");
    }

    // arquivo.ini pointing at the relay in place of the server.
    QString escreverArquivoIni()
    {
        const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("arquivo.ini"));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write arquivo.ini");
        f.write(QStringLiteral("[bd]\nhost=127.0.0.1\nnome=%1\n[dadosbanco]\nporta=%2\nlogin=%3\n")
                    .arg(banco_->name())
                    .arg(relay->port())
                    .arg(banco_->server().user)
                    .toUtf8());
        return caminho;
    }

    // `antes` runs on the new context before the window is shown.
    TFImprimeEtiqueta& abrir(const std::function<void()>& antes = {})
    {
        contexto = std::make_unique<ContextoAplicacao>();
        contexto->caminhoArquivoIni = escreverArquivoIni();
        janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
        if (antes)
            antes();
        janela->show();
        QApplication::setActiveWindow(janela.get());
        // The start-up runs once, from the show event, as in the program.
        EXPECT_TRUE(QTest::qWaitFor([&] { return janela->windowTitle().contains(QStringLiteral("Versão")); }));
        return *janela;
    }

    db::Query& produtos() { return *janela->ZQuery1; }
    bool naLinha(qint64 codigo, const QString& barra)
    {
        return produtos().isActive() && !produtos().isEmpty() &&
               produtos().fieldByName(QStringLiteral("codproduto")).asInteger() == codigo &&
               produtos().fieldByName(QStringLiteral("codigobarra")).asString() == barra;
    }
    QAbstractButton* botao(const char* nome) { return janela->findChild<QAbstractButton*>(QLatin1String(nome)); }
    // The messages shown since the last call.
    QStringList novasMensagens()
    {
        QStringList m;
        m.swap(mensagens);
        return m;
    }

    static std::unique_ptr<ScratchDatabase> banco_;
    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<testsupport::ServerOutage> relay;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink gravador;
    std::optional<report::ScopedJobRecorder> gravando;
    vcl::ExceptionHook ganchoAnterior;
    QStringList mensagens;
};
std::unique_ptr<ScratchDatabase> ConexaoPerdidaJanela::banco_;

TEST_F(ConexaoPerdidaJanela, CadaAcaoAvisaEnquantoOServidorEstaForaEFuncionaQuandoVolta)
{
    TFImprimeEtiqueta& j = abrir();
    j.Edit4->setFocus(); // leaving the code edit refreshes the list: done while the server is there
    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    ASSERT_TRUE(novasMensagens().isEmpty());

    relay->stop();
    const auto umaMensagemDePerda = [&](const char* acao) {
        const QStringList m = novasMensagens();
        ASSERT_EQ(m.size(), 1) << acao << ": " << m.join(u'|').toStdString();
        EXPECT_TRUE(m[0].startsWith(prefixoPerdida)) << acao << ": " << m[0].toStdString();
    };
    botao("btnAtualizar")->click();
    umaMensagemDePerda("atualizar");
    EXPECT_FALSE(produtos().isActive()); // nothing stale is shown
    QTest::keyClick(&j, Qt::Key_F5);
    umaMensagemDePerda("F5");
    // A search without the list: told once, not at every key.
    QTest::keyClicks(j.Edit4, QStringLiteral("TESTE"));
    umaMensagemDePerda("pesquisa");
    j.Edit4->clear();
    botao("BitBtn2")->click();
    umaMensagemDePerda("Imprimir");
    EXPECT_TRUE(gravador.jobs().empty());
    // A task without a person in front of it gets the reason and shows nothing.
    QString motivo;
    EXPECT_FALSE(j.GarantirConexao(&motivo));
    EXPECT_TRUE(motivo.startsWith(prefixoPerdida)) << motivo.toStdString();
    EXPECT_TRUE(novasMensagens().isEmpty());

    relay->start();
    QTest::keyClick(&j, Qt::Key_F5);
    EXPECT_TRUE(novasMensagens().isEmpty());
    EXPECT_TRUE(naLinha(990003, QStringLiteral("7890000000048")));
    EXPECT_EQ(contexto->tabimprimeetiqueta.fieldByName(QStringLiteral("modelo")).asString(), Modelo::Etiqueta65x1());

    QTest::keyClicks(j.Edit4, QStringLiteral("teste dez"));
    EXPECT_TRUE(naLinha(990002, QStringLiteral("7890000000024")));
    j.Edit4->clear();

    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    botao("BitBtn2")->click();
    EXPECT_TRUE(novasMensagens().isEmpty());
    ASSERT_EQ(gravador.jobs().size(), 1u);
    EXPECT_EQ(gravador.jobs()[0].printerName, QStringLiteral("Termica-Caixa"));
}

TEST_F(ConexaoPerdidaJanela, ServidorReiniciadoEntreAcoesNaoAtrapalhaERelêAConfiguracao)
{
    TFImprimeEtiqueta& j = abrir();
    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    EXPECT_EQ(j.Label9->text(), QStringLiteral("Código de Barras"));
    // Another station changes the settings while the server restarts.
    conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET utilizarpesquisacodalternativoa = true"));
    relay->stop();
    relay->start();

    QTest::keyClick(&j, Qt::Key_F5);
    EXPECT_TRUE(novasMensagens().isEmpty());
    EXPECT_TRUE(naLinha(990003, QStringLiteral("7890000000048")));
    EXPECT_EQ(j.Label9->text(), QStringLiteral("Cód. Alternativo A"));

    relay->stop();
    relay->start();
    botao("BitBtn2")->click();
    EXPECT_TRUE(novasMensagens().isEmpty());
    EXPECT_EQ(gravador.jobs().size(), 1u);

    relay->stop();
    relay->start();
    botao("btnAtualizar")->click();
    EXPECT_TRUE(novasMensagens().isEmpty());
    EXPECT_TRUE(naLinha(990003, QStringLiteral("7890000000048")));
}

TEST_F(ConexaoPerdidaJanela, PartidaComOServidorForaTerminaNoAtualizarQuandoEleVolta)
{
    relay->stop();
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("TFAlerta")).pressKey(Qt::Key_Escape);
        abrir();
        ASSERT_TRUE(dialogos.done());
        const QString alerta = dialogos.shown().at(0).text;
        EXPECT_TRUE(alerta.startsWith(QStringLiteral("Erro de Conexão com o Banco de Dados")) &&
                    alerta.contains(QStringLiteral("Não foi possível conectar ao banco de dados")))
            << alerta.toStdString();
    }
    EXPECT_FALSE(produtos().isActive());
    EXPECT_FALSE(botao("BitBtn2")->isEnabled());

    relay->start();
    {
        testsupport::ModalAnswerer nenhum;
        botao("btnAtualizar")->click();
    }
    EXPECT_TRUE(novasMensagens().isEmpty());
    ASSERT_TRUE(produtos().isActive());
    EXPECT_FALSE(produtos().isEmpty());
    EXPECT_TRUE(botao("BitBtn2")->isEnabled());
    EXPECT_TRUE(contexto->conectado());
}

TEST_F(ConexaoPerdidaJanela, ListaQueNaoCarregaNaPartidaAvisa)
{
    // The link drops once the settings row is read, as the product list is read next.
    bool caiu = false;
    const auto cairDepoisDaConfiguracao = [&] {
        QObject::connect(&contexto->tabimprimeetiqueta, &db::Query::stateChanged, janela.get(),
                         [&](db::DatasetState estado) {
                             if (estado == db::DatasetState::Browse && !caiu) {
                                 caiu = true;
                                 relay->stop();
                             }
                         });
    };
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        abrir(cairDepoisDaConfiguracao);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(prefixoPerdida)) << dialogos.shown().at(0).text.toStdString();
    }
    EXPECT_FALSE(produtos().isActive());

    // "Imprimir" on the empty grid, the server back: the list comes, and its first row, which nobody chose,
    // does not print. The next press prints the row now on the screen.
    relay->start();
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        botao("BitBtn2")->click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("A lista de produtos foi carregada agora. Confira o produto e imprima novamente."));
    }
    EXPECT_EQ(novasMensagens(), QStringList());
    ASSERT_TRUE(produtos().isActive());
    EXPECT_FALSE(produtos().isEmpty());
    EXPECT_TRUE(gravador.jobs().empty());
    {
        testsupport::ModalAnswerer nenhum;
        botao("BitBtn2")->click();
    }
    EXPECT_EQ(gravador.jobs().size(), 1u);
}

} // namespace
