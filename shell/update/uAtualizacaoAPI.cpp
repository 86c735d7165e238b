/*
 * Finds, fetches and installs the program's updater. TConfigAtualizacao is read from an INI
 * section, with environment variables taking precedence. TConsultaVersao asks the version service
 * for a project's latest release and always answers once. TDMAtualizacaoAPI compares that answer
 * with the executables in the program's folder and starts the updater. When the updater is
 * missing, duplicated or outdated, it first downloads the archive through TCDownload, checks its
 * SHA-256 and zip format, moves the old updater aside and extracts the new one. The process-wide
 * module lives in DMAtualizacaoAPI and is created on first use from the settings that
 * ConfigurarAtualizacaoAPI stores.
 */
#include "shell/update/uAtualizacaoAPI.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/IniFile.h"
#include "shell/update/ArquivoZip.h"
#include "shell/update/Elf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrlQuery>

// ---- Settings ----------------------------------------------------------------------------------------------

QUrl TConfigAtualizacao::UrlConsulta(const QString& projeto) const
{
    QString texto = Endereco.trimmed();
    if (texto.isEmpty())
        return {};
    if (!texto.contains(QLatin1String("://")))
        texto.prepend(QLatin1String("http://"));
    QUrl url(texto);
    // An empty QUrl is how every caller learns that no service is configured.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (url.port() < 0)
        url.setPort(8084);
    if (url.path().isEmpty() || url.path() == QLatin1String("/"))
        url.setPath(QStringLiteral("/getversao"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("projeto"), projeto);
    url.setQuery(q);
    return url;
}

QString TConfigAtualizacao::Pasta() const
{
    return PastaSistema.isEmpty() ? QCoreApplication::applicationDirPath() : PastaSistema;
}

QString TConfigAtualizacao::ExecutavelAtual() const
{
    return Executavel.isEmpty() ? QCoreApplication::applicationFilePath() : Executavel;
}

// Values from the "atualizacao" section are read first, and each environment variable then
// overrides its value when set.
TConfigAtualizacao TConfigAtualizacao::Ler(const QString& arquivoIni)
{
    TConfigAtualizacao c;
    const vcl::IniFile ini(arquivoIni);
    const QString secao = QStringLiteral("atualizacao");
    c.Endereco = ini.readString(secao, QStringLiteral("endereco"), c.Endereco);
    c.Usuario = ini.readString(secao, QStringLiteral("usuario"), c.Usuario);
    c.Token = ini.readString(secao, QStringLiteral("token"), c.Token);
    c.TempoLimiteMs = ini.readInteger(secao, QStringLiteral("tempolimite"), c.TempoLimiteMs);
    c.Sha256Atualizador = ini.readString(secao, QStringLiteral("sha256atualizador"), c.Sha256Atualizador);
    // A variable that is set but empty still replaces the INI value with an empty one.
    auto doAmbiente = [](const char* nome, QString& valor) {
        if (qEnvironmentVariableIsSet(nome))
            valor = qEnvironmentVariable(nome);
    };
    doAmbiente("ETIQUETA_ATUALIZACAO_ENDERECO", c.Endereco);
    doAmbiente("ETIQUETA_ATUALIZACAO_USUARIO", c.Usuario);
    doAmbiente("ETIQUETA_ATUALIZACAO_TOKEN", c.Token);
    doAmbiente("ETIQUETA_ATUALIZACAO_SHA256", c.Sha256Atualizador);
    bool ok = false;
    // ok stays false when the variable is unset or not a whole number, so the INI timeout is kept.
    const int ms = qEnvironmentVariableIntValue("ETIQUETA_ATUALIZACAO_TEMPOLIMITE", &ok);
    if (ok)
        c.TempoLimiteMs = ms;
    // Any timeout of zero or less, from either source, falls back to 3000 ms.
    if (c.TempoLimiteMs <= 0)
        c.TempoLimiteMs = 3000;
    return c;
}

// ---- The question to the service ----------------------------------------------------------------------------

TConsultaVersao::TConsultaVersao(const TConfigAtualizacao& config, QNetworkAccessManager* rede, QObject* parent)
    : QObject(parent), FConfig(config), FRede(rede)
{
}

// Returns false when nothing is sent, but the object still emits Respondida with a null answer and
// deletes itself. Callers can therefore always wait for the signal.
bool TConsultaVersao::Iniciar(const QString& projeto)
{
    const QUrl url = FConfig.UrlConsulta(projeto);
    if (projeto.isEmpty() || url.isEmpty()) {
        // The null answer is posted through the event loop rather than emitted here. A caller that
        // starts waiting in an event loop after Iniciar returns (as ConsultarVersao does) still
        // receives it instead of waiting forever.
        QTimer::singleShot(0, this, vcl::guarded([this] { responder(nullptr); }));
        return false;
    }
    QNetworkRequest req(url);
    // Basic authentication uses "Usuario:Token", encoded as UTF-8 and then base64.
    req.setRawHeader("Authorization",
                     "Basic " + (FConfig.Usuario + QLatin1Char(':') + FConfig.Token).toUtf8().toBase64());
    req.setRawHeader("Cache-Control", "no-cache");
    req.setSslConfiguration(FConfig.Ssl);
    // setTransferTimeout only aborts after this long with no data at all. A slow answer that keeps
    // trickling is cut by the timer below.
    req.setTransferTimeout(FConfig.TempoLimiteMs);
    QNetworkReply* reply = FRede->get(req);
    // As a child of this object, the reply is deleted along with the query after responder.
    reply->setParent(this);
    // The whole answer, not only each pause in it, must come within the time-out.
    QTimer::singleShot(FConfig.TempoLimiteMs, reply, [reply] { reply->abort(); });
    vcl::connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A failed or aborted reply yields an empty body, so it ends as a null answer just like a
        // non-200 status.
        const QByteArray corpo = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        reply->deleteLater();
        if (status != 200 || corpo.trimmed().isEmpty()) {
            responder(nullptr);
            return;
        }
        auto programa = std::make_shared<TPrograma>();
        try {
            programa->Parse(QString::fromUtf8(corpo));
        } catch (...) {
            // What was filled before the parse failed is the answer.
        }
        responder(programa);
    });
    return true;
}

