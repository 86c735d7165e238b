// Packed runtime libraries put on disk from a fixture index with small payloads: present files left alone,
// checked writes under temporary names, the fallback folders, files of another machine, and short streams.
#include "ElfTeste.h"
#include "shell/update/Elf.h"
#include "shell/update/uDLL64.h"

#include "tests/support/Servers.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Reads a file from the update/dll fixture folder and returns it empty when the file cannot be
// opened; SetUp asserts each one is non-empty.
QByteArray fixture(const QString& nome)
{
    QFile f(testsupport::fixturePath("update/dll/" + nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Inflates a zlib stream into a buffer of the expected size, then cuts it to the count uncompress
// reports, so a stream that yields fewer bytes gives a shorter result.
QByteArray inflado(const QByteArray& zlibStream, qint64 tamanho)
{
    QByteArray saida(int(tamanho), '\0');
    uLongf n = uLongf(tamanho);
    uncompress(reinterpret_cast<Bytef*>(saida.data()), &n, reinterpret_cast<const Bytef*>(zlibStream.constData()),
               uLong(zlibStream.size()));
    saida.resize(int(n));
    return saida;
}

// Builds an extractor over a temporary executable folder and a data folder that is not created.
// Resources are served from the recursos map, the library search folder is recorded instead of
// set, and the index is read once in SetUp.
class Dll64Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        exe = raiz.filePath("exe");
        dados = raiz.filePath("dados");
        QDir().mkpath(exe);
        for (const QString n : {"DLL_INDICE", "DLL_1", "DLL_2", "DLL_3"}) {
            recursos[n] = fixture(n);
            ASSERT_FALSE(recursos[n].isEmpty()) << n.toStdString();
        }
        extrator.PastaExecutavel = exe;
        extrator.PastaDadosUsuario = dados;
        // The map is read at each call, so a test that changes or removes an entry afterwards
        // changes what the extractor sees; unknown names give no value.
        extrator.LerRecurso = [this](const QString& n) -> std::optional<QByteArray> {
            if (!recursos.contains(n))
                return std::nullopt;
            return recursos[n];
        };
        // Records the requested folder and reports success, so pastaDefinida stays empty when no
        // fallback was chosen.
        extrator.DefinirPastaBibliotecas = [this](const QString& p) {
            pastaDefinida = p;
            return true;
        };
        itens = extrator.ReadDllIndex("DLL");
    }

    // The payload of index line n (from 1), inflated.
    QByteArray conteudo(int n) const
    {
        // Line n names resource DLL_n and is held at itens[n - 1]; its Tamanho is the inflated
        // size.
        return inflado(recursos["DLL_" + QString::number(n)], itens[size_t(n - 1)].Tamanho);
    }
    static QByteArray le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the bytes and then stamps the file with the index's time format through
    // DefinirFileTime, so presence checks can be driven by time.
    static void gravaComTempo(const QString& caminho, const QByteArray& bytes, qint64 filetime)
    {
        GravaArquivo(caminho, bytes, false);
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(TExtratorDlls::DefinirFileTime(fd, filetime));
        ::close(fd);
    }
    int linhasCom(const QString& trecho) const
    {
        int n = 0;
        for (const QString& l : extrator.LinhasLog())
            n += l.contains(trecho) ? 1 : 0;
        return n;
    }
    // The list is sorted and includes hidden files, so a leftover temporary file would show.
    QStringList arquivos(const QString& pasta) const
    {
        return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir raiz;
    QString exe, dados;
    QMap<QString, QByteArray> recursos;
    TExtratorDlls extrator;
    std::vector<TItemDLL> itens;
    QString pastaDefinida;
};

TEST_F(Dll64Test, IndexLinesAreParsed)
{
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].Nome, "libexemplo.so.1");
    EXPECT_EQ(itens[0].Tamanho, 576);
    EXPECT_EQ(itens[0].Sha1, "a8473a9a0664d1851c113493110824552aef25c2");
    EXPECT_EQ(itens[0].DataHora, 133480000000000000LL);
    EXPECT_TRUE(itens[0].Substituir);
    EXPECT_EQ(itens[2].Recurso, "DLL_3");

    const TItemDLL fica = TExtratorDlls::ParseDllIndexLine("DLL", "a.so|1|ab|2|0|win7", 4);
    EXPECT_FALSE(fica.Substituir);
    EXPECT_EQ(fica.Variante, "win7");
    EXPECT_EQ(fica.Recurso, "DLL_4");
    EXPECT_TRUE(TExtratorDlls::ParseDllIndexLine("DLL", "a.so|1|ab|2|sim", 1).Substituir);
    // Too few fields, a non-numeric size or time, and a name with a parent step all throw.
    for (const char* ruim : {"a.so|1|ab", "a.so|um|ab|2", "../a.so|1|ab|2", "a.so|1|ab|x"})
        EXPECT_THROW(TExtratorDlls::ParseDllIndexLine("DLL", ruim, 1), std::exception) << ruim;
}

