#include "shell/update/cDownload.h"

#include "platform/vcl/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

TCDownload::TCDownload(QObject* AOwner) : QObject(AOwner), FClient(new QNetworkAccessManager(this))
{
    FClient->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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
    FClient->clearConnectionCache();
}

QString TCDownload::PastaBase() const
{
    return FPastaBase.isEmpty() ? QCoreApplication::applicationDirPath() : FPastaBase;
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
    req.setTransferTimeout(FTempoLimite);
    return metodo == QLatin1String("HEAD") ? FClient->head(req) : FClient->get(req);
}

bool TCDownload::Baixar(const QString& url)
{
    if (FEmAndamento)
        return false;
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

    FEmAndamento = true;
    FCancelado = false;
    FErroEscrita = false;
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
    if (FCancelado || !head->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        const bool cancelado = FCancelado;
        FEmAndamento = false;
        emit OnTerminarDownload(cancelado, false, QString());
        return;
    }
    const QVariant tamanho = head->header(QNetworkRequest::ContentLengthHeader);
    emit OnIniciaDownload(FNomeArquivo, tamanho.isValid() ? tamanho.toLongLong() : -1);
    if (FCancelado) { // stopped from the handler
        FEmAndamento = false;
        emit OnTerminarDownload(true, false, QString());
        return;
    }
    iniciarGet();
}

void TCDownload::iniciarGet()
{
    FDownloadStream = std::make_unique<QSaveFile>(LFileName);
    FDownloadStream->setDirectWriteFallback(false);
    if (!FDownloadStream->open(QIODevice::WriteOnly)) {
        FDownloadStream.reset();
        FEmAndamento = false;
        emit OnTerminarDownload(false, false, QString());
        return;
    }
    FGlobalStart.start();
    FAsyncResult = enviar(QStringLiteral("GET"));
    vcl::connect(FAsyncResult, &QNetworkReply::readyRead, this, &TCDownload::dadosRecebidos);
    vcl::connect(FAsyncResult, &QNetworkReply::downloadProgress, this, &TCDownload::progresso);
    vcl::connect(FAsyncResult, &QNetworkReply::finished, this, &TCDownload::terminou);
}

void TCDownload::dadosRecebidos()
{
    if (!FAsyncResult || !FDownloadStream || FErroEscrita)
        return;
    // Bodies of redirects and error answers are never part of the file.
    const int status = FAsyncResult->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        FAsyncResult->readAll();
        return;
    }
    const QByteArray bloco = FAsyncResult->readAll();
    if (FDownloadStream->write(bloco) != bloco.size()) {
        FErroEscrita = true;
        FAsyncResult->abort();
    }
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
    if (reply->error() == QNetworkReply::NoError && status == 200 && !FErroEscrita && FDownloadStream) {
        const QByteArray resto = reply->readAll();
        FErroEscrita = FDownloadStream->write(resto) != resto.size();
    }
    const bool sucesso = reply->error() == QNetworkReply::NoError && status == 200 && !FErroEscrita &&
                         FDownloadStream && FDownloadStream->commit();
    if (FDownloadStream && !sucesso)
        FDownloadStream->cancelWriting();
    FDownloadStream.reset();
    FEmAndamento = false;
    const bool cancelado = FCancelado;
    emit OnTerminarDownload(cancelado, sucesso, sucesso ? LFileName : QString());
}

void TCDownload::Stop()
{
    if (!FEmAndamento)
        return;
    FCancelado = true;
    if (FAsyncResult)
        FAsyncResult->abort();
}