// FRespondida makes the first answer the only one, even if the failure path and the reply's end
// both arrive. The object then schedules its own deletion.
void TConsultaVersao::responder(std::shared_ptr<TPrograma> programa)
{
    if (FRespondida)
        return;
    FRespondida = true;
    emit Respondida(std::move(programa));
    deleteLater();
}

// ---- The module ------------------------------------------------------------------------------------------

TDMAtualizacaoAPI::TDMAtualizacaoAPI(const TConfigAtualizacao& config, QObject* parent)
    : QObject(parent), CDownload1(new TCDownload(this)), FConfig(config), FRede(new QNetworkAccessManager(this))
{
    CDownload1->setObjectName(QStringLiteral("CDownload1"));
    // The archive is always saved under the updater's name plus ".zip", whatever the address ends
    // with.
    CDownload1->NomeArquivo = NomeAtualizador() + QStringLiteral(".zip");
    CDownload1->SetPastaBase(atualizacao::PastaDownload(FConfig.Pasta()));
    CDownload1->SetConfiguracaoSsl(FConfig.Ssl);
    vcl::connect(CDownload1, &TCDownload::OnIniciaDownload, this, &TDMAtualizacaoAPI::CDownload1IniciaDownload);
    vcl::connect(CDownload1, &TCDownload::OnRecebeDados, this, &TDMAtualizacaoAPI::CDownload1RecebeDados);
    vcl::connect(CDownload1, &TCDownload::OnTerminarDownload, this, &TDMAtualizacaoAPI::CDownload1TerminarDownload);
    // The warning box is shown only in a widget application. A core-only process drops the text.
    // Both hooks can be replaced by the caller.
    AvisarUsuario = [](const QString& texto) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::warning(nullptr, QStringLiteral("Atualização"), texto);
    };
    IniciarPrograma = [this](const QString& programa, const QStringList& argumentos) {
        // The updater runs detached, with the program's folder as its working directory.
        return QProcess::startDetached(programa, argumentos, FConfig.Pasta());
    };
}

