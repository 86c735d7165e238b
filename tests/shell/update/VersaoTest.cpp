// Version blocks of executables (written by the build, read back from ELF files) and the questions to the
// version service.
#include "Comum.h"
#include "ElfTeste.h"
#include "ServidorHttp.h"
#include "shell/update/ArquivosInfo.h"
#include "shell/update/Elf.h"
#include "shell/update/uAtualizacaoAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the version block from this very executable's file. A key that is absent reads as an empty
// string.
TEST(VersaoExecutavel, TheBuildWritesTheBlockIntoTheProgram)
{
    // This test program carries the block its CMake file asks for.
    TArquivoInfo eu(QCoreApplication::applicationFilePath());
    EXPECT_EQ(eu.CompanyName(), "Vorpela");
    EXPECT_EQ(eu.InternalName(), "ParvolinoEtiqueta");
    EXPECT_EQ(eu.Description(), "Impressão de Etiquetas \"teste\"");
    EXPECT_EQ(eu.Versao(), 255);
    EXPECT_EQ(eu.Values("OriginalFilename"), "update_versao_test");
    EXPECT_EQ(eu.Values("NaoExiste"), "");

    // A default config with no address still reports the running program's own release, as text.
    TDMAtualizacaoAPI modulo(TConfigAtualizacao{});
    EXPECT_EQ(modulo.VersaoSistema(), "255");

    // The file from AtualizadorFalso(19) is expected to read as release 19 and to count as an
    // executable ELF.
    TArquivoInfo falso(AtualizadorFalso(19));
    EXPECT_EQ(falso.ProductName(), "ParvolinoAtualizacao");
    EXPECT_EQ(falso.Versao(), 19);
    EXPECT_TRUE(elf::isExecutable(AtualizadorFalso(19)));
}

TEST(VersaoExecutavel, ValuesAndReleaseNumberOfTheBlock)
{
    QTemporaryDir pasta;
    struct Caso {
        const char* produto;
        const char* fileVersion;
        const char* produtoLido;
        int versao;
    };
    const Caso casos[] = {
        {"ParvolinoEtiqueta", "255.0.0.0", "ParvolinoEtiqueta", 255},
        {"Parvolino Retaguarda", "7", "ParvolinoRetaguarda", 7},
        {"ParvolinoNFCe", "x.1", "ParvolinoPDV", 0},
        {"ParvolinoNFCE", "", "ParvolinoPDV", 0},
        {"parvolinonfce", nullptr, "parvolinonfce", 0},
    };
    for (const auto& c : casos) {
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.produto));
        GravaArquivo(arquivo,
                     ElfMinimo(62, BlocoVersao(QString::fromLatin1(c.produto),
                                               c.fileVersion ? QString::fromLatin1(c.fileVersion) : QString())));
        TArquivoInfo info(arquivo);
        EXPECT_EQ(info.ProductName(), QString::fromLatin1(c.produtoLido)) << c.produto;
        EXPECT_EQ(info.GetOriginalProductName(), QString::fromLatin1(c.produto));
        EXPECT_EQ(info.Versao(), c.versao) << c.produto;
    }

    // No block, no ELF, no file: empty values and release 0.
    const QString semBloco = pasta.filePath("semBloco");
    GravaArquivo(semBloco, ElfMinimo(62));
    const QString texto = pasta.filePath("script.sh");
    GravaArquivo(texto, "#!/bin/sh\necho oi\n");
    // Three inputs: an ELF with no block, a shell script, and a path that does not exist.
    for (const QString& arquivo : {semBloco, texto, pasta.filePath("nenhum")}) {
        TArquivoInfo info(arquivo);
        EXPECT_EQ(info.ProductName(), "");
        EXPECT_EQ(info.Versao(), 0);
        EXPECT_FALSE(info.PossuiAtualizacao());
    }
    EXPECT_TRUE(elf::isExecutable(semBloco));
    EXPECT_FALSE(elf::isExecutable(texto));
    // The same ELF bytes, written with GravaArquivo's last argument false, are expected not to
    // count as executable.
    GravaArquivo(pasta.filePath("semExecucao"), ElfMinimo(62), false);
    EXPECT_FALSE(elf::isExecutable(pasta.filePath("semExecucao")));
}

