/*
 * Implements the two update paths declared in the header. The release path opens the vendor's
 * MySQL server and reads the service's release for this executable from `listaprograma`. When that
 * release is higher it downloads the archive in a nested event loop, checks its hash and zip
 * format, swaps the executable with a rollback, and restarts. The point-of-sale path compares the
 * executable's modification time with the `data` column of `executavel`, then either uploads the
 * local file or writes the row's checked content over the running executable. Each failed release
 * step sets `naotentaratualizar` in arquivo.ini, which blocks further attempts until the service's
 * release is no longer higher.
 */
#include "shell/update/uAtualizacaoSistema.h"

#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/IniFile.h"
#include "shell/update/ArquivoZip.h"
#include "shell/update/ArquivosInfo.h"
#include "shell/update/cDownload.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace {

// Carries the Qt text as a std::string so the `catch (const std::exception&)` blocks of the public
// methods end the step that failed.
class ErroAtualizacao : public std::runtime_error {
public:
    explicit ErroAtualizacao(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// A failed exec becomes an ErroAtualizacao with the driver's error text, so every query either
// succeeds or unwinds to the caller's catch.
void executa(QSqlQuery& q)
{
    if (!q.exec())
        throw ErroAtualizacao(q.lastError().text());
}

// Times of files and of the table are compared to the millisecond, the precision both keep.
QDateTime idadeDoArquivo(const QString& arquivo)
{
    return QFileInfo(arquivo).lastModified();
}

QString textoDataHora(const QDateTime& t)
{
    // Drops the milliseconds; used only for the two times shown to the user in
    // SincronizarExecutaveis.
    return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// `data` is a timestamp without time zone holding the file's local time: it travels as local wall-clock text,
// so neither the driver nor the server's time zone shifts it.
const QString formatoTimestamp = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// Writes with the same layout that deTimestamp reads, so a time sent and read back compares equal
// to the millisecond.
QString paraTimestamp(const QDateTime& t)
{
    return t.toString(formatoTimestamp);
}
// Text that does not match the layout gives an invalid QDateTime.
QDateTime deTimestamp(const QVariant& v)
{
    return QDateTime::fromString(v.toString(), formatoTimestamp);
}
// Makes the select side produce the same layout as formatoTimestamp, milliseconds included, so
// deTimestamp can parse the column.
const QString dataComoTexto = QStringLiteral("to_char(data, 'YYYY-MM-DD HH24:MI:SS.MS')");

} // namespace

QString TConfigAtualizacaoSistema::Pasta() const
{
    // Empty falls back to the folder of the running executable.
    return PastaSistema.isEmpty() ? QCoreApplication::applicationDirPath() : PastaSistema;
}

QString TConfigAtualizacaoSistema::Nome() const
{
    // Only the file name without a folder, since Executavel() joins it to Pasta().
    return NomeSistema.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : NomeSistema;
}

TConfigAtualizacaoSistema TConfigAtualizacaoSistema::Ler(const QString& arquivoIni)
{
    TConfigAtualizacaoSistema c;
    const vcl::IniFile ini(arquivoIni);
    // Left empty when the key is missing; an empty Sha256Executavel never passes the 64-character
    // check, so nothing from the table gets installed.
    c.Sha256Release = ini.readString(QStringLiteral("atualizacao"), QStringLiteral("sha256release"), {});
    c.Sha256Executavel = ini.readString(QStringLiteral("atualizacao"), QStringLiteral("sha256executavel"), {});
    const QString nuvem = QStringLiteral("nuvem");
    c.NuvemHost = ini.readString(nuvem, QStringLiteral("host"), {});
    // Keeps 3306 when the key is missing.
    c.NuvemPorta = ini.readInteger(nuvem, QStringLiteral("porta"), c.NuvemPorta);
    c.NuvemUsuario = ini.readString(nuvem, QStringLiteral("usuario"), {});
    c.NuvemSenha = ini.readString(nuvem, QStringLiteral("senha"), {});
    c.NuvemBanco = ini.readString(nuvem, QStringLiteral("banco"), {});
    return c;
}

TAtualizacaoSistema::TAtualizacaoSistema(const TConfigAtualizacaoSistema& config, QObject* parent)
    : QObject(parent), FConfig(config)
{
    // Without a QApplication there is no window system, and the message is dropped.
    AvisarUsuario = [](const QString& texto) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::information(nullptr, QStringLiteral("Atualização"), texto);
    };
    // Reads the folder from FConfig at call time, so changes made through Config() take effect.
    IniciarPrograma = [this](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos, FConfig.Pasta());
    };
}