TDMAtualizacaoAPI::~TDMAtualizacaoAPI() = default;

QString TDMAtualizacaoAPI::VersaoSistema()
{
    TArquivoInfo info(FConfig.ExecutavelAtual());
    const int v = info.Versao();
    // A missing or non-positive version gives an empty string, not "0".
    return v > 0 ? QString::number(v) : QString();
}

// Blocks in a nested event loop until the query answers or times out. The pre-check mirrors
// Iniciar's own, so a query that could never be sent returns at once. The query has no parent and
// deletes itself after answering.
std::unique_ptr<TPrograma> TDMAtualizacaoAPI::ConsultarVersao(const QString& projeto)
{
    if (projeto.isEmpty() || FConfig.UrlConsulta(projeto).isEmpty())
        return nullptr;
    std::shared_ptr<TPrograma> resposta;
    QEventLoop laco;
    auto* consulta = new TConsultaVersao(FConfig, FRede);
    // The connection's context is the loop, so the connection ends when the loop goes out of scope
    // at return.
    vcl::connect(consulta, &TConsultaVersao::Respondida, &laco, [&](std::shared_ptr<TPrograma> p) {
        resposta = std::move(p);
        laco.quit();
    });
    consulta->Iniciar(projeto);
    // Clicks and keys wait until the answer (or the time-out) is in.
    laco.exec(QEventLoop::ExcludeUserInputEvents);
    if (!resposta)
        return nullptr;
    // The shared answer is copied into an object the caller owns alone.
    return std::make_unique<TPrograma>(*resposta);
}

bool TDMAtualizacaoAPI::PossuiAtualizacaoSistema()
{
    try {
        // Any exception, whether from reading the file or from the query, counts as "no update".
        TArquivoInfo info(FConfig.ExecutavelAtual());
        const auto programa = ConsultarVersao(info.InternalName());
        info.Programa = programa.get();
        return info.PossuiAtualizacao();
    } catch (...) {
        return false;
    }
}

void TDMAtualizacaoAPI::ListarExecutaveisFabricante(std::vector<std::unique_ptr<TArquivoInfo>>& lista,
                                                    const QString& FileName, int mode)
{
    // Only regular files with an owner execute bit and an ELF header are considered.
    if (FileName.trimmed().isEmpty() || !elf::isExecutable(FileName))
        return;
    auto info = std::make_unique<TArquivoInfo>(FileName);
    // The manufacturer is matched case-insensitively: the company name must contain one fixed
    // string, or the product name must start with another.
    const bool doFabricante = info->CompanyName().toUpper().contains(QLatin1String("VORPELA")) ||
                              info->ProductName().toUpper().startsWith(QLatin1String("PARVOLINO"));
    if (!doFabricante)
        return;
    // Mode 1 keeps only the first file of each product name (compared case-insensitively). Mode 0
    // keeps every match.
    if (mode == 1) {
        const QString nome = info->ProductName().toUpper();
        for (const auto& outro : lista)
            if (outro->ProductName().toUpper() == nome)
                return;
    }
    lista.push_back(std::move(info));
}

std::vector<std::unique_ptr<TArquivoInfo>> TDMAtualizacaoAPI::executaveisDaPasta()
{
    std::vector<std::unique_ptr<TArquivoInfo>> lista;
    const QDir pasta(FConfig.Pasta());
    const QStringList nomes =
        pasta.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nome : nomes)
        ListarExecutaveisFabricante(lista, pasta.filePath(nome), 0);
    return lista;
}

QString TDMAtualizacaoAPI::RenomearParaBackup(const QString& FileName)
{
    if (FileName.trimmed().isEmpty() || !QFileInfo::exists(FileName))
        return {};
    TArquivoInfo info(FileName);
    // For example, "/p/upd", with product "Upd" and release 21, becomes "/p/upd_Upd_21". If that
    // name is taken, "_1" up to "_999" is tried. If all of them exist, the result is empty.
    const QString base =
        FileName + QLatin1Char('_') + info.ProductName() + QLatin1Char('_') + QString::number(info.Versao());
    QString candidato = base;
    for (int i = 1; QFileInfo::exists(candidato) && i < 1000; ++i)
        candidato = base + QLatin1Char('_') + QString::number(i);
    if (!QFileInfo::exists(candidato) && QFile::rename(FileName, candidato))
        return candidato;
    return {};
}

