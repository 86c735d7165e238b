#include "shell/update/cDownload.h"

#include "platform/vcl/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QStandardPaths>
#include <QFileInfo>
#include <QUrl>

namespace {
// What Qt holds of the answer before the window's thread writes it: with no bound, a server faster than the
// disk filled the memory with the whole answer.
constexpr qint64 TamanhoBuffer = 1024 * 1024;
} // namespace

TCDownload::TCDownload(QObject* AOwner)
    : QObject(AOwner), FVigia(new QTimer(this))
{
    vcl::connect(FVigia, &QTimer::timeout, this, &TCDownload::vigiar);
}

TCDownload::~TCDownload()
{
    if (FAsyncResult) {
        FAsyncResult->disconnect(this);
        FAsyncResult->abort();
    }
}

void TCDownload::SetConfiguracaoSsl(const QSslConfiguration& c)
{
    FSsl = c;
    // Open connections keep the trust they were made with.
    if (FClient)
        FClient->clearConnectionCache();
}

QString TCDownload::PastaBase() const
{
    if (!FPastaBase.isEmpty())
        return FPastaBase;
    // As the error log: a read-only install keeps its downloads in the user's own data folder.
    const QFileInfo pastaExe(QCoreApplication::applicationDirPath());
    if (pastaExe.isDir() && pastaExe.isWritable())
        return pastaExe.filePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

namespace {
// A plain file name, or empty when it would name a folder or reach outside the download folder.
QString nomeValido(const QString& nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome.contains(QChar(0)))
        return {};
    return nome;
}
} // namespace

QString TCDownload::NomeArquivoDaUrl(const QString& url)
{
    return nomeValido(QUrl(url.trimmed()).fileName(QUrl::FullyDecoded));
}

QString TCDownload::HostDaUrl(const QString& url)
{
    return QUrl(url.trimmed()).host().toLower();
}

QNetworkReply* TCDownload::enviar(const QString& metodo)
{
    QNetworkRequest req{QUrl(FUrl)};
    req.setRawHeader("Cache-Control", "no-cache");
    req.setSslConfiguration(FSsl);
    // The watch (vigiar) bounds the silence, and a trickle too.
    return metodo == QLatin1String("HEAD") ? FClient->head(req) : FClient->get(req);
}

bool TCDownload::Baixar(const QString& url)
{
    if (FEmAndamento)
        return false;
    FErro.clear();
    FUrl = url.trimmed();
    FNomeArquivo = NomeArquivo.isEmpty() ? NomeArquivoDaUrl(FUrl) : nomeValido(NomeArquivo);
    FHostDownload = HostDaUrl(FUrl);
    const QUrl endereco(FUrl);
    const QString esquema = endereco.scheme().toLower();
    QString pasta = PastaBase();
    if (!PastaDownload.trimmed().isEmpty())
        pasta = QDir(pasta).filePath(PastaDownload);
    LFileName = FNomeArquivo.isEmpty() ? QString() : QDir(pasta).filePath(FNomeArquivo);

    bool ok = !FNomeArquivo.isEmpty() && endereco.isValid() &&
              (esquema == QLatin1String("http") || esquema == QLatin1String("https"));
    // A file of the same name stays as it is until a complete download replaces it in one step; a failure
    // reports no file, so an old one never passes for this download's.
    if (ok)
        ok = QDir().mkpath(pasta);
    if (!ok) {
        emit OnTerminarDownload(false, false, QString());
        return false;
    }

    // A manager of its own for each download: after a transfer was cut short (an answer over the limit), the next
    // one through the same manager sometimes ran without its read buffer's bound, and a window held up by a busy
    // machine then found the whole answer in memory.
    if (FClient)
        FClient->deleteLater();
    FClient = new QNetworkAccessManager(this);
    FClient->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    FEmAndamento = true;
    FCancelado = false;
    FErroEscrita = false;
    FRecebidos = 0;
    FRecebidosNoUltimoAvanco = 0;
    FUltimoAvanco.start();
    FInicio.start();
    FVigia->start(qBound(50, FTempoLimite / 10, 1000));
    FAsyncResult = enviar(QStringLiteral("HEAD"));
    vcl::connect(FAsyncResult, &QNetworkReply::finished, this, &TCDownload::cabecalhoRecebido);
    return true;
}

void TCDownload::cabecalhoRecebido()
{
    QNetworkReply* head = FAsyncResult;
    FAsyncResult = nullptr;
    head->deleteLater();
    // Only a failure to reach the server stops here; a server that refuses HEAD still serves the GET.
    const QVariant status = head->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (FCancelado || !FErro.isEmpty() || !status.isValid()) {
        encerrar(false);
        return;
    }
    const QVariant tamanho = head->header(QNetworkRequest::ContentLengthHeader);
    if (status.toInt() == 200 && tamanho.isValid() && excedeLimite(tamanho.toLongLong())) {
        encerrar(false);
        return;
    }
    emit OnIniciaDownload(FNomeArquivo, tamanho.isValid() ? tamanho.toLongLong() : -1);
    if (FCancelado || !FErro.isEmpty()) { // stopped from the handler
        encerrar(false);
        return;
    }
    iniciarGet();
}