class ServicoVersaoTest : public ::testing::Test {
protected:
    // Points at the fixture's own server, and its 500 ms limit keeps the failing cases short.
    TConfigAtualizacao config()
    {
        TConfigAtualizacao c;
        c.Endereco = QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort());
        c.Token = QStringLiteral("abcdefghijklmnopqrstuvwxy");
        c.TempoLimiteMs = 500;
        return c;
    }
    ServidorHttp servidor;
};

TEST_F(ServicoVersaoTest, AnswersOfTheService)
{
    // Fields in order: status, body, headers, delay and silence.
    servidor.Rota("/getversao", {200,
                                 R"({"codprogramas":4,"nomeprograma":"Atualizador","versao":21,)"
                                 R"("url":"http://x/ParvolinoAtualizacao.zip","sha256":"AB12"})",
                                 {},
                                 0,
                                 false});
    TDMAtualizacaoAPI modulo(config());
    const auto programa = modulo.ConsultarVersao("ParvolinoAtualizacao");
    ASSERT_TRUE(programa);
    EXPECT_EQ(programa->Versao, 21);
    EXPECT_EQ(programa->Codprogramas, 4);
    EXPECT_EQ(programa->Url, "http://x/ParvolinoAtualizacao.zip");
    EXPECT_EQ(programa->Sha256, "AB12");
    ASSERT_EQ(servidor.Pedidos().size(), 1);
    EXPECT_EQ(servidor.Pedidos()[0].caminho, "/getversao?projeto=ParvolinoAtualizacao");
    // The Authorization header is expected to be Basic, with the base64 of a fixed user name, a
    // colon and the token.
    EXPECT_EQ(servidor.Pedidos()[0].autorizacao, "Basic " + QByteArray("vorpela:abcdefghijklmnopqrstuvwxy").toBase64());

    // No project, no address: nothing is asked.
    EXPECT_FALSE(modulo.ConsultarVersao(""));
    TDMAtualizacaoAPI semEndereco(TConfigAtualizacao{});
    EXPECT_FALSE(semEndereco.ConsultarVersao("ParvolinoAtualizacao"));
    // The count is still one, so neither refused query reached the server.
    EXPECT_EQ(servidor.Pedidos().size(), 1);
}

TEST_F(ServicoVersaoTest, NoAnswerCountsAsNothing)
{
    struct Caso {
        const char* nome;
        RespostaHttp resposta;
    };
    // Four ways to get no usable answer: a 404, an empty body, a server that stays silent, and a
    // reply held back for a minute. Each must give an empty result.
    const Caso casos[] = {
        {"404", {404, R"({"versao":30})", {}, 0, false}},
        {"corpo vazio", {200, "", {}, 0, false}},
        {"fora do tempo", {200, R"({"versao":30})", {}, 0, true}},
        {"atrasado", {200, R"({"versao":30})", {}, 60000, false}},
    };
    for (const auto& c : casos) {
        servidor.Rota("/getversao", c.resposta);
        TDMAtualizacaoAPI modulo(config());
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_FALSE(modulo.ConsultarVersao("ParvolinoEtiqueta")) << c.nome;
        // Far past the 500 ms limit (a busy machine is slow to wake), far short of the late answer's minute.
        EXPECT_LT(relogio.elapsed(), 20000) << c.nome;
    }
    // A service that cannot be reached.
    TConfigAtualizacao c = config();
    // The listener is closed before the module is built, so the connection is refused.
    servidor.close();
    TDMAtualizacaoAPI modulo(c);
    EXPECT_FALSE(modulo.ConsultarVersao("ParvolinoEtiqueta"));
    // An unreachable service also means no update is reported.
    EXPECT_FALSE(modulo.PossuiAtualizacaoSistema());
}

