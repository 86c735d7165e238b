/*
 * Locates the updater's download folder, hashes and checks downloaded files, and unpacks zip
 * archives through QuaZip. ExtrairZip makes two passes over the archive. The first reads every
 * entry's name and attributes and turns each name into a path inside the target folder with
 * destinoSeguro, stopping at the first entry that cannot be placed there. The second writes each
 * file through QSaveFile, so a destination is replaced only once its whole content has been read.
 * Each failure returns false through falha, which fills the optional error text.
 */
#include "shell/update/ArquivoZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSaveFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace atualizacao {

QString PastaDownload(const QString& pastaSistema)
{
    const QFileInfo pasta(pastaSistema);
    const QFileInfo propria(QDir(pastaSistema).filePath(QStringLiteral(".atualizacao")));
    // When the updater's own subfolder exists it decides by itself; otherwise the program folder
    // decides whether it could be created. Example: an existing .atualizacao that is a plain file
    // makes gravavel false, so downloads go to the user's data folder.
    const bool gravavel = propria.exists() ? propria.isDir() && propria.isWritable() : pasta.isDir() && pasta.isWritable();
    // An empty pastaSistema keeps the relative ".atualizacao" path rather than the user's data
    // folder.
    if (gravavel || pastaSistema.isEmpty())
        return propria.filePath();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral(".atualizacao"));
}

QString Sha256Arquivo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole open file; a read failure gives the same empty result as a file that
    // cannot be opened.
    if (!hash.addData(&f))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool Sha256Confere(const QString& arquivo, const QString& esperado)
{
    // Anything not exactly 64 characters after trimming is refused before the file is read, so a
    // missing published hash never matches.
    const QString e = esperado.trimmed().toLower();
    if (e.size() != 64)
        return false;
    const QString real = Sha256Arquivo(arquivo);
    // Both sides are lower-case, since Sha256Arquivo writes lower-case hex and e was lowered
    // above.
    return !real.isEmpty() && real == e;
}

bool ZipValido(const QString& arquivo)
{
    QuaZip zip(arquivo);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    // A negative entry count or any error code means the central directory could not be read.
    const bool ok = zip.getEntriesCount() >= 0 && zip.getZipError() == UNZ_OK;
    zip.close();
    return ok;
}

namespace {

// One entry as checked in the first pass, so the second pass can write without checking names
// again; permissoes is applied only when temPermissoes is set.
struct Entrada {
    QString nome;    // as stored
    QString destino; // absolute path inside the target folder
    bool pasta = false;
    QFile::Permissions permissoes;
    bool temPermissoes = false;
};

// Stores the reason only when the caller asked for one, and returns false so each failure path is
// a single return.
bool falha(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
    return false;
}

// The path of an entry inside `raiz`, or empty when the name would leave it.
QString destinoSeguro(const QDir& raiz, QString nome)
{
    // Backslashes count as separators, so names written with Windows separators go through the
    // same checks for "..", absolute and drive paths.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Refused here: names starting with '/', drive-letter names such as "C:x", and names holding a
    // NUL.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || (nome.size() > 1 && nome[1] == QLatin1Char(':')) ||
        nome.contains(QChar(0)))
        return {};
    // Empty parts are dropped, so "a//b/" becomes "a/b"; a name made only of slashes leaves
    // nothing and is refused.
    const QStringList partes = nome.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return {};
    for (const QString& p : partes)
        if (p == QLatin1String(".."))
            return {};
    // The prefix test against the root plus '/' also refuses a name that resolves to the root
    // itself: "./" gives "raiz/.", cleaned to "raiz", which lacks the trailing slash.
    const QString caminho = QDir::cleanPath(raiz.absoluteFilePath(partes.join(QLatin1Char('/'))));
    const QString base = QDir::cleanPath(raiz.absolutePath()) + QLatin1Char('/');
    return caminho.startsWith(base) ? caminho : QString();
}

} // namespace