void TCDownload::encerrar(bool sucesso)
{
    FVigia->stop();
    FEmAndamento = false;
    emit OnTerminarDownload(FCancelado, sucesso, sucesso ? LFileName : QString());
}

bool TCDownload::excedeLimite(qint64 tamanho)
{
    if (tamanho <= FTamanhoMaximo)
        return false;
    FErro = QStringLiteral("A atualização é maior que o limite de %1 MB e não foi baixada.")
                .arg(FTamanhoMaximo / (1024 * 1024));
    return true;
}

void TCDownload::vigiar()
{
    if (FInicio.elapsed() >= FTempoTotal) {
        const qint64 segundos = (FTempoTotal + 999) / 1000;
        FErro = QStringLiteral("O download da atualização não terminou em %1 e foi interrompido.")
                    .arg(segundos % 60 == 0 ? QStringLiteral("%1 minutos").arg(segundos / 60)
                                            : QStringLiteral("%1 segundos").arg(segundos));
        if (FAsyncResult)
            FAsyncResult->abort();
        return;
    }
    if (FUltimoAvanco.elapsed() < FTempoLimite)
        return;
    FErro = QStringLiteral("O servidor de atualização parou de responder durante o download.");
    if (FAsyncResult)
        FAsyncResult->abort();
}

bool TCDownload::guardar(const QByteArray& bloco)
{
    FRecebidos += bloco.size();
    if (FRecebidos - FRecebidosNoUltimoAvanco >= BytesMinimosPorIntervalo) {
        FRecebidosNoUltimoAvanco = FRecebidos;
        FUltimoAvanco.restart();
    }
    // Refused before its bytes reach the disk.
    if (excedeLimite(FRecebidos))
        return false;
    if (FDownloadStream->write(bloco) != bloco.size()) {
        FErroEscrita = true;
        return false;
    }
    return true;
}

void TCDownload::iniciarGet()
{
    FDownloadStream = std::make_unique<QSaveFile>(LFileName);
    FDownloadStream->setDirectWriteFallback(false);
    if (!FDownloadStream->open(QIODevice::WriteOnly)) {
        FDownloadStream.reset();
        encerrar(false);
        return;
    }
    FGlobalStart.start();
    FUltimoAvanco.restart();
    FAsyncResult = enviar(QStringLiteral("GET"));
    FAsyncResult->setReadBufferSize(TamanhoBuffer);
    vcl::connect(FAsyncResult, &QNetworkReply::metaDataChanged, this, &TCDownload::cabecalhoDoGet);
    vcl::connect(FAsyncResult, &QNetworkReply::readyRead, this, &TCDownload::dadosRecebidos);
    vcl::connect(FAsyncResult, &QNetworkReply::downloadProgress, this, &TCDownload::progresso);
    vcl::connect(FAsyncResult, &QNetworkReply::finished, this, &TCDownload::terminou);
}

void TCDownload::cabecalhoDoGet()
{
    if (!FAsyncResult)
        return;
    const int status = FAsyncResult->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant tamanho = FAsyncResult->header(QNetworkRequest::ContentLengthHeader);
    if (status == 200 && tamanho.isValid() && excedeLimite(tamanho.toLongLong()))
        FAsyncResult->abort();
}

void TCDownload::dadosRecebidos()
{
    if (!FAsyncResult || !FDownloadStream || FErroEscrita || !FErro.isEmpty())
        return;
    // Bodies of redirects and error answers are never part of the file.
    const int status = FAsyncResult->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bloco = FAsyncResult->readAll();
    if (status == 200 && !guardar(bloco))
        FAsyncResult->abort();
}

void TCDownload::progresso(qint64 recebidos, qint64)
{
    const qint64 decorrido = FGlobalStart.elapsed();
    if (decorrido <= 0 || recebidos <= 0)
        return;
    const qint64 velocidade = recebidos * 1000 / decorrido;
    emit OnRecebeDados(FNomeArquivo, int(velocidade / 1024), recebidos);
}

void TCDownload::terminou()
{
    QNetworkReply* reply = FAsyncResult;
    FAsyncResult = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool sucesso = reply->error() == QNetworkReply::NoError && status == 200 && !FErroEscrita && FErro.isEmpty() &&
                   FDownloadStream && guardar(reply->readAll());
    sucesso = sucesso && FDownloadStream->commit();
    if (FDownloadStream && !sucesso)
        FDownloadStream->cancelWriting();
    FDownloadStream.reset();
    encerrar(sucesso);
}

void TCDownload::Stop()
{
    if (!FEmAndamento)
        return;
    FCancelado = true;
    if (FAsyncResult)
        FAsyncResult->abort();
}