TEST_F(ServicoVersaoTest, SettingsFromIniAndEnvironment)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath("arquivo.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // tempolimite is not a number, so it falls back to 3000 ms. An address with no scheme or
        // port gets http and port 8084.
        f.write("[atualizacao]\r\nendereco=servidor.local\r\ntoken=t0k3n\r\ntempolimite=abc\r\n");
    }
    TConfigAtualizacao c = TConfigAtualizacao::Ler(ini);
    EXPECT_EQ(c.UrlConsulta("P").toString(), "http://servidor.local:8084/getversao?projeto=P");
    EXPECT_EQ(c.Usuario, "vorpela");
    EXPECT_EQ(c.Token, "t0k3n");
    EXPECT_EQ(c.TempoLimiteMs, 3000);

    // The environment overrides the address and token from the ini. They are unset right after
    // reading, so later tests see only the ini.
    qputenv("ETIQUETA_ATUALIZACAO_ENDERECO", "https://versao.exemplo/api/getversao");
    qputenv("ETIQUETA_ATUALIZACAO_TOKEN", "doambiente");
    c = TConfigAtualizacao::Ler(ini);
    qunsetenv("ETIQUETA_ATUALIZACAO_ENDERECO");
    qunsetenv("ETIQUETA_ATUALIZACAO_TOKEN");
    EXPECT_EQ(c.UrlConsulta("P").toString(), "https://versao.exemplo:8084/api/getversao?projeto=P");
    EXPECT_EQ(c.Token, "doambiente");
}

TEST_F(ServicoVersaoTest, StartUpCheckRunsInTheBackgroundWithinTheTimeOut)
{
    QObject contexto;
    struct Caso {
        const char* nome;
        RespostaHttp resposta;
        bool possui;
    };
    // The running program is release 255, so 256 is newer and reports true with version 256. The
    // same release reports false, and a silent server reports false after the time-out.
    const Caso casos[] = {
        {"mais nova", {200, R"({"versao":256})", {}, 0, false}, true},
        {"a mesma", {200, R"({"versao":255})", {}, 0, false}, false},
        {"sem resposta", {200, {}, {}, 0, true}, false},
    };
    // A limit longer than the default 3 s: a silent server's answer that came before it would be the default's.
    TConfigAtualizacao comLimite = config();
    comLimite.TempoLimiteMs = 4500;
    for (const auto& c : casos) {
        servidor.Rota("/getversao", c.resposta);
        std::optional<bool> resposta;
        int versao = -1;
        QElapsedTimer relogio;
        relogio.start();
        // The callback writes into locals captured by reference, and Aguarda waits up to 60 s for
        // it to have run.
        VerificarAtualizacaoSistema(comLimite, &contexto, [&](bool possui, int v) {
            resposta = possui;
            versao = v;
        });
        // The caller gets control back at once: with no answer yet (a check that had waited would have one,
        // even the silent server's after its time-out).
        EXPECT_FALSE(resposta.has_value()) << c.nome;
        ASSERT_TRUE(Aguarda([&] { return resposta.has_value(); }, 60000)) << c.nome;
        EXPECT_EQ(*resposta, c.possui) << c.nome;
        if (c.resposta.semResposta) {
            // 4000 rather than 4500 leaves slack for timer granularity while staying above the 3 s
            // default.
            EXPECT_GE(relogio.elapsed(), 4000) << c.nome; // the limit asked for, not the default 3 s
        }
        if (c.possui) {
            EXPECT_EQ(versao, 256);
        }
    }
    // The query names this executable's own project.
    const auto ultimo = servidor.Pedidos().last();
    EXPECT_EQ(ultimo.caminho, "/getversao?projeto=ParvolinoEtiqueta");
}

} // namespace
