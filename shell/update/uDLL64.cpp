/*
 * Unpacks runtime libraries stored as packed resources and places them on disk before anything
 * loads them. ExtractEmbeddedDlls reads the index, keeps the lines that fit the current variant,
 * and writes into the executable's folder whatever is missing or stale. Items that cannot go there
 * are passed on to a fallback folder, which is then put first on the library search path. Each
 * write goes through InstallDll: inflate into a per-process temporary file, flush, fsync, stamp
 * the index time, check the SHA-1, then rename. Every outcome is appended to FLog, and no
 * exception leaves the public entry point.
 */
#include "shell/update/uDLL64.h"

#include "shell/update/Elf.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// The category's minimum level is Info, so the qCDebug lines in LogDll64 stay hidden unless debug
// output for it is enabled; FLog receives every line either way.
Q_LOGGING_CATEGORY(lcDll64, "etiqueta.dll64", QtInfoMsg)

namespace {

// Set only by the default DefinirPastaBibliotecas after the environment has been updated, and read
// back by PastaBibliotecasEmbutidas.
QString pastaBibliotecas;

// The temporary file could not be created: no write permission in the folder.
class ErroCriacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Carries the QString message as UTF-8; the catch sites decode e.what() with fromUtf8 to match.
class ErroDll : public std::runtime_error {
public:
    explicit ErroDll(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

constexpr qint64 segundosDe1601Ate1970 = 11644473600LL;
// 1 MiB: the largest buffer UnpackDllResource ever allocates, whatever the library's size.
constexpr qint64 tamanhoBuffer = 1 << 20;

// Adds a separator only when one is missing: "a" and "a/" both give "a/b" with name "b".
QString junta(const QString& pasta, const QString& nome)
{
    if (pasta.endsWith(QLatin1Char('/')))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

// Syncs the directory itself so a rename done in it survives a crash. Failures to open or sync are
// ignored.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The default branch covers DllFalhou and any unknown code.
const char* textoDoCodigo(int codigo)
{
    switch (codigo) {
    case DllGravada:
        return "gravada";
    case DllEmUso:
        return "em uso por outro programa aberto, mantida a que já estava";
    case DllSemPermissao:
        return "sem permissão de gravação";
    default:
        return "falhou";
    }
}

} // namespace

// Pid goes into the temporary file names, so two running instances never write the same temporary
// file.
TExtratorDlls::TExtratorDlls() : Pid(QCoreApplication::applicationPid())
{
    // The default reader maps a name to the Qt resource ":/name"; the member is a public
    // std::function and can be replaced before extraction.
    LerRecurso = [](const QString& nome) -> std::optional<QByteArray> {
        QFile f(QStringLiteral(":/") + nome);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    };
    PastaExecutavel = QCoreApplication::applicationDirPath();
    PastaDadosUsuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    DefinirPastaBibliotecas = [](const QString& pasta) {
        // The loader reads the search path only at start, so this reaches the programs started from here;
        // a library this process loads by name from that folder is found through PastaBibliotecasEmbutidas().
        QByteArray caminho = QFile::encodeName(pasta);
        // The new folder is placed ahead of any existing value: pasta "/a" with LD_LIBRARY_PATH
        // "/b" gives "/a:/b".
        const QByteArray atual = qgetenv("LD_LIBRARY_PATH");
        if (!atual.isEmpty())
            caminho += ':' + atual;
        if (!qputenv("LD_LIBRARY_PATH", caminho))
            return false;
        pastaBibliotecas = pasta;
        return true;
    };
}

void TExtratorDlls::LogDll64(const QString& text)
{
    FLog += text + QLatin1String("\r\n");
    qCDebug(lcDll64).noquote() << QStringLiteral("uDLL64: ") + text;
}

QStringList TExtratorDlls::LinhasLog() const
{
    // Each line ends with CR LF, so "a\r\nb\r\n" splits into "a", "b", "" and the trailing empty
    // element is dropped.
    QStringList linhas = FLog.split(QLatin1String("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

void TExtratorDlls::ExtractEmbeddedDlls(const QString& prefix)
{
    // Any exception, including a single bad index line, ends the whole extraction with one log
    // line and is not rethrown.
    try {
        const QString exeFolder = PastaExecutavel;
        const auto items = ReadDllIndex(prefix);
        const auto selected = SelectDllsForThisWindows(items);
        const auto rest = PlaceDllsInExeFolder(selected, exeFolder);
        // The fallback step runs only when the executable's folder rejected some items.
        if (!rest.empty())
            PlaceDllsInFallbackFolder(rest, exeFolder);
    } catch (const std::exception& e) {
        LogDll64(QStringLiteral("falha ao extrair as DLLs (%1): %2").arg(prefix, QString::fromUtf8(e.what())));
    }
}

std::vector<TItemDLL> TExtratorDlls::ReadDllIndex(const QString& prefix)
{
    const QString nome = prefix + QLatin1String("_INDICE");
    const auto bytes = LerRecurso(nome);
    if (!bytes)
        throw ErroDll(QStringLiteral("recurso %1 não encontrado").arg(nome));
    std::vector<TItemDLL> items;
    const QStringList linhas = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        items.push_back(ParseDllIndexLine(prefix, linha, i + 1));
    }
    return items;
}

TItemDLL TExtratorDlls::ParseDllIndexLine(const QString& prefix, const QString& line, int n)
{
    const QStringList campos = line.split(QLatin1Char('|'));
    // A fifth field (the keep flag) and a sixth field (the variant) are optional; any fields after
    // them are ignored.
    if (campos.size() < 4)
        throw ErroDll(QStringLiteral("linha %1 do índice incompleta: \"%2\"").arg(n).arg(line));
    TItemDLL item;
    bool ok1 = false, ok2 = false;
    // The name is not trimmed, unlike the numeric and hash fields.
    item.Nome = campos[0];
    item.Tamanho = campos[1].trimmed().toLongLong(&ok1);
    item.Sha1 = campos[2].trimmed();
    item.DataHora = campos[3].trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw ErroDll(QStringLiteral("linha %1 do índice: número inválido").arg(n));
    // A name is a file name, never a path.
    if (item.Nome.isEmpty() || item.Nome.contains(QLatin1Char('/')) || item.Nome == QLatin1String(".") ||
        item.Nome == QLatin1String(".."))
        throw ErroDll(QStringLiteral("linha %1 do índice: nome inválido").arg(n));
    // Only a fifth field that is exactly "0" turns replacement off; a missing field or any other
    // text keeps it on.
    item.Substituir = campos.size() < 5 || campos[4] != QLatin1String("0");
    item.Variante = campos.size() >= 6 ? campos[5] : QString();
    item.Recurso = prefix + QLatin1Char('_') + QString::number(n);
    return item;
}

bool TExtratorDlls::HasVariantItem(const std::vector<TItemDLL>& items, const QString& name, const QString& variant)
{
    for (const auto& i : items)
        if (i.Nome.compare(name, Qt::CaseInsensitive) == 0 && i.Variante == variant)
            return true;
    return false;
}

// A variant item is taken only when it equals VarianteAtual. A plain item is taken unless an item
// with the same name (case-insensitive) exists for VarianteAtual. With VarianteAtual empty, as the
// constructor leaves it, every variant item is skipped and every plain item is kept.
std::vector<TItemDLL> TExtratorDlls::SelectDllsForThisWindows(const std::vector<TItemDLL>& items)
{
    std::vector<TItemDLL> selecionados;
    for (const auto& item : items) {
        if (!item.Variante.isEmpty()) {
            if (item.Variante == VarianteAtual) {
                LogDll64(QStringLiteral("%1: versão para a variante %2 deste sistema").arg(item.Nome, item.Variante));
                selecionados.push_back(item);
            }
        } else if (VarianteAtual.isEmpty() || !HasVariantItem(items, item.Nome, VarianteAtual)) {
            selecionados.push_back(item);
        }
    }
    return selecionados;
}

qint64 TExtratorDlls::FileTimeDe(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Converts to 100 ns ticks since 1601. A file time of 1 s plus 500 ns after 1970 gives (1 +
    // 11644473600) × 10^7 + 5.
    return (qint64(st.st_mtim.tv_sec) + segundosDe1601Ate1970) * 10000000LL + st.st_mtim.tv_nsec / 100;
}

bool TExtratorDlls::DefinirFileTime(int fd, qint64 filetime)
{
    // Inverse of FileTimeDe. C++ division truncates toward zero, so a negative remainder is moved
    // into range: filetime −5 gives rest 9999995 and one second less.
    qint64 segundos = filetime / 10000000LL - segundosDe1601Ate1970;
    qint64 resto = filetime % 10000000LL;
    if (resto < 0) {
        resto += 10000000LL;
        --segundos;
    }
    struct timespec tempos[2];
    tempos[0].tv_sec = 0;
    tempos[0].tv_nsec = UTIME_OMIT; // the last access stays as it is
    tempos[1].tv_sec = time_t(segundos);
    tempos[1].tv_nsec = long(resto * 100);
    return ::futimens(fd, tempos) == 0;
}

QString TExtratorDlls::FileSha1Hex(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroDll(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        throw ErroDll(QStringLiteral("%1: leitura falhou").arg(QFileInfo(path).fileName()));
    return QString::fromLatin1(hash.result().toHex());
}

// The size check rejects most stale files cheaply. An equal time is accepted without hashing. A
// different time falls back to comparing the SHA-1, and a read error counts as "not present",
// which leads to a rewrite.
bool TExtratorDlls::IsDllAlreadyPresent(const TItemDLL& item, const QString& folder)
{
    const QString caminho = junta(folder, item.Nome);
    const QFileInfo info(caminho);
    if (!info.isFile() || info.size() != item.Tamanho)
        return false;
    if (FileTimeDe(caminho) == item.DataHora)
        return true;
    try {
        return FileSha1Hex(caminho).compare(item.Sha1, Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// With the flag off, any existing file is kept even when its size or hash differs from the index.
bool TExtratorDlls::KeepExistingDll(const TItemDLL& item, const QString& path)
{
    if (item.Substituir || !QFileInfo::exists(path))
        return false;
    LogDll64(item.Nome + QStringLiteral(": já existe e fica (só se grava se faltar)"));
    return true;
}

bool TExtratorDlls::IsOtherPlatformDll(const QString& path)
{
    // Missing files, unreadable headers and machine 0 all count as "same platform", so the caller
    // may overwrite them.
    if (!QFileInfo::exists(path))
        return false;
    quint16 maquina = 0;
    try {
        maquina = elf::machine(path);
    } catch (const std::exception& e) {
        LogDll64(
            QStringLiteral("%1: cabeçalho ilegível (%2)").arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
        return false;
    }
    return maquina != 0 && maquina != elf::ownMachine();
}

void TExtratorDlls::UnpackDllResource(const TItemDLL& item, const QString& path)
{
    const auto recurso = LerRecurso(item.Recurso);
    if (!recurso)
        throw ErroDll(QStringLiteral("recurso %1 não encontrado").arg(item.Recurso));
    QFile arquivo(path);
    // Any failure to open for writing is thrown as ErroCriacao, which WriteVerifiedDll reports as
    // DllSemPermissao.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroCriacao(arquivo.errorString().toStdString());

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw ErroDll(QStringLiteral("zlib não iniciou"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(recurso->constData()));
    z.avail_in = uInt(recurso->size());
    // Buffer size is min(1 MiB, max(size, 1)): a 3 MiB library uses a 1 MiB buffer over several
    // passes, and a size of 0 skips the loop and leaves an empty file.
    QByteArray buffer(int(qMin<qint64>(tamanhoBuffer, qMax<qint64>(item.Tamanho, 1))), Qt::Uninitialized);
    qint64 faltam = item.Tamanho;
    QString erro;
    while (faltam > 0) {
        const qint64 pedaco = qMin<qint64>(faltam, buffer.size());
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(pedaco);
        // Output is capped at the bytes still owed, so inflation stops as soon as the index size
        // has been reached.
        const int r = inflate(&z, Z_NO_FLUSH);
        const qint64 obtidos = pedaco - qint64(z.avail_out);
        if (obtidos > 0 && arquivo.write(buffer.constData(), obtidos) != obtidos) {
            erro = arquivo.errorString();
            break;
        }
        faltam -= obtidos;
        // Short data is reported when the stream ends early, when zlib returns a real error, or
        // when Z_BUF_ERROR produces nothing, which means the input is exhausted.
        if (faltam > 0 &&
            (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR) || (r == Z_BUF_ERROR && obtidos == 0))) {
            erro = r == Z_STREAM_END || r == Z_BUF_ERROR ? QStringLiteral("fluxo mais curto que o tamanho do índice")
                                                         : QStringLiteral("fluxo zlib inválido (%1)").arg(r);
            break;
        }
    }
    inflateEnd(&z);
    if (erro.isEmpty() && !arquivo.flush())
        erro = arquivo.errorString();
    if (erro.isEmpty() && ::fsync(arquivo.handle()) != 0)
        erro = QString::fromLocal8Bit(std::strerror(errno));
    // The time is set after the flush so that no later write can change the modification time the
    // index relies on.
    if (erro.isEmpty() && !DefinirFileTime(arquivo.handle(), item.DataHora))
        erro = QString::fromLocal8Bit(std::strerror(errno));
    arquivo.close();
    if (!erro.isEmpty())
        throw ErroDll(erro);
}

int TExtratorDlls::WriteVerifiedDll(const TItemDLL& item, const QString& path)
{
    try {
        UnpackDllResource(item, path);
        // The hash is checked on the written file, so corruption during inflation or writing
        // yields DllFalhou.
        return FileSha1Hex(path).compare(item.Sha1, Qt::CaseInsensitive) == 0 ? DllGravada : DllFalhou;
    } catch (const ErroCriacao&) {
        return DllSemPermissao;
    } catch (const std::exception& e) {
        LogDll64(item.Nome + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return DllFalhou;
    }
}

int TExtratorDlls::InstallDll(const TItemDLL& item, const QString& folder)
{
    const QString alvo = junta(folder, item.Nome);
    // For example "libx.so" with pid 4242 is written first as "libx.so.4242.tmp" in the same
    // folder, so the rename stays within one filesystem.
    const QString temp = alvo + QLatin1Char('.') + QString::number(Pid) + QLatin1String(".tmp");
    int codigo = WriteVerifiedDll(item, temp);
    if (codigo == DllGravada) {
        // rename() puts the checked file under its name in one step: a reader sees the old or the new one.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(alvo).constData()) == 0)
            sincronizaPasta(folder);
        else
            codigo = DllEmUso;
    }
    // The temporary file is removed on every outcome except success, including a failed rename.
    if (codigo != DllGravada)
        QFile::remove(temp);
    LogDll64(item.Nome + QStringLiteral(": ") + QString::fromUtf8(textoDoCodigo(codigo)));
    return codigo;
}

std::vector<TItemDLL> TExtratorDlls::PlaceDllsInExeFolder(const std::vector<TItemDLL>& items, const QString& exeFolder)
{
    std::vector<TItemDLL> rest;
    bool semPermissao = false;
    int jaEstavam = 0;
    // Check order matters: a current copy is counted first, then a library for another machine is
    // left alone and deferred, then a kept file is counted, and only then is a write attempted.
    for (const auto& item : items) {
        const QString caminho = junta(exeFolder, item.Nome);
        if (IsDllAlreadyPresent(item, exeFolder)) {
            ++jaEstavam;
        } else if (IsOtherPlatformDll(caminho)) {
            LogDll64(item.Nome + QStringLiteral(": na pasta do exe está a da outra plataforma, que fica lá"));
            rest.push_back(item);
        } else if (KeepExistingDll(item, caminho)) {
            ++jaEstavam;
        } else if (semPermissao) {
            rest.push_back(item);
        } else if (InstallDll(item, exeFolder) == DllSemPermissao) {
            semPermissao = true;
            rest.push_back(item);
        }
    }
    LogDll64(QStringLiteral("%1: %2 de %3 já estavam lá").arg(exeFolder).arg(jaEstavam).arg(items.size()));
    return rest;
}

bool TExtratorDlls::PlaceDllsInFolder(const std::vector<TItemDLL>& items, const QString& folder)
{
    // If the folder cannot be created, nothing is written, but files already present are still
    // counted.
    bool ok = QDir().mkpath(folder) && QFileInfo(folder).isDir();
    int jaEstavam = 0;
    for (const auto& item : items) {
        if (IsDllAlreadyPresent(item, folder))
            ++jaEstavam;
        else if (KeepExistingDll(item, junta(folder, item.Nome)))
            ++jaEstavam;
        else if (ok)
            ok = InstallDll(item, folder) != DllSemPermissao;
    }
    LogDll64(QStringLiteral("%1: %2 de %3 já estavam lá").arg(folder).arg(jaEstavam).arg(items.size()));
    return ok;
}

void TExtratorDlls::PlaceDllsInFallbackFolder(const std::vector<TItemDLL>& items, const QString& exeFolder)
{
    // The folder beside the executable is tried first; if it fails, the full item list is tried
    // again in the user data folder.
    QString pasta = junta(exeFolder, QStringLiteral("DLL64"));
    if (!PlaceDllsInFolder(items, pasta)) {
        pasta = PastaDadosUsuario.isEmpty() ? QString() : junta(PastaDadosUsuario, QStringLiteral("Parvolino/DLL64"));
        if (pasta.isEmpty() || !PlaceDllsInFolder(items, pasta))
            pasta.clear();
    }
    // The search path is changed only when one of the two folders accepted every item.
    if (!pasta.isEmpty() && DefinirPastaBibliotecas(pasta))
        LogDll64(QStringLiteral("essas DLLs serão carregadas de ") + pasta);
}

void ExtractEmbeddedDlls(const QString& prefix)
{
    TExtratorDlls extrator;
    extrator.ExtractEmbeddedDlls(prefix);
}

QString PastaBibliotecasEmbutidas()
{
    return pastaBibliotecas;
}