int TAtualizacaoSistema::VersaoPrograma() const
{
    // A configured value of 0 or more wins; -1 reads the executable's version block.
    if (FConfig.VersaoPrograma >= 0)
        return FConfig.VersaoPrograma;
    TArquivoInfo info(FConfig.Executavel());
    return info.Versao();
}

QSqlDatabase TAtualizacaoSistema::ConectarNuvem(const QString& nomeConexao)
{
    // A host or database name made only of spaces counts as unset; the invalid database returned
    // is not open, so VerificarRelease skips it.
    if (FConfig.NuvemHost.trimmed().isEmpty() || FConfig.NuvemBanco.trimmed().isEmpty())
        return {};
    // A failed open is not reported here; callers see it through isOpen().
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    db.setHostName(FConfig.NuvemHost);
    db.setPort(FConfig.NuvemPorta);
    db.setUserName(FConfig.NuvemUsuario);
    db.setPassword(FConfig.NuvemSenha);
    db.setDatabaseName(FConfig.NuvemBanco);
    // Bounds the connect attempt to 5 seconds, so an unreachable server holds start-up only that
    // long.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    db.open();
    return db;
}

bool TAtualizacaoSistema::LerNaoTentarAtualizar()
{
    // False when the key is missing.
    return vcl::IniFile(FConfig.ArquivoIni())
        .readBool(QStringLiteral("condicao"), QStringLiteral("naotentaratualizar"), false);
}

void TAtualizacaoSistema::GravarNaoTentarAtualizar(bool valor)
{
    try {
        vcl::IniFile(FConfig.ArquivoIni())
            .writeBool(QStringLiteral("condicao"), QStringLiteral("naotentaratualizar"), valor);
    } catch (const std::exception&) {
        // A read-only arquivo.ini only means the next start tries again.
    }
}

TAtualizacaoSistema::TResultado TAtualizacaoSistema::VerificarRelease(QSqlDatabase nuvem)
{
    try {
        if (!nuvem.isOpen())
            return TResultado::Continuar;
        QSqlQuery q(nuvem);
        // Runs only under the MySQL driver, so a database of another driver skips this statement.
        if (nuvem.driverName() == QLatin1String("QMYSQL")) {
            q.prepare(QStringLiteral("SET SQL_BIG_SELECTS=1"));
            executa(q);
        }
        q.prepare(QStringLiteral("select codlistaprograma, nomecomercial, nomeexecutavel, versao, caminho, marcador "
                                 "from listaprograma where nomeexecutavel = :nomeexecutavel"));
        q.bindValue(QStringLiteral(":nomeexecutavel"), FConfig.Nome());
        executa(q);
        int versao = 0;
        QString caminho;
        // With no row, versao stays 0, so no download happens and a set flag is cleared.
        if (q.next()) {
            versao = q.value(QStringLiteral("versao")).toInt();
            caminho = q.value(QStringLiteral("caminho")).toString();
        }
        // InstalarAtualizacaoSistema kept the previous executable as exe_<its release>. While
        // release 41 runs, this removes exe_40, which only matches when releases go up by one.
        const int atual = VersaoPrograma();
        // The executable the previous install put aside.
        QFile::remove(FConfig.Executavel() + QLatin1Char('_') + QString::number(atual - 1));

        // Higher release with the flag clear: try. Higher release with the flag set: do nothing.
        // Release not higher: clear the flag.
        if (versao > atual && !LerNaoTentarAtualizar()) {
            // Each step runs only after the previous one succeeded, and Encerrar comes only when
            // all three did, telling the caller to end this process.
            if (BaixarAtualizacaoSistema(caminho) && InstalarAtualizacaoSistema() && ReiniciarSistema())
                return TResultado::Encerrar;
        } else if (versao <= atual && LerNaoTentarAtualizar()) {
            GravarNaoTentarAtualizar(false);
        }
    } catch (const std::exception&) {
    }
    return TResultado::Continuar;
}

