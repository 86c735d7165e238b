// The start-up sequence against a real PostgreSQL: a refused connection says which server, port and
// database (never the password) and leaves printing off; a fresh shop database is brought up to date,
// both connections open and the settings row gets its default; a second start runs no script.
#include "shell/Inicializacao.h"
#include "controls/FuncoesUteis.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ConexaoBanco.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TDMConexao.h"
#include "shell/TFConfiguracao.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFConfiguracao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

// Fixture for the start-up tests. Each test gets its own temporary folder for the error log. The
// fields record every call the start-up makes to the main window's steps, so a test can check both
// the final state and how many times a step ran.
class InicializacaoTest : public ::testing::Test {
protected:
    // The error log is pointed at the temporary folder so that CaminhoLogErro() can be opened and
    // read afterwards. The ASSERT stops the test before anything is written if the folder could
    // not be made.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        DefinirPastaLogErro(pasta.path());
    }
    // Frees both global forms the start-up may have created and clears the log folder and
    // PGPASSWORD. Without this, the second test's password and forms would carry over into later
    // tests.
    void TearDown() override
    {
        vcl::freeForm(FConfiguracao);
        vcl::freeForm(DMConexao);
        DefinirPastaLogErro(QString());
        qunsetenv("PGPASSWORD");
    }

    // Runs the sequence, recording what it asked of the main window.
    ResultadoInicializacao iniciar(ContextoAplicacao& contexto)
    {
        // Each lambda captures the fixture, so the calls land in the fields below. Booleans are
        // appended in call order rather than overwritten.
        EtapasJanelaPrincipal etapas;
        etapas.definirTitulo = [this](const QString& t) { titulo = t; };
        etapas.habilitarImpressao = [this](bool h) { impressao << h; };
        etapas.ligarFilaMobile = [this](bool l) { filaMobile << l; };
        etapas.habilitarEstoque = [this](bool h) { estoque << h; };
        etapas.abrirProdutos = [this] { ++produtosAbertos; };
        return ExecutarInicializacao(contexto, etapas);
    }

    QTemporaryDir pasta;
    QString titulo;
    // One entry per call, in order: [false] means the step was called exactly once, with false.
    QList<bool> impressao, filaMobile, estoque;
    int produtosAbertos = 0;
};

TEST_F(InicializacaoTest, RefusedConnectionNamesServerPortAndDatabaseNeverThePassword)
{
    REQUIRE_POSTGRES();
    const testsupport::ServerAddress servidor = *testsupport::postgresServer();
    const QString senha = QStringLiteral("SenhaSecreta!9");
    // Two ways to be refused: a database name the live server lacks, and port 1 on the same host.
    struct Caso {
        const char* nome;
        int porta;
        QString banco;
    } casos[] = {
        {"banco inexistente", servidor.port, QStringLiteral("banco_que_nao_existe")},
        {"porta fechada", 1, QStringLiteral("loja")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db::ConnectionSettings s;
        s.host = servidor.host;
        s.port = caso.porta;
        s.database = caso.banco;
        s.user = servidor.user;
        s.password = senha;
        db::Connection conexao;
        // ADD_FAILURE is non-fatal, so a connection that wrongly succeeds still lets the loop
        // check the other case and the isOpen() expectation.
        try {
            ConectarBanco(conexao, s);
            ADD_FAILURE() << "expected a refusal";
        } catch (const vcl::Exception& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(QStringLiteral("servidor ") + servidor.host)) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("porta %1").arg(caso.porta))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("banco ") + caso.banco)) << m.toStdString();
            // Checking for the libpq keyword too keeps a whole connection string from appearing in
            // the message, even with the password masked.
            EXPECT_FALSE(m.contains(senha));
            EXPECT_FALSE(m.contains(QStringLiteral("password=")));
        }
        EXPECT_FALSE(conexao.isOpen());
    }

    // The start-up shows it once, logs it, and leaves printing and the mobile queue off.
    ContextoAplicacao contexto;
    // The ini names the real host and port but a missing database, and sets EtiquetaMobile=1. The
    // mobile queue then has to stay off because the connection failed, not because the setting is
    // absent.
    contexto.caminhoArquivoIni = QDir(pasta.path()).filePath(QStringLiteral("arquivo.ini"));
    QFile ini(contexto.caminhoArquivoIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[bd]\nhost=%1\nnome=banco_que_nao_existe\n[dadosbanco]\nporta=%2\nsenha=%3\n"
                             "[Etiqueta]\nEtiquetaMobile=1\n")
                  .arg(servidor.host)
                  .arg(servidor.port)
                  .arg(senha)
                  .toUtf8());
    ini.close();

    // Shown in the alert, which Esc closes, as every connection error is.
    testsupport::ModalAnswerer dialogos;
    // Exactly one dialog is expected, named TFAlerta, and Escape answers it; done() confirms it
    // actually appeared.
    dialogos.expect().expectName(QStringLiteral("TFAlerta")).pressKey(Qt::Key_Escape);
    const ResultadoInicializacao r = iniciar(contexto);
    ASSERT_TRUE(dialogos.done());
    ASSERT_EQ(dialogos.shown().size(), 1);
    const QString mostrado = dialogos.shown().at(0).text;
    EXPECT_TRUE(mostrado.contains(QStringLiteral("Erro de Conexão com o Banco de Dados"))) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.contains(QStringLiteral("banco banco_que_nao_existe"))) << mostrado.toStdString();
    EXPECT_TRUE(mostrado.contains(QStringLiteral("porta %1").arg(servidor.port)));
    EXPECT_FALSE(mostrado.contains(senha));
    EXPECT_FALSE(r.conectado);
    EXPECT_FALSE(contexto.conectado());
    // Printing may be switched more than once during start-up; only the final state is checked.
    EXPECT_EQ(impressao.last(), false);
    EXPECT_EQ(filaMobile, QList<bool>{false});
    EXPECT_EQ(produtosAbertos, 0);
    // The title is set even when the connection fails.
    EXPECT_TRUE(titulo.startsWith(QStringLiteral("Impressão de Etiquetas Versão: ")));
    QFile log(CaminhoLogErro());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString registrado = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(registrado.contains(QStringLiteral("banco_que_nao_existe")));
    EXPECT_FALSE(registrado.contains(senha));
    // One record, the connection error's: its function and its text on the line after the label.
    EXPECT_EQ(registrado.count(QStringLiteral("Data / Hora : ")), 1) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(QStringLiteral("Função      : Conexao Banco de Dados\r\n"))) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(QStringLiteral("Erro        : Erro de Conexão com o Banco de Dados\r\n")))
        << registrado.toStdString();
}

