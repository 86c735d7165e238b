// Runtime libraries packed in the program: an index (prefix + "_INDICE", UTF-8 lines
// "name|size|sha1|filetime[|flag[|variant]]") and one zlib stream per line (prefix + "_" + line number). Before
// anything loads them they are written beside the executable when that folder is usable, else into "DLL64"
// beside it or, last, into the user's data folder ("Parvolino/DLL64"), which then becomes the folder libraries
// are looked up in. Each file is written under a temporary name, checked by size and SHA-1, given the
// index's time and renamed onto its name in one step. A library built for another machine (its ELF header
// says so) is left where it is. Nothing is shown to the user: each step is one log line; a failure never
// stops the start of the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

struct TItemDLL {
    QString Nome;
    qint64 Tamanho = 0;
    QString Sha1;
    qint64 DataHora = 0; // Windows FILETIME: 100 ns ticks since 1601-01-01 UTC
    bool Substituir = true;
    QString Variante;
    QString Recurso;
};

// Result codes of InstallDll.
enum TCodigoDll { DllGravada = 0, DllEmUso = 1, DllSemPermissao = 2, DllFalhou = 3 };

class TExtratorDlls {
public:
    TExtratorDlls();

    // Reads a packed resource by name; nullopt when there is none. By default the Qt resource ":/<name>".
    std::function<std::optional<QByteArray>(const QString& nome)> LerRecurso;
    // Folder of the executable (default: the running program's).
    QString PastaExecutavel;
    // The user's data folder of the last fallback (default: the XDG data folder).
    QString PastaDadosUsuario;
    // The system variant index lines may be meant for; empty here (no variant is recognised on Linux).
    QString VarianteAtual;
    // Makes a fallback folder the one libraries are looked up in; false when that fails.
    std::function<bool(const QString& pasta)> DefinirPastaBibliotecas;
    qint64 Pid;

    void ExtractEmbeddedDlls(const QString& prefix);

    std::vector<TItemDLL> ReadDllIndex(const QString& prefix);
    static TItemDLL ParseDllIndexLine(const QString& prefix, const QString& line, int n);
    std::vector<TItemDLL> SelectDllsForThisWindows(const std::vector<TItemDLL>& items);
    static bool HasVariantItem(const std::vector<TItemDLL>& items, const QString& name, const QString& variant);
    std::vector<TItemDLL> PlaceDllsInExeFolder(const std::vector<TItemDLL>& items, const QString& exeFolder);
    void PlaceDllsInFallbackFolder(const std::vector<TItemDLL>& items, const QString& exeFolder);
    bool PlaceDllsInFolder(const std::vector<TItemDLL>& items, const QString& folder);
    bool IsDllAlreadyPresent(const TItemDLL& item, const QString& folder);
    bool KeepExistingDll(const TItemDLL& item, const QString& path);
    bool IsOtherPlatformDll(const QString& path);
    int InstallDll(const TItemDLL& item, const QString& folder);
    int WriteVerifiedDll(const TItemDLL& item, const QString& path);
    void UnpackDllResource(const TItemDLL& item, const QString& path);
    static QString FileSha1Hex(const QString& path);

    // FILETIME of a file's last write (0 when it cannot be read), and back.
    static qint64 FileTimeDe(const QString& path);
    static bool DefinirFileTime(int fd, qint64 filetime);

    void LogDll64(const QString& text);
    // Every line logged, each followed by CR LF.
    const QString& LogTexto() const { return FLog; }
    QStringList LinhasLog() const;

private:
    QString FLog;
};

// What the program calls first thing at start: TExtratorDlls with its defaults.
void ExtractEmbeddedDlls(const QString& prefix);
// The fallback folder made the library folder by the last extraction; empty when none was.
QString PastaBibliotecasEmbutidas();