QString TAtualizacaoSistema::TextoProgressoDownload(qint64 baixados, qint64 total, double kbPorSegundo)
{
    // Whole KB by integer division before formatting: 1535 bytes shows as 1.
    const auto kb = [](qint64 bytes) { return rtl::formatFloat(QStringLiteral("###,###,##0"), double(bytes / 1024)); };
    QString texto = QStringLiteral("Baixado ") + kb(baixados);
    if (total > 0)
        texto += QStringLiteral(" de ") + kb(total);
    texto += QStringLiteral(" KB  -  Velocidade ") + rtl::formatFloat(QStringLiteral("0.00"), kbPorSegundo) +
             QStringLiteral(" KB/s");
    if (total > 0 && kbPorSegundo > 0) {
        // qMax keeps a count above the total from going negative. Example: 60 KB left at 0.5 KB/s
        // gives 120 s, shown as 00:02:00.
        const double faltam = double(qMax<qint64>(total - baixados, 0)) / 1024.0 / kbPorSegundo;
        const qint64 segundos = qint64(std::ceil(faltam));
        texto += QStringLiteral("  - Tempo estimado para o término ") +
                 rtl::format(QStringLiteral("%.2d:%.2d:%.2d"), {segundos / 3600, segundos / 60 % 60, segundos % 60});
    }
    return texto;
}

bool TAtualizacaoSistema::BaixarAtualizacaoSistema(const QString& caminho)
{
    // The lambdas capture these locals by reference; the nested loop below keeps them alive until
    // the download has ended.
    TCDownload download;
    // Goes to a folder of its own under the name InstalarAtualizacaoSistema looks for, never over
    // a program file.
    download.SetPastaBase(atualizacao::PastaDownload(FConfig.Pasta()));
    download.NomeArquivo = FConfig.Nome() + QStringLiteral(".zip");
    download.SetConfiguracaoSsl(FConfig.Ssl);
    download.SetTempoLimite(FConfig.TempoLimiteDownloadMs);
    bool sucesso = false;
    qint64 total = -1;
    bool mostrado = false;
    QElapsedTimer desde;
    QEventLoop laco;
    // A size below 1 leaves total unknown, which removes " de ..." and the time from the status
    // line.
    vcl::connect(&download, &TCDownload::OnIniciaDownload, this, [&](const QString&, qint64 tamanho) {
        total = tamanho;
        desde.start();
        FStatus = TextoProgressoDownload(0, total, 0);
        if (Progresso) {
            // Set only when a window existed at the start, so terminarDownload goes only to a
            // window that got iniciarDownload.
            mostrado = true;
            Progresso->iniciarDownload(total);
            Progresso->progressoDownload(0, FStatus);
        }
    });
    vcl::connect(&download, &TCDownload::OnRecebeDados, this, [&](const QString&, int, qint64 feitos) {
        // The average since the start, to the hundredth.
        const qint64 ms = desde.isValid() ? desde.elapsed() : 0;
        // Average since the start: 2,048,000 bytes after 1000 ms gives 2000 KB/s.
        const double kbPorSegundo = ms > 0 ? double(feitos) / 1024.0 * 1000.0 / double(ms) : 0.0;
        FStatus = TextoProgressoDownload(feitos, total, kbPorSegundo);
        if (Progresso)
            Progresso->progressoDownload(feitos, FStatus);
    });
    vcl::connect(&download, &TCDownload::OnTerminarDownload, &laco, [&](bool, bool ok, const QString&) {
        sucesso = ok;
        FStatus = ok ? QStringLiteral("Download Finalizado.") : QStringLiteral("Download Encerrado...");
        laco.quit();
    });
    // When Baixar refuses, the loop never runs and sucesso stays false. While it waits, the window
    // repaints but keyboard and mouse input are held back.
    if (download.Baixar(caminho))
        laco.exec(QEventLoop::ExcludeUserInputEvents);
    if (mostrado)
        Progresso->terminarDownload(FStatus);
    if (!sucesso)
        GravarNaoTentarAtualizar(true);
    return sucesso;
}