bool TDMAtualizacaoAPI::RestaurarBackup(const QString& BackupName)
{
    if (BackupName.trimmed().isEmpty() || !QFileInfo::exists(BackupName))
        return false;
    // A backup is named file + "_" + product + "_" + release [+ "_" + n]; the product name is read back from
    // the backup itself, so a file name holding "_" is restored whole.
    TArquivoInfo info(BackupName);
    const QString produto = info.ProductName();
    if (produto.isEmpty())
        return false;
    const QString nomeArquivo = QFileInfo(BackupName).fileName();
    // The last occurrence is used, so "a_b_Upd_21_2" with product "Upd" restores to "a_b". A match
    // at position 0 would leave no name and is rejected.
    const int pos = nomeArquivo.lastIndexOf(QLatin1Char('_') + produto + QLatin1Char('_'));
    if (pos <= 0)
        return false;
    const QString original = QFileInfo(BackupName).dir().filePath(nomeArquivo.left(pos));
    // A file already at the original name is never overwritten.
    if (QFileInfo::exists(original))
        return false;
    return QFile::rename(BackupName, original);
}

// Among the folder's updaters with exactly this product name, one whose base name equals the
// product name (ignoring case) wins. Otherwise the first in name order is used. The chosen file is
// renamed aside, and the backup path is returned, or empty when there was no updater or the rename
// failed.
QString TDMAtualizacaoAPI::LocalizarAtualizador(const QString& ProductName)
{
    const auto lista = executaveisDaPasta();
    TArquivoInfo* escolhido = nullptr;
    for (const auto& item : lista) {
        if (item->ProductName() != ProductName)
            continue;
        if (QFileInfo(item->Filename()).completeBaseName().compare(ProductName, Qt::CaseInsensitive) == 0) {
            escolhido = item.get();
            break;
        }
        if (!escolhido)
            escolhido = item.get();
    }
    return escolhido ? RenomearParaBackup(escolhido->Filename()) : QString();
}

bool TDMAtualizacaoAPI::ExtrairAtualizador(const QString& ZipName)
{
    if (!atualizacao::ZipValido(ZipName))
        return false;
    QString erro;
    if (!atualizacao::ExtrairZip(ZipName, FConfig.Pasta(), &erro)) {
        qWarning("atualização: %s", qUtf8Printable(erro));
        return false;
    }
    // The archive is deleted only after a complete extraction. A failure leaves it in place for
    // the message that names it.
    QFile::remove(ZipName);
    return true;
}

bool TDMAtualizacaoAPI::BaixarAtualizador(const QString& url, const QString& sha256)
{
    QString endereco = url;
    QString hash = sha256;
    // With no address given, the service's record for the updater supplies both the address and
    // its hash.
    if (endereco.isEmpty()) {
        const auto programa = ConsultarVersao(NomeAtualizador());
        if (!programa)
            return false;
        endereco = programa->Url;
        hash = programa->Sha256;
    }
    if (endereco.trimmed().isEmpty())
        return false;
    // Kept for InstalarAtualizadorBaixado, which runs when the download's end event arrives.
    FSha256Esperado = hash.trimmed();
    // The folder, certificates and timeout are set again on every call, because
    // ConfigurarAtualizacaoAPI can change the settings after construction.
    CDownload1->SetPastaBase(atualizacao::PastaDownload(FConfig.Pasta()));
    CDownload1->SetConfiguracaoSsl(FConfig.Ssl);
    // The download gets at least 30 s without progress, even when the query's own timeout is
    // shorter.
    CDownload1->SetTempoLimite(qMax(FConfig.TempoLimiteMs, 30000));
    return CDownload1->Baixar(endereco);
}