TEST_F(Dll64Test, FirstStartWritesEveryLibraryAndTheNextWritesNothing)
{
    extrator.ExtractEmbeddedDlls("DLL");
    EXPECT_EQ(arquivos(exe), QStringList({"libdados.so.2", "libexemplo.so.1", "libgrande.so"}));
    for (int n = 1; n <= 3; ++n) {
        const QString caminho = QDir(exe).filePath(itens[size_t(n - 1)].Nome);
        EXPECT_EQ(le(caminho), conteudo(n));
        EXPECT_EQ(TExtratorDlls::FileTimeDe(caminho), itens[size_t(n - 1)].DataHora);
    }
    // Three were written and none found present; no fallback was needed, so the search folder was
    // not set.
    EXPECT_EQ(linhasCom(": gravada"), 3);
    EXPECT_EQ(extrator.LinhasLog().last(), exe + ": 0 de 3 já estavam lá");
    EXPECT_TRUE(pastaDefinida.isEmpty());

    // A second extractor over the same folder finds the three with matching size and time and logs
    // one line.
    TExtratorDlls segunda;
    segunda.PastaExecutavel = exe;
    segunda.LerRecurso = extrator.LerRecurso;
    segunda.ExtractEmbeddedDlls("DLL");
    EXPECT_EQ(segunda.LinhasLog(), QStringList{exe + ": 3 de 3 já estavam lá"});
}

TEST_F(Dll64Test, PresentFilesAreJudgedBySizeTimeAndHash)
{
    const TItemDLL& item = itens[1];
    const QString caminho = QDir(exe).filePath(item.Nome);

    // Right size and time: present without reading it, whatever it holds.
    gravaComTempo(caminho, QByteArray(int(item.Tamanho), 'x'), item.DataHora);
    EXPECT_TRUE(extrator.IsDllAlreadyPresent(item, exe));

    // Time differs but the content is right: present, and its time is not corrected.
    gravaComTempo(caminho, conteudo(2), item.DataHora + 10000000);
    EXPECT_TRUE(extrator.IsDllAlreadyPresent(item, exe));
    EXPECT_EQ(TExtratorDlls::FileTimeDe(caminho), item.DataHora + 10000000);

    // Time and content differ, or the size does: it must be written.
    gravaComTempo(caminho, QByteArray(int(item.Tamanho), 'x'), item.DataHora + 1);
    EXPECT_FALSE(extrator.IsDllAlreadyPresent(item, exe));
    gravaComTempo(caminho, QByteArray(3, 'x'), item.DataHora);
    EXPECT_FALSE(extrator.IsDllAlreadyPresent(item, exe));

    // A line with flag "0" keeps a differing file; any other flag overwrites it.
    TItemDLL fica = item;
    fica.Substituir = false;
    EXPECT_TRUE(extrator.KeepExistingDll(fica, caminho));
    EXPECT_FALSE(extrator.KeepExistingDll(item, caminho));
    // InstallDll writes through a temporary name; afterwards only the final name is in the folder.
    EXPECT_EQ(extrator.InstallDll(item, exe), DllGravada);
    EXPECT_EQ(le(caminho), conteudo(2));
    EXPECT_EQ(arquivos(exe), QStringList{item.Nome});
}