bool TAtualizacaoSistema::InstalarAtualizacaoSistema()
{
    const QString zip =
        QDir(atualizacao::PastaDownload(FConfig.Pasta())).filePath(FConfig.Nome() + QStringLiteral(".zip"));
    const QString exe = FConfig.Executavel();
    // Backup named after the running release (release 40 gives exe_40), the name a later
    // VerificarRelease removes.
    const QString antigo = exe + QLatin1Char('_') + QString::number(VersaoPrograma());
    bool renomeado = false;
    try {
        // Nothing that fails its check is kept.
        if (!atualizacao::Sha256Confere(zip, FConfig.Sha256Release)) {
            QFile::remove(zip);
            AvisarUsuario(QStringLiteral("A nova versão baixada não pôde ser conferida e não foi instalada."));
            throw ErroAtualizacao(QStringLiteral("hash do pacote não confere"));
        }
        if (!atualizacao::ZipValido(zip)) {
            QFile::remove(zip);
            throw ErroAtualizacao(QStringLiteral("%1 não é um arquivo zip válido").arg(zip));
        }
        // QFile::rename fails when the target exists, so a leftover backup is removed first.
        QFile::remove(antigo);
        if (QFileInfo::exists(exe)) {
            if (!QFile::rename(exe, antigo))
                throw ErroAtualizacao(QStringLiteral("não foi possível renomear %1").arg(exe));
            renomeado = true;
        }
        QString erro;
        // Unpacks over the program folder; the executable must appear again, or the step counts as
        // failed. After a failure from here on, the archive stays in the download folder.
        if (!atualizacao::ExtrairZip(zip, FConfig.Pasta(), &erro))
            throw ErroAtualizacao(erro);
        if (!QFileInfo::exists(exe))
            throw ErroAtualizacao(QStringLiteral("o pacote não trouxe %1").arg(FConfig.Nome()));
        QFile::remove(zip);
        return true;
    } catch (const std::exception&) {
        // The program that runs now stays the program.
        if (renomeado) {
            QFile::remove(exe);
            QFile::rename(antigo, exe);
        }
        GravarNaoTentarAtualizar(true);
        return false;
    }
}

bool TAtualizacaoSistema::ReiniciarSistema()
{
    // Starts with no arguments; a failure sets the flag so the next start does not try again.
    if (IniciarPrograma(FConfig.Executavel(), {}))
        return true;
    GravarNaoTentarAtualizar(true);
    return false;
}