void TDMAtualizacaoAPI::ExecutarAtualizador(const QString& Forcar)
{
    executar(Forcar, true);
}

// baixarDeNovo is false only after an install, so the updater that was just extracted is started
// rather than downloaded again.
void TDMAtualizacaoAPI::executar(const QString& Forcar, bool baixarDeNovo)
{
    // A download already under way ends by installing and starting the updater itself.
    if (CDownload1->EmAndamento())
        return;
    // A forced value persists in the module, so later calls without one still pass it on.
    if (!Forcar.trimmed().isEmpty())
        ForcarAtualizacao = Forcar.trimmed();
    QStringList argumentos;
    if (!ForcarAtualizacao.isEmpty())
        argumentos << QStringLiteral("/FORCAR:") + ForcarAtualizacao;

    std::vector<std::unique_ptr<TArquivoInfo>> atualizadores;
    for (auto& item : executaveisDaPasta())
        if (item->ProductName() == NomeAtualizador())
            atualizadores.push_back(std::move(item));
    // With no updater, or more than one, nothing is started: only a download is requested, and
    // only when allowed.
    if (atualizadores.size() != 1) {
        if (baixarDeNovo)
            BaixarAtualizador(QString());
        return;
    }
    TArquivoInfo& U = *atualizadores.front();
    // An updater whose release number is below 20 is downloaded once per module lifetime, even
    // when the service announces nothing newer.
    const bool antigo = U.Versao() < 20;
    const auto programa = ConsultarVersao(U.ProductName());
    U.Programa = programa.get();
    const bool precisa = U.PossuiAtualizacao() || (antigo && !DownloadJaSolicitado);
    bool iniciado = false;
    // Right after an install the updater just unpacked is started, even when the service still announces a
    // newer one: a service whose archive lags behind its number would otherwise download without end.
    if (precisa && baixarDeNovo) {
        DownloadJaSolicitado = true;
        if (programa && !programa->Url.trimmed().isEmpty())
            iniciado = BaixarAtualizador(programa->Url, programa->Sha256);
        else
            iniciado = BaixarAtualizador(QString());
    }
    U.Programa = nullptr;
    // A download that started ends in CDownload1TerminarDownload, which installs the archive and
    // calls executar again to start the updater.
    if (iniciado)
        return;
    IniciarPrograma(U.Filename(), argumentos);
}

void TDMAtualizacaoAPI::InstalarAtualizadorBaixado(const QString& ArquivoBaixado)
{
    // An empty name skips installing and only starts the updater that is present.
    if (!ArquivoBaixado.isEmpty()) {
        // The shop's own configured hash is never overridden by what the service says of its archive.
        const QString configurado = FConfig.Sha256Atualizador.trimmed();
        // For example, with "sha256atualizador" set in the INI, a different hash from the service
        // is ignored.
        const QString esperado = !configurado.isEmpty() ? configurado : FSha256Esperado;
        if (!atualizacao::Sha256Confere(ArquivoBaixado, esperado)) {
            QFile::remove(ArquivoBaixado);
            AvisarUsuario(QStringLiteral("A atualização baixada não pôde ser conferida e não foi instalada."));
            return;
        }
        // Its hash may be the one published and the file still no archive: refused like any other.
        if (!atualizacao::ZipValido(ArquivoBaixado)) {
            QFile::remove(ArquivoBaixado);
            AvisarUsuario(QStringLiteral("A atualização baixada não é um arquivo zip válido e não foi instalada."));
            return;
        }
        // The current updater is moved aside before extraction so the archive can write its files.
        // A failed extraction puts it back.
        const QString backup = LocalizarAtualizador(NomeAtualizador());
        if (!ExtrairAtualizador(ArquivoBaixado)) {
            RestaurarBackup(backup);
            AvisarUsuario(QStringLiteral("A atualização baixada não pôde ser instalada.\nO arquivo está em: %1")
                              .arg(QDir::toNativeSeparators(ArquivoBaixado)));
            return;
        }
        // The backup is removed only once the new updater has been extracted.
        if (!backup.isEmpty())
            QFile::remove(backup);
    }
    executar(QString(), false);
}

