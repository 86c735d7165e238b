// The download component against a server on loopback: names from the address, a complete download, what
// is left after failures, one transfer at a time, cancelling, time-out, redirect, certificates, and the bounds
// on a download (its size, the memory it takes, a server that stalls).
#include "Comum.h"
#include "ServidorFluxo.h"
#include "ServidorHttp.h"
#include "shell/update/cDownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A field of /proc/self/status in bytes (VmRSS: resident now, VmHWM: peak since the last reset).
qint64 memoria(const char* campo)
{
    const QList<QByteArray> linhas = LeArquivo(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& l : linhas)
        if (l.startsWith(campo))
            return l.mid(qstrlen(campo) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
// Brings the peak (VmHWM) down to what is resident now.
void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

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

    QString noDestino(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    void gravaAntigo(const QString& nome)
    {
        QFile antigo(noDestino(nome));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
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

TEST_F(DownloadTest, AnswerOverTheLimitIsRefusedInConstantMemoryAndKeepsTheOldFile)
{
    const qint64 mb = 1024 * 1024;
    const qint64 limite = 32 * mb;
    download.SetTamanhoMaximo(limite);
    const QString excesso = QStringLiteral("A atualização é maior que o limite de 32 MB e não foi baixada.");
    struct Caso {
        const char* nome;
        ServidorFluxo::Forma forma;
        qint64 tamanho;
        bool sucesso;
        int gets;
    };
    const Caso casos[] = {
        // Its announced length refuses it before the body is asked for.
        {"1 GiB anunciado", ServidorFluxo::Forma::Tamanho, 1024 * mb, false, 0},
        {"1 GiB anunciado só no GET", ServidorFluxo::Forma::SoNoGet, 1024 * mb, false, 1},
        // No length anywhere: the bytes that come decide.
        {"64 MB sem tamanho", ServidorFluxo::Forma::Fragmentado, 64 * mb, false, 1},
        {"exatamente o limite", ServidorFluxo::Forma::Fragmentado, limite, true, 1},
    };
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks aside (its quarantine, 256 MB) before they are used again: the bound
    // still tells a stream from a whole answer kept in memory.
    constexpr qint64 limitePico = 512 * mb;
#else
    constexpr qint64 limitePico = 16 * mb;
#endif
    for (const auto& c : casos) {
        QDir(pasta.path()).removeRecursively();
        QDir().mkpath(pasta.path());
        gravaAntigo("pacote.zip");
        ServidorFluxo servidorFluxo(c.forma, c.tamanho);
        // The window's thread runs the transfer: its timer keeps ticking all along.
        QElapsedTimer relogio;
        qint64 maiorPausa = 0;
        QTimer batida;
        QObject::connect(&batida, &QTimer::timeout, [&] { maiorPausa = qMax(maiorPausa, relogio.restart()); });
        fim = {};
        const qint64 residente = memoria("VmRSS:");
        reiniciaPico();
        relogio.start();
        batida.start(20);
        ASSERT_TRUE(download.Baixar(servidorFluxo.Url("/pacote.zip"))) << c.nome;
        ASSERT_TRUE(Aguarda([this] { return fim.terminou; }, 120000)) << c.nome;
        batida.stop();
        const qint64 pico = memoria("VmHWM:") - residente;
        std::printf("%s: peak growth %lld KB, longest pause %lld ms, %lld MB sent\n", c.nome, pico / 1024, maiorPausa,
                    servidorFluxo.Enviados() / mb);
        EXPECT_EQ(fim.sucesso, c.sucesso) << c.nome;
        EXPECT_FALSE(fim.cancelado) << c.nome;
        EXPECT_EQ(servidorFluxo.Gets(), c.gets) << c.nome;
        EXPECT_LT(pico, limitePico) << c.nome;
        EXPECT_LT(maiorPausa, 2000) << c.nome;
        EXPECT_EQ(arquivosDaPasta(), QStringList{"pacote.zip"}) << c.nome;
        if (c.sucesso) {
            EXPECT_EQ(QFileInfo(noDestino("pacote.zip")).size(), limite) << c.nome;
            EXPECT_TRUE(download.Erro().isEmpty()) << c.nome;
        } else {
            EXPECT_EQ(LeArquivo(noDestino("pacote.zip")), "antigo") << c.nome;
            EXPECT_EQ(download.Erro(), excesso) << c.nome;
        }
    }
}

TEST_F(DownloadTest, ServerThatTricklesOrFallsSilentIsGivenUp)
{
    download.SetTempoLimite(1000);
    const QString parado = QStringLiteral("O servidor de atualização parou de responder durante o download.");
    // One byte every 50 ms: each byte is news, but 1000 bytes would take 50 s.
    ServidorFluxo gotejando(ServidorFluxo::Forma::GotaAGota, 1000, 50);
    servidor.Rota("/mudo.zip", {200, {}, {}, 0, true});
    const QString urls[] = {gotejando.Url("/pacote.zip"), servidor.Url("/mudo.zip")};
    for (const QString& url : urls) {
        QDir(pasta.path()).removeRecursively();
        QDir().mkpath(pasta.path());
        gravaAntigo(TCDownload::NomeArquivoDaUrl(url));
        fim = {};
        QElapsedTimer relogio;
        relogio.start();
        ASSERT_TRUE(download.Baixar(url)) << qPrintable(url);
        ASSERT_TRUE(Aguarda([this] { return fim.terminou; }, 20000)) << qPrintable(url);
        EXPECT_GE(relogio.elapsed(), 900) << qPrintable(url);
        EXPECT_FALSE(fim.sucesso) << qPrintable(url);
        EXPECT_FALSE(fim.cancelado) << qPrintable(url);
        EXPECT_EQ(download.Erro(), parado) << qPrintable(url);
        EXPECT_EQ(LeArquivo(noDestino(TCDownload::NomeArquivoDaUrl(url))), "antigo") << qPrintable(url);
        EXPECT_EQ(arquivosDaPasta().size(), 1) << qPrintable(url);
    }
    EXPECT_GT(gotejando.Enviados(), 0);
    EXPECT_LT(gotejando.Enviados(), 1000);
}

// Just over 1 KB per watch interval keeps the stall watch quiet; the total time limit still ends it.
TEST_F(DownloadTest, ServerThatSendsJustEnoughForeverIsGivenUpAtTheTotalLimit)
{
    download.SetTempoLimite(1000);
    download.SetTempoTotal(3000);
    ServidorFluxo gotejando(ServidorFluxo::Forma::GotaAGota, 64LL * 1024 * 1024, 200, 1200);
    const QString url = gotejando.Url("/pacote.zip");
    gravaAntigo(TCDownload::NomeArquivoDaUrl(url));
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(download.Baixar(url));
    ASSERT_TRUE(Aguarda([this] { return fim.terminou; }, 60000));
    EXPECT_GE(relogio.elapsed(), 2900);
    EXPECT_LT(relogio.elapsed(), 30000); // far past the 3 s, far short of the hours the trickle would take
    EXPECT_FALSE(fim.sucesso);
    EXPECT_FALSE(fim.cancelado);
    EXPECT_EQ(download.Erro(), QStringLiteral("O download da atualização não terminou em 3 segundos e foi interrompido."));
    EXPECT_EQ(LeArquivo(noDestino(TCDownload::NomeArquivoDaUrl(url))), "antigo");
    EXPECT_EQ(arquivosDaPasta().size(), 1);
    EXPECT_GT(gotejando.Enviados(), 10 * 1024);
    // The limit a shop gets: the README states it.
    EXPECT_EQ(TCDownload::TempoTotalPadrao, 30LL * 60 * 1000);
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