// Upsert inside a transaction: update by name, insert when no row changed, roll back and rethrow
// on any error.
void TAtualizacaoSistema::enviarExecutavel(QSqlDatabase& db, const QString& arquivo, const QString& nome)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroAtualizacao(f.errorString());
    const QByteArray conteudo = f.readAll();
    // Stores the file's modification time, the time SincronizarExecutaveis later compares with.
    const QDateTime data = idadeDoArquivo(arquivo);
    if (!db.transaction())
        throw ErroAtualizacao(db.lastError().text());
    try {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update executavel set data = :data, exe = :exe where nome = :nome"));
        q.bindValue(QStringLiteral(":data"), paraTimestamp(data));
        q.bindValue(QStringLiteral(":exe"), conteudo);
        q.bindValue(QStringLiteral(":nome"), nome);
        executa(q);
        if (q.numRowsAffected() == 0) {
            q.prepare(QStringLiteral("insert into executavel (nome, data, exe) values (:nome, :data, :exe)"));
            q.bindValue(QStringLiteral(":nome"), nome);
            q.bindValue(QStringLiteral(":data"), paraTimestamp(data));
            q.bindValue(QStringLiteral(":exe"), conteudo);
            executa(q);
        }
        if (!db.commit())
            throw ErroAtualizacao(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}

bool TAtualizacaoSistema::SincronizarExecutaveis(QSqlDatabase local)
{
    // Outside point-of-sale mode the method returns true at once and touches no database.
    if (!FConfig.ModoPDV)
        return true;
    bool resultado = true;
    bool reiniciar = false;
    try {
        if (!local.isOpen())
            return true;
        const QString nome = FConfig.Nome();
        const QString exe = FConfig.Executavel();
        QSqlQuery q(local);
        q.prepare(QStringLiteral("select codexecutavel, nome, %1 as data, pausar from executavel where nome = :nome")
                      .arg(dataComoTexto));
        q.bindValue(QStringLiteral(":nome"), nome);
        executa(q);
        const bool temLinha = q.next();
        // A row marked `pausar` skips everything below, including the ParvolinoPDV upload.
        if (temLinha && q.value(QStringLiteral("pausar")).toBool())
            return true;
        const QDateTime idade = idadeDoArquivo(exe);
        if (!temLinha) {
            enviarExecutavel(local, exe, nome);
        } else {
            const QDateTime data = deTimestamp(q.value(QStringLiteral("data")));
            // Both times are shown to the user on every start that finds a row, first the row's
            // and then the file's.
            AvisarUsuario(textoDataHora(data));
            AvisarUsuario(textoDataHora(idade));
            // Row newer than the file: install from the table. File newer: upload it. Equal:
            // nothing.
            if (data > idade) {
                QSqlQuery qe(local);
                qe.prepare(QStringLiteral("select exe from executavel where nome = :nome"));
                qe.bindValue(QStringLiteral(":nome"), nome);
                executa(qe);
                const QByteArray conteudo = qe.next() ? qe.value(0).toByteArray() : QByteArray();
                const QString hash =
                    QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
                const QString confiavel = FConfig.Sha256Executavel.trimmed().toLower();
                // Requires a configured 64-character hash equal to the content's; an empty hash,
                // empty content or a mismatch installs nothing.
                if (conteudo.isEmpty() || confiavel.size() != 64 || hash != confiavel) {
                    AvisarUsuario(QStringLiteral("O executável da tabela executavel não confere com o valor "
                                                 "confiável configurado e não foi instalado."));
                    return true;
                }
                // Backup named after the replaced file's own time.
                const QString guardado = exe + QLatin1Char('_') + idade.toString(QStringLiteral("dd-MM-yyyy_hh-mm-ss"));
                // QSaveFile writes to a temporary file and renames it into place on commit;
                // without the fallback it never writes straight into the executable. The order is:
                // write the temporary file, move the running executable aside, commit, and on a
                // failed commit move it back.
                QSaveFile novo(exe);
                novo.setDirectWriteFallback(false);
                if (!novo.open(QIODevice::WriteOnly) || novo.write(conteudo) != conteudo.size())
                    throw ErroAtualizacao(novo.errorString());
                if (!QFile::rename(exe, guardado))
                    throw ErroAtualizacao(QStringLiteral("não foi possível renomear %1").arg(exe));
                if (!novo.commit()) {
                    QFile::rename(guardado, exe);
                    throw ErroAtualizacao(novo.errorString());
                }
                // Keeps the old file's permissions and adds owner read, write and execute.
                QFile::setPermissions(exe, QFile::permissions(guardado) | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                // The file takes the row's time, so the next start finds both equal instead of sending the
                // same executable back as a newer one.
                QFile fixo(exe);
                // The file must be open for setFileTime to apply.
                if (fixo.open(QIODevice::ReadWrite))
                    fixo.setFileTime(data, QFileDevice::FileModificationTime);
                reiniciar = true;
                // False tells the caller to end, and the new executable is started after the
                // catch.
                resultado = false;
            } else if (data < idade) {
                enviarExecutavel(local, exe, nome);
            }
        }

        const QString pdv = QStringLiteral("ParvolinoPDV");
        const QString arquivoPdv = QDir(FConfig.Pasta()).filePath(pdv);
        // Uploads ParvolinoPDV only when nothing was replaced, the running program is not
        // ParvolinoPDV, and its row is missing or older than the file.
        if (resultado && nome != pdv && QFileInfo::exists(arquivoPdv)) {
            QSqlQuery qp(local);
            qp.prepare(QStringLiteral("select %1 from executavel where nome = :nome").arg(dataComoTexto));
            qp.bindValue(QStringLiteral(":nome"), pdv);
            executa(qp);
            if (!qp.next() || deTimestamp(qp.value(0)) < idadeDoArquivo(arquivoPdv))
                enviarExecutavel(local, arquivoPdv, pdv);
        }
    } catch (const std::exception&) {
    }
    // Runs even when a later step threw, since the flag was set right after the replacement.
    if (reiniciar)
        ReiniciarSistema();
    return resultado;
}
