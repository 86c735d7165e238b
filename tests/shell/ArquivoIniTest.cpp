// arquivo.ini as the start-up reads it: defaults, names in any case, the Boolean switch, the scrambled
// password and where its key may come from.
#include "shell/ArquivoIni.h"
#include "platform/vcl/Application.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh temporary folder. Config lookups that follow XDG_CONFIG_HOME land in its
// config subfolder, and the key variable is cleared so no test inherits a key from the
// environment. TearDown unsets both variables rather than restoring their earlier values.
class ArquivoIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        qputenv("XDG_CONFIG_HOME", pasta.filePath(QStringLiteral("config")).toUtf8());
        qunsetenv("IMPRIMEETIQUETA_CHAVE_SENHA");
    }
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("IMPRIMEETIQUETA_CHAVE_SENHA");
    }
    // Overwrites arquivo.ini in the temporary folder and returns its path. The QFile closes when
    // it goes out of scope, so the content is on disk before the reader opens it. A failed open is
    // only an EXPECT, so the test goes on.
    QString escrever(const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(QStringLiteral("arquivo.ini"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        return caminho;
    }
    // Writes the key plus a newline to the path the code under test reads, creating its folder
    // first. The permissions are set only after the file is closed. An ASSERT failure here leaves
    // only this helper, not the calling test.
    void escreverChave(const QByteArray& chave, QFileDevice::Permissions permissoes)
    {
        QDir().mkpath(QFileInfo(CaminhoArquivoChaveSenha()).absolutePath());
        QFile f(CaminhoArquivoChaveSenha());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(chave + "\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(permissoes));
    }
    QTemporaryDir pasta;
};

// One reading case, with the value expected for each key.
struct CasoIni {
    const char* nome;
    QByteArray conteudo; // null: no file at all
    QString host, banco, porta, login, destino;
    bool mobile;
};

TEST_F(ArquivoIniTest, ReadsEachKeyWithItsDefault)
{
    // When a key is absent, host, database and destination are empty, the port is "5432", the
    // login is "postgres", and phone labels are off. EtiquetaMobile turns on for any non-zero
    // number (1 and -1) and stays off for 0 or for text such as "true".
    const CasoIni casos[] = {
        {"sem arquivo", QByteArray(), "", "", "5432", "postgres", "", false},
        {"arquivo vazio", "", "", "", "5432", "postgres", "", false},
        {"completo",
         "[bd]\nhost=10.0.0.5\nnome=loja\n[dadosbanco]\nporta=5433\nlogin=etiqueta\n"
         "[Etiqueta]\ndestino=CAIXA 01\nEtiquetaMobile=1\n",
         "10.0.0.5", "loja", "5433", "etiqueta", "CAIXA 01", true},
        {"nomes em outra caixa",
         "[BD]\nHOST=srv\nNome=Loja\n[DadosBanco]\nPORTA=6000\nLOGIN=caixa\n"
         "[etiqueta]\nDESTINO=x\netiquetamobile=1\n",
         "srv", "Loja", "6000", "caixa", "x", true},
        {"login vazio fica postgres", "[dadosbanco]\nlogin=\n", "", "", "5432", "postgres", "", false},
        {"EtiquetaMobile=true não é número", "[Etiqueta]\nEtiquetaMobile=true\n", "", "", "5432", "postgres", "",
         false},
        {"EtiquetaMobile=0", "[Etiqueta]\nEtiquetaMobile=0\n", "", "", "5432", "postgres", "", false},
        {"EtiquetaMobile=-1", "[Etiqueta]\nEtiquetaMobile=-1\n", "", "", "5432", "postgres", "", true},
    };
    for (const CasoIni& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A null conteudo leaves the path pointing at a file that is never created.
        QString caminho = pasta.filePath(QStringLiteral("nao-existe.ini"));
        if (!caso.conteudo.isNull())
            caminho = escrever(caso.conteudo);
        const ConfiguracaoArquivoIni ini = LerArquivoIni(caminho);
        EXPECT_EQ(ini.host, caso.host);
        EXPECT_EQ(ini.nome, caso.banco);
        EXPECT_EQ(ini.porta, caso.porta);
        EXPECT_EQ(ini.login, caso.login);
        EXPECT_EQ(ini.destino, caso.destino);
        EXPECT_EQ(ini.etiquetaMobile, caso.mobile);
        // None of the cases writes a password, so it must stay empty.
        EXPECT_TRUE(ini.senha.isEmpty());
    }
}

// The same function both scrambles and unscrambles, and it keeps the length, also for accented
// text and the empty string.
TEST_F(ArquivoIniTest, ScramblingIsItsOwnInverse)
{
    const QString chave = QStringLiteral("K3y");
    for (const QString& senha : {QStringLiteral("Segredo2024"), QStringLiteral("ação é"), QString()}) {
        SCOPED_TRACE(senha.toStdString());
        const QString embaralhada = DescriptografarSenha(senha, chave);
        EXPECT_EQ(embaralhada.size(), senha.size());
        EXPECT_EQ(DescriptografarSenha(embaralhada, chave), senha);
        if (!senha.isEmpty()) {
            EXPECT_NE(embaralhada, senha);
        }
    }
    // A character equal to its key character stays as it is both ways; the key repeats.
    EXPECT_EQ(DescriptografarSenha(QStringLiteral("K3yK"), chave), QStringLiteral("K3yK"));
    // With the three-character key "K3y", the fourth character reuses key character 0, so "aaaa"
    // at index 3 scrambles the same way as "a" at index 0.
    EXPECT_EQ(DescriptografarSenha(QStringLiteral("aaaa"), chave).at(3),
              DescriptografarSenha(QStringLiteral("a"), chave).at(0));
}

TEST_F(ArquivoIniTest, ScrambledPasswordNeedsTheKeyFromEnvironmentOrProtectedFile)
{
    const QString senha = QStringLiteral("Segredo2024");
    const QString chave = QStringLiteral("K3y");
    const QString embaralhada = DescriptografarSenha(senha, chave);
    ASSERT_EQ(embaralhada, embaralhada.trimmed()); // the ini reader trims blanks

    // Builds a connection setup in which only the scrambled flag varies.
    auto ini = [&](const char* criptografada) {
        ConfiguracaoArquivoIni c;
        c.host = QStringLiteral("srv");
        c.porta = QStringLiteral("5432");
        c.login = QStringLiteral("postgres");
        c.senha = embaralhada;
        c.criptografada = QLatin1String(criptografada);
        return c;
    };

    // Only "SIM", exactly, means scrambled.
    EXPECT_EQ(ConfiguracaoConexao(ini("sim")).password, embaralhada);
    // An empty flag likewise hands the stored text over unchanged.
    EXPECT_EQ(ConfiguracaoConexao(ini("")).password, embaralhada);

    // No key anywhere: a clear message that names where to put it, never the password.
    try {
        // Neither the variable nor the key file exists yet, so this call must throw.
        ConfiguracaoConexao(ini("SIM"));
        ADD_FAILURE() << "expected an error without a key";
    } catch (const vcl::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("IMPRIMEETIQUETA_CHAVE_SENHA"))) << e.message().toStdString();
        // Neither the scrambled password nor the clear one may appear in the message.
        EXPECT_FALSE(e.message().contains(embaralhada));
        EXPECT_FALSE(e.message().contains(senha));
    }

    // A key file other users can read is refused; once private it is used.
    escreverChave(chave.toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // ReadOther lets other users read the file, so the key is refused and the call throws.
    EXPECT_THROW(ConfiguracaoConexao(ini("SIM")), vcl::Exception);
    escreverChave(chave.toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ConfiguracaoConexao(ini("SIM")).password, senha);

    // The environment wins over the file.
    qputenv("IMPRIMEETIQUETA_CHAVE_SENHA", "XyZ");
    // The file still holds "K3y", but the variable's "XyZ" is used instead, which gives a password
    // other than the original.
    EXPECT_EQ(ConfiguracaoConexao(ini("SIM")).password, DescriptografarSenha(embaralhada, QStringLiteral("XyZ")));

    // Through the file, as a station has it.
    qunsetenv("IMPRIMEETIQUETA_CHAVE_SENHA");
    const QString caminho =
        escrever(QByteArray("[dadosbanco]\nsenha=") + embaralhada.toUtf8() + "\ncriptografada=SIM\n");
    // End to end: the reader takes senha and criptografada from [dadosbanco], and the private key
    // file written above unscrambles the password.
    EXPECT_EQ(ConfiguracaoConexao(LerArquivoIni(caminho)).password, senha);
}

// Each of these ports is refused: not a number, empty, 70000 (above the 65535 a TCP port can be),
// and zero. The message names the port and never contains the password.
TEST_F(ArquivoIniTest, PortMustBeANumber)
{
    ConfiguracaoArquivoIni c;
    c.senha = QStringLiteral("naomostrar");
    for (const char* porta : {"abc", "", "70000", "0"}) {
        SCOPED_TRACE(porta);
        c.porta = QLatin1String(porta);
        try {
            ConfiguracaoConexao(c);
            ADD_FAILURE() << "expected an error";
        } catch (const vcl::Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("porta"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(c.senha));
        }
    }
    c.porta = QStringLiteral("5433");
    // The optional second argument becomes the connection's applicationName.
    const db::ConnectionSettings s = ConfiguracaoConexao(c, QStringLiteral("Teste"));
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.password, QStringLiteral("naomostrar"));
    EXPECT_EQ(s.applicationName, QStringLiteral("Teste"));
}

} // namespace