// Three failures come in turn: a size past the stream's end, a wrong SHA-1, and a payload that is
// not zlib.
TEST_F(Dll64Test, ShortOrCorruptStreamFailsAndLeavesNoFile)
{
    TItemDLL longo = itens[1];
    longo.Tamanho += 10; // the stream ends before this size
    EXPECT_EQ(extrator.InstallDll(longo, exe), DllFalhou);
    TItemDLL hashErrado = itens[1];
    hashErrado.Sha1 = QString(40, '0');
    EXPECT_EQ(extrator.InstallDll(hashErrado, exe), DllFalhou);
    recursos["DLL_2"] = "isto não é zlib";
    EXPECT_EQ(extrator.InstallDll(itens[1], exe), DllFalhou);
    EXPECT_TRUE(arquivos(exe).isEmpty()) << arquivos(exe).join(",").toStdString();
    const QStringList log = extrator.LinhasLog();
    // The log has five lines: the short stream logs its reason and then falhou, the wrong hash
    // logs falhou alone, and the bad stream logs a reason at log[3] and then falhou.
    ASSERT_EQ(log.size(), 5);
    // The reason comes first, then the code's text.
    EXPECT_TRUE(log[0].startsWith("libdados.so.2: fluxo")) << log[0].toStdString();
    EXPECT_EQ(log[1], "libdados.so.2: falhou");
    EXPECT_EQ(log[2], "libdados.so.2: falhou");
    EXPECT_EQ(log[4], "libdados.so.2: falhou");
}

TEST_F(Dll64Test, LibraryOfAnotherMachineStaysAndOursGoesToTheFallback)
{
    const QString estranha = QDir(exe).filePath("libexemplo.so.1");
    const QByteArray bytes32 = ElfMinimo(3); // i386
    GravaArquivo(estranha, bytes32, false);
    // A missing file and a non-ELF file do not count as another platform's.
    EXPECT_TRUE(extrator.IsOtherPlatformDll(estranha));
    EXPECT_FALSE(extrator.IsOtherPlatformDll(QDir(exe).filePath("nenhuma")));
    GravaArquivo(QDir(exe).filePath("texto"), "não é ELF", false);
    EXPECT_FALSE(extrator.IsOtherPlatformDll(QDir(exe).filePath("texto")));

    extrator.ExtractEmbeddedDlls("DLL");
    // The foreign file stays untouched, and our build goes to the DLL64 folder beside the
    // executable, which becomes the search folder.
    EXPECT_EQ(le(estranha), bytes32);
    const QString fallback = QDir(exe).filePath("DLL64");
    EXPECT_EQ(le(QDir(fallback).filePath("libexemplo.so.1")), conteudo(1));
    // 62 is the ELF machine code for x86-64.
    EXPECT_EQ(elf::machine(QDir(fallback).filePath("libexemplo.so.1")), 62);
    EXPECT_EQ(pastaDefinida, fallback);
    EXPECT_EQ(linhasCom("libexemplo.so.1: na pasta do exe está a da outra plataforma, que fica lá"), 1);
    EXPECT_EQ(extrator.LinhasLog().last(), "essas DLLs serão carregadas de " + fallback);
}

TEST_F(Dll64Test, UnwritableFolderSendsTheRestToTheFallbackFolders)
{
    // The first library is already there; the second cannot get its temporary file (a folder of that name
    // stands in its way, as a folder without write permission would refuse it).
    const TItemDLL& presente = itens[0];
    gravaComTempo(QDir(exe).filePath(presente.Nome), conteudo(1), presente.DataHora);
    // Temporary files are named after the library, the extractor's Pid and .tmp; a folder at that
    // name keeps the temporary file from being created.
    const QString bloqueio = QDir(exe).filePath(itens[1].Nome + "." + QString::number(extrator.Pid) + ".tmp");
    QDir().mkpath(bloqueio);

    extrator.ExtractEmbeddedDlls("DLL");
    EXPECT_EQ(linhasCom("libdados.so.2: sem permissão de gravação"), 1);
    // The third was not even tried beside the executable.
    EXPECT_FALSE(QFileInfo::exists(QDir(exe).filePath("libgrande.so")));
    // After the failed write, nothing more is tried beside the executable. The log still reports
    // one of three present there, and the two not present are written to the fallback.
    EXPECT_TRUE(extrator.LinhasLog().contains(exe + ": 1 de 3 já estavam lá"));
    const QString fallback = QDir(exe).filePath("DLL64");
    EXPECT_EQ(arquivos(fallback), QStringList({"libdados.so.2", "libgrande.so"}));
    EXPECT_TRUE(extrator.LinhasLog().contains(fallback + ": 0 de 2 já estavam lá"));
    EXPECT_EQ(pastaDefinida, fallback);
}

