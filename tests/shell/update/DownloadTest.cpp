// The download component against a server on loopback: names from the address, a complete download, what
// is left after failures, one transfer at a time, cancelling, time-out, redirect and certificates.
#include "Comum.h"
#include "ServidorHttp.h"
#include "shell/update/cDownload.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Fim {
    bool terminou = false;
    bool cancelado = false;
    bool sucesso = false;
    QString arquivo;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        download.SetPastaBase(pasta.path());
        download.SetTempoLimite(2000);
        QObject::connect(&download, &TCDownload::OnTerminarDownload, [this](bool c, bool s, const QString& a) {
            fim = {true, c, s, a};
        });
    }
    bool aguardaFim()
    {
        return Aguarda([this] { return fim.terminou; }, 10000);
    }
    QStringList arquivosDaPasta() const
    {
        return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir pasta;
    ServidorHttp servidor;
    TCDownload download;
    Fim fim;
};

TEST(DownloadNomes, NameAndHostComeFromTheAddress)
{
    struct Caso {
        const char* url;
        const char* nome;
        const char* host;
    };
    const Caso casos[] = {
        {"http://h/dir/file.zip", "file.zip", "h"},
        {"https://usuario:senha@Servidor.Exemplo:8443/a/b/Atualizador.zip", "Atualizador.zip", "servidor.exemplo"},
        {"http://h/dir/file.zip?x=1", "file.zip", "h"},
        {"http://h/baixar?arquivo=/etc/passwd", "baixar", "h"},
        {"http://h/dir/", "", "h"},
        {"http://h/dir/..", "", "h"},
        {"http://h/a%2F..%2Fb.zip", "b.zip", "h"},
        {"http://h", "", "h"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TCDownload::NomeArquivoDaUrl(QString::fromLatin1(c.url)), QString::fromLatin1(c.nome)) << c.url;
        EXPECT_EQ(TCDownload::HostDaUrl(QString::fromLatin1(c.url)), QString::fromLatin1(c.host)) << c.url;
    }
}

