// The vendor's version service and the updater program ParvolinoAtualizacao, which lives in the program's
// folder: asks the service whether a newer release of a program exists, keeps the updater present and
// current (downloading its zip archive when it is missing, duplicated or outdated, with a backup of the old
// one) and starts it. The archive is downloaded under a name of the program's choosing into a folder of its
// own, never over one of the program's files. It is unpacked and its updater started only when its SHA-256
// is the one configured or, when none is configured, the one the service published (field "sha256" of its
// answer) and it is a zip archive; otherwise it is deleted, the user is told, and nothing runs. A download
// refused for its size or given up on a stalled server (see TCDownload) tells the user why as well.
//
// Start-up use: ConfigurarAtualizacaoAPI(TConfigAtualizacao::Ler(ini)) once, VersaoSistema() for the caption,
// VerificarAtualizacaoSistema(...) in the background (the window never waits more than the time-out), and
// ExecutarAtualizador({}) when the user agrees to update.
#pragma once

#include "shell/update/ArquivosInfo.h"
#include "shell/update/DTO/Programa.h"
#include "shell/update/cDownload.h"

#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;

// Settings of the version service and of the updater, from arquivo.ini (section "atualizacao") or the
// environment, which wins: ETIQUETA_ATUALIZACAO_ENDERECO, _USUARIO, _TOKEN, _TEMPOLIMITE (ms), _SHA256.
struct TConfigAtualizacao {
    // The service: "host", "host:port" or a whole address; without a scheme "http://", without a port 8084,
    // without a path "/getversao". Empty: the service is never asked.
    QString Endereco;
    QString Usuario = QStringLiteral("vorpela");
    QString Token; // never logged or shown
    int TempoLimiteMs = 3000;
    // Trusted SHA-256 of the updater archive: when set, the archive must match it, whatever the service
    // publishes.
    QString Sha256Atualizador;
    // Program folder and running executable; empty: this process's.
    QString PastaSistema;
    QString Executavel;
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();

    QUrl UrlConsulta(const QString& projeto) const;
    QString Pasta() const;
    QString ExecutavelAtual() const;

    static TConfigAtualizacao Ler(const QString& arquivoIni);
};

class TDMAtualizacaoAPI : public QObject {
    Q_OBJECT
public:
    explicit TDMAtualizacaoAPI(const TConfigAtualizacao& config, QObject* parent = nullptr);
    ~TDMAtualizacaoAPI() override;

    TConfigAtualizacao& Config() { return FConfig; }
    TCDownload* CDownload1;

    // The running program's release number as text; empty when its version block has none.
    QString VersaoSistema();
    // True when the service announces a higher release of the running program (by its InternalName).
    bool PossuiAtualizacaoSistema();
    // The service's answer about a program, or nullptr (no address, no answer, time-out, status other than
    // 200, empty body). Waits at most the configured time-out.
    std::unique_ptr<TPrograma> ConsultarVersao(const QString& projeto);

    // Starts the updater, downloading it first when it is missing, duplicated or outdated.
    void ExecutarAtualizador(const QString& Forcar);
    // Starts downloading the updater from `url` (empty: the address the service gives for it); `sha256` is
    // the trusted hash of that archive when known. True when the download was started.
    bool BaixarAtualizador(const QString& url, const QString& sha256 = {});
    // After a successful download: check the hash, back up the current updater, unpack, start.
    void InstalarAtualizadorBaixado(const QString& ArquivoBaixado);

    // The updater of that product name in the program folder, renamed to its backup name; empty when none.
    QString LocalizarAtualizador(const QString& ProductName);
    // Renames the file to FileName + "_" + ProductName + "_" + Versao (then "_1" .. "_999" when taken);
    // the new name, or empty when nothing was renamed.
    static QString RenomearParaBackup(const QString& FileName);
    // Moves a backup back to the name it was made from, unless a file of that name exists.
    static bool RestaurarBackup(const QString& BackupName);
    // Unpacks a valid archive into the program folder and deletes it.
    bool ExtrairAtualizador(const QString& ZipName);
    // Appends the file when it is an executable (execute bit and ELF header) of the maker; mode 1 also
    // refuses a ProductName already in the list.
    static void ListarExecutaveisFabricante(std::vector<std::unique_ptr<TArquivoInfo>>& lista, const QString& FileName,
                                            int mode);

    bool DownloadJaSolicitado = false;
    QString ForcarAtualizacao;

    // What the status line of the download shows ("Velocidade: %d KB/s", "Falha ao baixar a atualização.").
    QString Status() const { return FStatus; }
    qint64 ProgressoMaximo() const { return FProgressoMaximo; }
    qint64 ProgressoPosicao() const { return FProgressoPosicao; }

    // Tells the user something (by default a warning box when there is a window system).
    std::function<void(const QString&)> AvisarUsuario;
    // Starts a program without waiting (by default QProcess::startDetached in the program folder).
    std::function<bool(const QString& programa, const QStringList& argumentos)> IniciarPrograma;

    static QString NomeAtualizador() { return QStringLiteral("ParvolinoAtualizacao"); }

public slots:
    void CDownload1IniciaDownload(const QString& NomeArquivo, qint64 TamanhoTotal);
    void CDownload1RecebeDados(const QString& NomeArquivo, int Velocidade, qint64 Progresso);
    void CDownload1TerminarDownload(bool Cancelado, bool Sucesso, const QString& ArquivoBaixado);

private:
    void executar(const QString& Forcar, bool baixarDeNovo);
    std::vector<std::unique_ptr<TArquivoInfo>> executaveisDaPasta();

    TConfigAtualizacao FConfig;
    QNetworkAccessManager* FRede;
    QString FSha256Esperado;
    QString FStatus;
    qint64 FProgressoMaximo = 0;
    qint64 FProgressoPosicao = 0;
};

// Asks the service in the background about one program; Respondida comes once, on the main thread, with the
// answer or nullptr, at the latest after the time-out. The object deletes itself afterwards.
class TConsultaVersao : public QObject {
    Q_OBJECT
public:
    TConsultaVersao(const TConfigAtualizacao& config, QNetworkAccessManager* rede, QObject* parent = nullptr);
    // False when there is nothing to ask (no address or no project); Respondida then comes with nullptr.
    bool Iniciar(const QString& projeto);

signals:
    void Respondida(std::shared_ptr<TPrograma> programa);

private:
    void responder(std::shared_ptr<TPrograma> programa);

    TConfigAtualizacao FConfig;
    QNetworkAccessManager* FRede;
    bool FRespondida = false;
};

// The process's module, created on first use with the configured settings.
extern TDMAtualizacaoAPI* DMAtualizacaoAPI;
void ConfigurarAtualizacaoAPI(const TConfigAtualizacao& config);
void CriarModuloAtualizacaoAPI();

QString VersaoSistema();
bool PossuiAtualizacaoSistema();
void ExecutarAtualizador(const QString& Forcar);

// For the start-up: asks about the running program without blocking; `pronto` runs once on the main thread
// (while `contexto` lives) with true when a newer release exists, and false after any failure or when the
// time-out passes first.
void VerificarAtualizacaoSistema(const TConfigAtualizacao& config, QObject* contexto,
                                 std::function<void(bool possuiAtualizacao, int versaoServico)> pronto);