bool ExtrairZip(const QString& arquivo, const QString& pasta, QString* erro)
{
    QuaZip zip(arquivo);
    if (!zip.open(QuaZip::mdUnzip))
        return falha(erro, QStringLiteral("%1 não é um arquivo zip válido").arg(arquivo));
    const QDir raiz(pasta);

    // Every entry is checked before the first byte is written.
    QList<Entrada> entradas;
    // goToFirstFile and goToNextFile return false both at the end and on an error, so the error
    // code is checked after the loop.
    for (bool mais = zip.goToFirstFile(); mais; mais = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return falha(erro, QStringLiteral("%1: diretório do zip ilegível").arg(arquivo));
        Entrada e;
        e.nome = info.name;
        e.destino = destinoSeguro(raiz, info.name);
        if (e.destino.isEmpty())
            return falha(erro, QStringLiteral("%1: a entrada \"%2\" sai da pasta de destino").arg(arquivo, info.name));
        if (info.isSymbolicLink())
            return falha(erro, QStringLiteral("%1: a entrada \"%2\" é um link simbólico").arg(arquivo, info.name));
        // A directory entry is told only by its trailing slash, forward or back.
        e.pasta = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
        // The upper 16 bits of the external attributes hold the Unix mode; zero permission bits
        // leave the extracted file with the mode it is created with.
        const quint32 modo = (info.externalAttr >> 16) & 0777;
        if (modo != 0) {
            e.temPermissoes = true;
            e.permissoes = info.getPermissions();
        }
        entradas.append(e);
    }
    if (zip.getZipError() != UNZ_OK)
        return falha(erro, QStringLiteral("%1: diretório do zip ilegível").arg(arquivo));

    for (const Entrada& e : entradas) {
        if (e.pasta) {
            if (!QDir().mkpath(e.destino))
                return falha(erro, QStringLiteral("não foi possível criar a pasta %1").arg(e.destino));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(e.destino).absolutePath()))
            return falha(erro, QStringLiteral("não foi possível criar a pasta de %1").arg(e.destino));
        // The entry is found again by its stored name, since the first pass keeps no position in
        // the archive.
        if (!zip.setCurrentFile(e.nome))
            return falha(erro, QStringLiteral("%1: entrada \"%2\" não encontrada").arg(arquivo, e.nome));
        QuaZipFile entrada(&zip);
        if (!entrada.open(QIODevice::ReadOnly))
            return falha(erro, QStringLiteral("%1: não foi possível ler \"%2\"").arg(arquivo, e.nome));
        QSaveFile saida(e.destino);
        // With no direct-write fallback the data always goes to a temporary file first, so a
        // failed write leaves an existing destination as it was.
        saida.setDirectWriteFallback(false);
        if (!saida.open(QIODevice::WriteOnly))
            return falha(erro, QStringLiteral("não foi possível gravar %1: %2").arg(e.destino, saida.errorString()));
        char buffer[64 * 1024];
        for (;;) {
            const qint64 lidos = entrada.read(buffer, sizeof buffer);
            // A negative count means the entry's data could not be read or inflated; zero ends the
            // entry.
            if (lidos < 0)
                return falha(erro, QStringLiteral("%1: \"%2\" está corrompida").arg(arquivo, e.nome));
            if (lidos == 0)
                break;
            if (saida.write(buffer, lidos) != lidos)
                return falha(erro,
                             QStringLiteral("não foi possível gravar %1: %2").arg(e.destino, saida.errorString()));
        }
        entrada.close();
        // Closing checks the entry's CRC, so corruption is reported here even when every read
        // succeeded.
        if (entrada.getZipError() != UNZ_OK)
            return falha(erro, QStringLiteral("%1: \"%2\" está corrompida").arg(arquivo, e.nome));
        // The destination is replaced only here; each earlier return discards the temporary file.
        if (!saida.commit())
            return falha(erro, QStringLiteral("não foi possível gravar %1: %2").arg(e.destino, saida.errorString()));
        // Permissions are applied to the final file after commit; a failure to apply them is not
        // reported.
        if (e.temPermissoes)
            QFile::setPermissions(e.destino, e.permissoes);
    }
    // Files written before a second-pass failure stay in place.
    return true;
}

} // namespace atualizacao