TEST_F(Dll64Test, BothFallbacksFailingLeaveTheSearchFolderAlone)
{
    // Nothing can be written beside the executable, and both fallback folders are blocked by files.
    for (const TItemDLL& item : itens)
        QDir().mkpath(QDir(exe).filePath(item.Nome + "." + QString::number(extrator.Pid) + ".tmp"));
    // Files at exe/DLL64 and at the data folder's path keep both fallback folders from being
    // created; the second fallback is dados/Parvolino/DLL64.
    GravaArquivo(QDir(exe).filePath("DLL64"), "arquivo no caminho", false);
    GravaArquivo(dados, "arquivo no caminho", false);

    extrator.ExtractEmbeddedDlls("DLL");
    EXPECT_TRUE(pastaDefinida.isEmpty());
    // There is one presence line per folder tried, the executable folder and both fallbacks, and
    // none of them leads to a search folder.
    EXPECT_EQ(linhasCom("já estavam lá"), 3);
    EXPECT_TRUE(extrator.LinhasLog().contains(exe + "/DLL64: 0 de 3 já estavam lá"));
    EXPECT_TRUE(extrator.LinhasLog().contains(dados + "/Parvolino/DLL64: 0 de 3 já estavam lá"));
    EXPECT_EQ(linhasCom("carregadas de"), 0);
}

TEST_F(Dll64Test, VariantLinesAndAMissingIndex)
{
    const std::vector<TItemDLL> lista = {
        TExtratorDlls::ParseDllIndexLine("DLL", "a.so|1|x|1", 1),
        TExtratorDlls::ParseDllIndexLine("DLL", "A.SO|1|x|1|1|win7", 2),
        TExtratorDlls::ParseDllIndexLine("DLL", "b.so|1|x|1|1|win7", 3),
        TExtratorDlls::ParseDllIndexLine("DLL", "c.so|1|x|1", 4),
    };
    auto nomes = [](const std::vector<TItemDLL>& v) {
        QStringList r;
        for (const auto& i : v)
            r << i.Recurso;
        return r;
    };
    // Without a variant, lines that carry one are dropped. With win7, its line A.SO takes the
    // place of a.so, b.so is added and c.so stays, giving DLL_2, DLL_3, DLL_4.
    EXPECT_EQ(nomes(extrator.SelectDllsForThisWindows(lista)), QStringList({"DLL_1", "DLL_4"}));
    extrator.VarianteAtual = "win7";
    EXPECT_EQ(nomes(extrator.SelectDllsForThisWindows(lista)), QStringList({"DLL_2", "DLL_3", "DLL_4"}));

    // Without the index resource, extraction logs a single failure line naming the prefix and
    // writes nothing.
    recursos.remove("DLL_INDICE");
    TExtratorDlls semIndice;
    semIndice.PastaExecutavel = exe;
    semIndice.LerRecurso = extrator.LerRecurso;
    semIndice.ExtractEmbeddedDlls("DLL");
    ASSERT_EQ(semIndice.LinhasLog().size(), 1);
    EXPECT_TRUE(semIndice.LinhasLog()[0].startsWith("falha ao extrair as DLLs (DLL): "))
        << semIndice.LinhasLog()[0].toStdString();
    EXPECT_TRUE(arquivos(exe).isEmpty());
}

} // namespace
