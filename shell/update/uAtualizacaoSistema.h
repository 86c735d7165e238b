// The two update paths a caller may enable besides the database update: the release check of the running
// program against table `listaprograma` on the vendor's MySQL server (download, install, restart), and, at a
// point of sale, the exchange of the program's executable through table `executavel` of the shop database.
// Both are off unless the caller turns them on. An archive or executable obtained this way is installed and
// started only when its SHA-256 is the configured trusted value.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <functional>

struct TConfigAtualizacaoSistema {
    QString PastaSistema;    // the program folder; empty: the running program's
    QString NomeSistema;     // name of the program's executable; empty: the running program's
    int VersaoPrograma = -1; // -1: the release number of the executable's version block
    // Trusted SHA-256 of the release archive and of an executable read from `executavel`.
    QString Sha256Release;
    QString Sha256Executavel;
    // The exchange through `executavel` runs only in point-of-sale mode.
    bool ModoPDV = false;
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    int TempoLimiteDownloadMs = 30000;
    // The vendor's MySQL server: no built-in address or password.
    QString NuvemHost;
    int NuvemPorta = 3306;
    QString NuvemUsuario;
    QString NuvemSenha;
    QString NuvemBanco;

    QString Pasta() const;
    QString Nome() const;
    QString Executavel() const { return Pasta() + QLatin1Char('/') + Nome(); }
    QString ArquivoIni() const { return Pasta() + QStringLiteral("/arquivo.ini"); }

    // Section "atualizacao" (sha256release, sha256executavel) and section "nuvem" (host, porta, usuario,
    // senha, banco) of arquivo.ini.
    static TConfigAtualizacaoSistema Ler(const QString& arquivoIni);
};

// What the release download shows while it runs: the program's update progress window.
class ProgressoDownload {
public:
    virtual ~ProgressoDownload() = default;
    // The download starts: the window shows, its bar from 0 to `total` bytes (below 1: not known).
    virtual void iniciarDownload(qint64 total) = 0;
    // `baixados` bytes so far, and the status line.
    virtual void progressoDownload(qint64 baixados, const QString& status) = 0;
    // The download ended with this word; the window closes.
    virtual void terminarDownload(const QString& status) = 0;
};

class TAtualizacaoSistema : public QObject {
    Q_OBJECT
public:
    enum class TResultado { Continuar, Encerrar };

    explicit TAtualizacaoSistema(const TConfigAtualizacaoSistema& config, QObject* parent = nullptr);

    TConfigAtualizacaoSistema& Config() { return FConfig; }
    int VersaoPrograma() const;

    // Opens the connection to the vendor's server from the settings; an invalid database when none is set.
    QSqlDatabase ConectarNuvem(const QString& nomeConexao);

    // The release check: Encerrar when a newer release was installed and started, and this program must end.
    // Every error is ignored (Continuar).
    TResultado VerificarRelease(QSqlDatabase nuvem);
    bool LerNaoTentarAtualizar();
    void GravarNaoTentarAtualizar(bool valor);
    // Downloads `caminho` as NomeSistema + ".zip" into the program folder and waits for it to end, bounded by
    // the download's own time limits, showing its progress in `Progresso`.
    bool BaixarAtualizacaoSistema(const QString& caminho);
    // The status line of the download: "Baixado 1.203 de 24.586 KB  -  Velocidade 32,03 KB/s  - Tempo
    // estimado para o término 00:12:02"; without " de ..." and the time when the size is not known, and
    // without the time while no speed is.
    static QString TextoProgressoDownload(qint64 baixados, qint64 total, double kbPorSegundo);
    // Checks and unpacks the downloaded archive over the program, keeping the old executable as
    // NomeSistema + "_" + release. False (with naotentaratualizar set) when nothing was installed.
    bool InstalarAtualizacaoSistema();
    bool ReiniciarSistema();

    // The exchange through `executavel`; false when the running executable was replaced and the program must
    // end. Does nothing (true) outside point-of-sale mode.
    bool SincronizarExecutaveis(QSqlDatabase local);

    QString Status() const { return FStatus; }

    // The window the download shows its progress in (the update progress window); none: it runs unseen.
    ProgressoDownload* Progresso = nullptr;
    std::function<void(const QString&)> AvisarUsuario;
    std::function<bool(const QString& programa, const QStringList& argumentos)> IniciarPrograma;

private:
    void enviarExecutavel(QSqlDatabase& db, const QString& arquivo, const QString& nome);

    TConfigAtualizacaoSistema FConfig;
    QString FStatus;
};