TEST_F(InicializacaoTest, FreshShopDatabaseIsBroughtUpAndSecondStartRunsNothing)
{
    REQUIRE_POSTGRES();
    ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_inicio"));
    // The scratch database gets the shop schema, so the start-up has scripts to run on a first
    // start.
    bancoteste::carregarEsquemaLoja(banco);
    // No password in the file: libpq's own sources apply.
    qputenv("PGPASSWORD", banco.server().password.toUtf8());

    ContextoAplicacao contexto;
    contexto.caminhoArquivoIni = bancoteste::escreverArquivoIni(
        pasta.path(), banco, QStringLiteral("[Etiqueta]\ndestino=CAIXA 01\nEtiquetaMobile=1\n"));
    // The settings form must exist for the start-up to fill its combo boxes, which are checked
    // below.
    vcl::ensureForm(FConfiguracao);

    // No answers are queued: a start that connects and updates is expected to show no dialog.
    testsupport::ModalAnswerer nenhum;
    const ResultadoInicializacao r = iniciar(contexto);
    // On failure, the collected failure texts are printed one per line to show why.
    ASSERT_TRUE(r.conectado) << r.falhas.join(u'\n').toStdString();
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(u'\n').toStdString();
    EXPECT_EQ(r.atualizacao.situacao, ResultadoAtualizacao::Situacao::Atualizado);
    EXPECT_EQ(r.atualizacao.versaoFinal, 2493);
    EXPECT_TRUE(contexto.conectado());
    EXPECT_EQ(contexto.arquivoIni.destino, QStringLiteral("CAIXA 01"));
    ASSERT_NE(DMConexao, nullptr);
    EXPECT_TRUE(DMConexao->DBPostgres.isOpen());
    EXPECT_EQ(
        DMConexao->DBPostgres.selectValue(QStringLiteral("SELECT current_setting('application_name')")).toString(),
        QStringLiteral("ParvolinoRetaguarda"));
    // A single settings row, holding the defaults shown in the two combo boxes.
    EXPECT_EQ(contexto.tabimprimeetiqueta.recordCount(), 1);
    EXPECT_EQ(FConfiguracao->ui->ComboBox1->currentText(), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    EXPECT_EQ(FConfiguracao->ui->ComboBox2->currentText(), QStringLiteral("Impressão Direta"));
    EXPECT_EQ(impressao.last(), true);
    EXPECT_EQ(filaMobile, QList<bool>{true});
    EXPECT_EQ(estoque, QList<bool>{false});
    EXPECT_EQ(produtosAbertos, 1);

    // Same context, second start: the database is already current, so no script runs. The row
    // count staying at 1 shows the default row is not inserted again.
    const ResultadoInicializacao r2 = iniciar(contexto);
    EXPECT_TRUE(r2.conectado);
    EXPECT_EQ(r2.atualizacao.situacao, ResultadoAtualizacao::Situacao::Atual);
    EXPECT_EQ(r2.atualizacao.scriptsExecutados, 0);
    EXPECT_EQ(contexto.ZConnection1.selectValue(QStringLiteral("SELECT count(*) FROM imprimeetiqueta")).toInt(), 1);

    // The same settings grown to 10 MB (notes pasted in, say) still start and read their keys (bench_inicializacao
    // measures how long that takes).
    {
        // Inside a block so the file is closed and flushed before the start-up reads it.
        QFile ini(contexto.caminhoArquivoIni);
        ASSERT_TRUE(ini.open(QIODevice::Append));
        const QByteArray linha = "linha de anotação da loja, " + QByteArray(100, '-') + "\n";
        QByteArray anotacoes = "\n[anotacoes]\n";
        // Each key takes the buffer's current size, so keys never repeat. The first key is nota13,
        // because "\n[anotacoes]\n" is 13 bytes long. The loop stops once the buffer reaches 10
        // MiB.
        while (anotacoes.size() < 10 * 1024 * 1024)
            anotacoes += "nota" + QByteArray::number(anotacoes.size()) + "=" + linha;
        ini.write(anotacoes);
    }
    const ResultadoInicializacao r3 = iniciar(contexto);
    EXPECT_TRUE(r3.conectado);
    EXPECT_EQ(r3.atualizacao.scriptsExecutados, 0);
    // destino still comes from [Etiqueta], which sits before the appended section.
    EXPECT_EQ(contexto.arquivoIni.destino, QStringLiteral("CAIXA 01"));
}

} // namespace