TEST_F(DownloadTest, CompleteDownloadReportsStartProgressAndTheFile)
{
    const QByteArray corpo(300 * 1024, 'z');
    servidor.Rota("/pasta/pacote.zip", {200, corpo, {}, 0, false});
    QSignalSpy inicio(&download, &TCDownload::OnIniciaDownload);
    QSignalSpy progresso(&download, &TCDownload::OnRecebeDados);
    // An old file of the same name never passes for the new one.
    {
        QFile antigo(QDir(pasta.path()).filePath("pacote.zip"));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    ASSERT_TRUE(download.Baixar(servidor.Url("/pasta/pacote.zip?v=2")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_FALSE(fim.cancelado);
    EXPECT_TRUE(fim.sucesso);
    EXPECT_EQ(fim.arquivo, QDir(pasta.path()).filePath("pacote.zip"));
    EXPECT_EQ(LeArquivo(fim.arquivo), corpo);
    ASSERT_EQ(inicio.count(), 1);
    EXPECT_EQ(inicio[0][0].toString(), "pacote.zip");
    EXPECT_EQ(inicio[0][1].toLongLong(), corpo.size());
    EXPECT_EQ(servidor.Contagem("HEAD", "/pasta/pacote.zip"), 1);
    EXPECT_EQ(servidor.Contagem("GET", "/pasta/pacote.zip"), 1);
    if (!progresso.isEmpty()) {
        EXPECT_EQ(progresso.last()[2].toLongLong(), corpo.size());
    }
    EXPECT_EQ(arquivosDaPasta(), QStringList{"pacote.zip"});
}

TEST_F(DownloadTest, FailuresLeaveNothingBehind)
{
    servidor.Rota("/vazio.zip", {200, {}, {}, 0, false});
    servidor.Rota("/mudou.zip", {302, {}, {{"Location", servidor.Url("/real.zip").toUtf8()}}, 0, false});
    servidor.Rota("/real.zip", {200, "conteudo real", {}, 0, false});
    servidor.Rota("/mudo.zip", {200, {}, {}, 0, true});

    struct Caso {
        const char* caminho;
        bool sucesso;
    };
    const Caso casos[] = {{"/falta.zip", false}, {"/mudo.zip", false}, {"/mudou.zip", true}, {"/vazio.zip", true}};
    for (const auto& c : casos) {
        fim = {};
        QDir(pasta.path()).removeRecursively();
        QDir().mkpath(pasta.path());
        ASSERT_TRUE(download.Baixar(servidor.Url(QString::fromLatin1(c.caminho)))) << c.caminho;
        ASSERT_TRUE(aguardaFim()) << c.caminho;
        EXPECT_EQ(fim.sucesso, c.sucesso) << c.caminho;
        EXPECT_FALSE(fim.cancelado) << c.caminho;
        if (c.sucesso) {
            EXPECT_EQ(arquivosDaPasta().size(), 1) << c.caminho;
        } else {
            EXPECT_TRUE(fim.arquivo.isEmpty()) << c.caminho;
            EXPECT_TRUE(arquivosDaPasta().isEmpty()) << c.caminho << ": " << arquivosDaPasta().join(",").toStdString();
        }
    }
    EXPECT_EQ(LeArquivo(QDir(pasta.path()).filePath("vazio.zip")), QByteArray());
}

TEST_F(DownloadTest, NoServerOrNoFileNameEndsAtOnceAsFailure)
{
    ServidorHttp fechado;
    const QString url = fechado.Url("/x.zip");
    fechado.close();
    ASSERT_TRUE(download.Baixar(url));
    ASSERT_TRUE(aguardaFim());
    EXPECT_FALSE(fim.sucesso);

    fim = {};
    EXPECT_FALSE(download.Baixar(servidor.Url("/pasta/")));
    EXPECT_TRUE(fim.terminou);
    EXPECT_FALSE(fim.sucesso);
    EXPECT_FALSE(download.EmAndamento());
    EXPECT_TRUE(arquivosDaPasta().isEmpty());
}

TEST_F(DownloadTest, SecondDownloadIsRefusedWhileOneRuns)
{
    servidor.Rota("/lento.zip", {200, "devagar", {}, 400, false});
    servidor.Rota("/outro.zip", {200, "outro", {}, 0, false});
    ASSERT_TRUE(download.Baixar(servidor.Url("/lento.zip")));
    EXPECT_FALSE(download.Baixar(servidor.Url("/outro.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_TRUE(fim.sucesso);
    EXPECT_EQ(LeArquivo(fim.arquivo), "devagar");
    EXPECT_EQ(servidor.Contagem("HEAD", "/outro.zip") + servidor.Contagem("GET", "/outro.zip"), 0);
    // Once it has ended the next one is accepted.
    fim = {};
    EXPECT_TRUE(download.Baixar(servidor.Url("/outro.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_TRUE(fim.sucesso);
}

TEST_F(DownloadTest, StopDuringTheTransferReportsCancelledAndKeepsNothing)
{
    servidor.Rota("/lento.zip", {200, QByteArray(1000, 'a'), {}, 3000, false});
    QObject::connect(
        &download, &TCDownload::OnIniciaDownload, &download, [this] { download.Stop(); }, Qt::QueuedConnection);
    ASSERT_TRUE(download.Baixar(servidor.Url("/lento.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_TRUE(fim.cancelado);
    EXPECT_FALSE(fim.sucesso);
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    // Stopped by the start handler itself, before the transfer began: no request for the body is sent.
    TCDownload outro;
    outro.SetPastaBase(pasta.path());
    QObject::connect(&outro, &TCDownload::OnIniciaDownload, &outro, [&outro] { outro.Stop(); });
    QObject::connect(&outro, &TCDownload::OnTerminarDownload, [this](bool c, bool s, const QString& a) {
        fim = {true, c, s, a};
    });
    fim = {};
    const int gets = servidor.Contagem("GET", "/lento.zip");
    ASSERT_TRUE(outro.Baixar(servidor.Url("/lento.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_TRUE(fim.cancelado);
    EXPECT_FALSE(outro.EmAndamento());
    EXPECT_EQ(servidor.Contagem("GET", "/lento.zip"), gets);
    EXPECT_TRUE(arquivosDaPasta().isEmpty());
}

TEST_F(DownloadTest, UntrustedCertificateIsRefusedAndATrustedOneAccepted)
{
    QTemporaryDir chaves;
    const auto par = CertificadoAutoAssinado(chaves.path());
    ASSERT_TRUE(par) << "openssl could not make a test certificate";
    ServidorHttp seguro;
    seguro.UsarTls(par->certificado, par->chave);
    seguro.Rota("/seguro.zip", {200, "seguro", {}, 0, false});

    // Its name is the download host and its only fault is the issuer nobody trusts: still refused.
    ASSERT_TRUE(download.Baixar(seguro.Url("/seguro.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_FALSE(fim.sucesso);
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    QSslConfiguration confiando = QSslConfiguration::defaultConfiguration();
    confiando.setCaCertificates({par->certificado});
    download.SetConfiguracaoSsl(confiando);
    fim = {};
    ASSERT_TRUE(download.Baixar(seguro.Url("/seguro.zip")));
    ASSERT_TRUE(aguardaFim());
    EXPECT_TRUE(fim.sucesso);
    EXPECT_EQ(LeArquivo(fim.arquivo), "seguro");
}

} // namespace