void TDMAtualizacaoAPI::CDownload1IniciaDownload(const QString&, qint64 TamanhoTotal)
{
    FProgressoPosicao = 0;
    // TamanhoTotal is -1 when the server gave no length.
    FProgressoMaximo = TamanhoTotal;
}

void TDMAtualizacaoAPI::CDownload1RecebeDados(const QString&, int Velocidade, qint64 Progresso)
{
    FProgressoPosicao = Progresso;
    FStatus = QStringLiteral("Velocidade: %1 KB/s").arg(Velocidade);
}

void TDMAtualizacaoAPI::CDownload1TerminarDownload(bool Cancelado, bool Sucesso, const QString& ArquivoBaixado)
{
    // Only a complete, uncancelled download that reports its file goes on to installation.
    if (!Cancelado && Sucesso && !ArquivoBaixado.isEmpty()) {
        InstalarAtualizadorBaixado(ArquivoBaixado);
        return;
    }
    FStatus = QStringLiteral("Falha ao baixar a atualização.");
    // A download refused for its size or given up on a stalled server says why.
    if (!Cancelado && !CDownload1->Erro().isEmpty())
        AvisarUsuario(CDownload1->Erro());
}

// ---- The process's module --------------------------------------------------------------------------------

TDMAtualizacaoAPI* DMAtualizacaoAPI = nullptr;

namespace {
TConfigAtualizacao& configGlobal()
{
    // A function-local static, so settings stored before the module exists are the ones it is
    // created with.
    static TConfigAtualizacao c;
    return c;
}
} // namespace

void ConfigurarAtualizacaoAPI(const TConfigAtualizacao& config)
{
    configGlobal() = config;
    // A live module gets the new settings too. Its downloader picks them up on its next
    // BaixarAtualizador.
    if (DMAtualizacaoAPI)
        DMAtualizacaoAPI->Config() = config;
}

void CriarModuloAtualizacaoAPI()
{
    if (!DMAtualizacaoAPI) {
        // Parented to the application, and the pointer is cleared when the module is destroyed, so
        // the next call creates a new one.
        DMAtualizacaoAPI = new TDMAtualizacaoAPI(configGlobal(), QCoreApplication::instance());
        QObject::connect(DMAtualizacaoAPI, &QObject::destroyed, [] { DMAtualizacaoAPI = nullptr; });
    }
}

QString VersaoSistema()
{
    try {
        CriarModuloAtualizacaoAPI();
        return DMAtualizacaoAPI->VersaoSistema();
    } catch (...) {
        return {};
    }
}

bool PossuiAtualizacaoSistema()
{
    CriarModuloAtualizacaoAPI();
    return DMAtualizacaoAPI->PossuiAtualizacaoSistema();
}

void ExecutarAtualizador(const QString& Forcar)
{
    CriarModuloAtualizacaoAPI();
    DMAtualizacaoAPI->ExecutarAtualizador(Forcar);
}

void VerificarAtualizacaoSistema(const TConfigAtualizacao& config, QObject* contexto,
                                 std::function<void(bool, int)> pronto)
{
    const QString executavel = config.ExecutavelAtual();
    // An asynchronous variant with its own network manager. The query is its child, and the
    // manager is deleted after the answer, taking the query with it.
    auto* rede = new QNetworkAccessManager(contexto);
    auto* consulta = new TConsultaVersao(config, rede, rede);
    // The callback runs only while contexto exists. pronto receives whether an update is available
    // and the announced release (0 when there was no answer).
    QObject::connect(consulta, &TConsultaVersao::Respondida, contexto,
                     [executavel, pronto, rede](std::shared_ptr<TPrograma> programa) {
                         TArquivoInfo info(executavel);
                         info.Programa = programa.get();
                         const bool possui = info.PossuiAtualizacao();
                         rede->deleteLater();
                         pronto(possui, programa ? programa->Versao : 0);
                     });
    TArquivoInfo info(executavel);
    consulta->Iniciar(info.InternalName());
}
