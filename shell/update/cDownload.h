// Downloads one address into a file of the program's folder without holding up the window: the transfer runs
// in Qt's network worker and its start, progress and end reach the caller as signals on the main thread.
// Certificates are checked the standard way (an untrusted issuer or a name that does not match fails the
// download), the body goes to a temporary file that takes the final name only after a complete 200 answer
// (a file of that name is kept until then), and a failed or cancelled download leaves nothing behind. One
// transfer at a time.
//
// A download is bounded: the answer is written to the file as it arrives (the memory it takes does not grow
// with its size), an answer larger than the size limit is refused (by its Content-Length when it gives one,
// else when the bytes received pass the limit), and a server that stops sending, or sends less than
// BytesMinimosPorIntervalo in the time-out, is given up; so is one that keeps sending just enough for longer
// than the total time limit. Those failures leave their reason in Erro().
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

class TCDownload : public QObject {
    Q_OBJECT
public:
    explicit TCDownload(QObject* AOwner = nullptr);
    ~TCDownload() override;

    // Sub-folder of the download folder (empty: the folder itself).
    QString PastaDownload;
    // When set, the file's name in place of the one the address gives (a plain name, no folder).
    QString NomeArquivo;
    // The folder the files go to (by default the program's own folder).
    void SetPastaBase(const QString& pasta) { FPastaBase = pasta; }
    QString PastaBase() const;
    // A transfer that receives less than BytesMinimosPorIntervalo in this long, nothing at all included, ends
    // as failed: a 1-byte-a-second trickle never finishes a release, and would hold the download forever.
    void SetTempoLimite(int ms) { FTempoLimite = ms; }
    static constexpr qint64 BytesMinimosPorIntervalo = 1024;
    // The whole transfer, from the first request to the last byte, ends as failed past this: a server that
    // sends 1 KB now and then passes the watch above and would hold the download for ever.
    void SetTempoTotal(qint64 ms) { FTempoTotal = ms; }
    static constexpr qint64 TempoTotalPadrao = 30LL * 60 * 1000;
    // The largest answer accepted, in bytes: the program is some 6 MB, and a release archive holds little more.
    void SetTamanhoMaximo(qint64 bytes) { FTamanhoMaximo = bytes; }
    static constexpr qint64 TamanhoMaximoPadrao = 256LL * 1024 * 1024;
    // Why the last transfer failed, in words for the user, when it was refused for its size or given up for a
    // stalled server; empty otherwise (a success, a cancel, or a failure the caller words itself).
    QString Erro() const { return FErro; }
    // Certificates trusted for HTTPS (by default the system's).
    void SetConfiguracaoSsl(const QSslConfiguration& c);

    // Starts downloading `url`. False, with nothing started, while another transfer runs. Errors found before
    // anything is sent (no file name, a folder that cannot be made) raise OnTerminarDownload
    // at once with failure and also give false.
    bool Baixar(const QString& url);
    // Cancels the running transfer; its end event then reports Cancelado.
    void Stop();
    bool EmAndamento() const { return FEmAndamento; }

    // File name the download gets: the last segment of the address's path (query and fragment left out);
    // empty when it has none or it would name a folder ("", ".", "..").
    static QString NomeArquivoDaUrl(const QString& url);
    // Host of the address, in lower case.
    static QString HostDaUrl(const QString& url);

signals:
    void OnIniciaDownload(const QString& NomeArquivo, qint64 TamanhoTotal);
    // Velocidade: average KB/s since the start; Progresso: bytes received so far.
    void OnRecebeDados(const QString& NomeArquivo, int Velocidade, qint64 Progresso);
    void OnTerminarDownload(bool Cancelado, bool Sucesso, const QString& ArquivoBaixado);

private:
    void cabecalhoRecebido();
    void encerrar(bool sucesso);
    void iniciarGet();
    void cabecalhoDoGet();
    void dadosRecebidos();
    void progresso(qint64 recebidos, qint64 total);
    void terminou();
    QNetworkReply* enviar(const QString& metodo);
    bool guardar(const QByteArray& bloco);
    bool excedeLimite(qint64 tamanho);
    void vigiar();
    void desistir(const QString& erro);

    QNetworkAccessManager* FClient = nullptr; // made anew for each download
    QElapsedTimer FGlobalStart;
    QPointer<QNetworkReply> FAsyncResult;
    std::unique_ptr<QSaveFile> FDownloadStream;
    QString FPastaBase;
    int FTempoLimite = 30000;
    qint64 FTamanhoMaximo = TamanhoMaximoPadrao;
    // Bytes of the answer read so far, and the count and time when the watch last saw enough of them.
    qint64 FRecebidos = 0;
    qint64 FRecebidosNoUltimoAvanco = 0;
    QElapsedTimer FUltimoAvanco;
    qint64 FTempoTotal = TempoTotalPadrao;
    QElapsedTimer FInicio;
    QTimer* FVigia;
    QString FErro;
    QSslConfiguration FSsl = QSslConfiguration::defaultConfiguration();
    QString FUrl;
    QString LFileName;
    QString FNomeArquivo;
    QString FHostDownload;
    bool FEmAndamento = false;
    bool FCancelado = false;
    bool FErroEscrita = false;
};
