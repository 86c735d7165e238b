// The updater program kept present and current: backups and their names, unpacking that refuses entries
// leaving the folder, the hash check before anything runs, and the whole road from the service's answer to
// the started updater, with the stand-in updater really started.
#include "Comum.h"
#include "ElfTeste.h"
#include "ServidorHttp.h"
#include "shell/update/ArquivoZip.h"
#include "shell/update/uAtualizacaoAPI.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The updater's file name in the program folder; servico also uses it as the zip entry name and in
// the download route.
const QString Atualizador = QStringLiteral("ParvolinoAtualizacao");

// RenomearParaBackup names the backup as the file name, an underscore, the file name again, an
// underscore and the major version built into the binary (19 here). When that name is taken it
// appends _1, _2 and so on, and it returns an empty string when it renames nothing.
TEST(BackupAtualizador, NamesOfTheBackupAndItsRestore)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(Atualizador);
    ASSERT_TRUE(QFile::copy(AtualizadorFalso(19), arquivo));

    const QString backup = TDMAtualizacaoAPI::RenomearParaBackup(arquivo);
    EXPECT_EQ(QFileInfo(backup).fileName(), "ParvolinoAtualizacao_ParvolinoAtualizacao_19");
    EXPECT_FALSE(QFileInfo::exists(arquivo));

    // The plain name taken: the next free number.
    ASSERT_TRUE(QFile::copy(AtualizadorFalso(19), arquivo));
    const QString segundo = TDMAtualizacaoAPI::RenomearParaBackup(arquivo);
    EXPECT_EQ(QFileInfo(segundo).fileName(), "ParvolinoAtualizacao_ParvolinoAtualizacao_19_1");

    // Restoring needs the original name free.
    ASSERT_TRUE(QFile::copy(AtualizadorFalso(19), arquivo));
    // The original name is occupied again, so the restore refuses and leaves the numbered backup
    // where it was.
    EXPECT_FALSE(TDMAtualizacaoAPI::RestaurarBackup(segundo));
    EXPECT_TRUE(QFileInfo::exists(segundo));
    QFile::remove(arquivo);
    EXPECT_TRUE(TDMAtualizacaoAPI::RestaurarBackup(segundo));
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_FALSE(QFileInfo::exists(segundo));
    // An empty path and a path to no file both make the restore fail.
    EXPECT_FALSE(TDMAtualizacaoAPI::RestaurarBackup(""));
    EXPECT_FALSE(TDMAtualizacaoAPI::RestaurarBackup(pasta.filePath("nenhum")));

    // Every numbered name up to 999 taken: nothing is renamed.
    for (int i = 1; i < 1000; ++i)
        GravaArquivo(backup + "_" + QString::number(i), "x", false);
    // The plain backup name still exists from the first rename, since only _1 was restored. With
    // _1 to _999 written as well, no name is free.
    EXPECT_EQ(TDMAtualizacaoAPI::RenomearParaBackup(arquivo), "");
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_EQ(TDMAtualizacaoAPI::RenomearParaBackup(pasta.filePath("nenhum")), "");
}

// Each archive below pairs a harmless first entry with one bad entry, so the test tells whether
// ExtrairZip checks the whole list before it writes anything.
TEST(ExtracaoZip, EntriesThatLeaveTheFolderRefuseTheWholeArchive)
{
    QTemporaryDir raiz;
    const QString destino = raiz.filePath("destino");
    QDir().mkpath(destino);
    struct Caso {
        const char* nome;
        EntradaZip entrada;
    };
    // The bad entries are a leading parent step, a parent step that climbs past the root from
    // inside a subfolder, a parent step written with a backslash, an absolute path, and a symbolic
    // link whose target is an absolute path outside the folder.
    const Caso casos[] = {
        {"sobe", {"../fora.txt", "x"}},
        {"sobe no meio", {"sub/../../fora.txt", "x"}},
        {"barra invertida", {"..\\fora.txt", "x"}},
        {"absoluto", {"/tmp/fora-etiqueta.txt", "x"}},
        {"link", {"link", "/etc/passwd", false, true}},
    };
    for (const auto& c : casos) {
        const QString zip = raiz.filePath("p.zip");
        CriaZip(zip, {{"primeiro.txt", "antes"}, c.entrada});
        QString erro;
        // ZipValido accepts these archives, so the refusal comes from ExtrairZip and not from the
        // archive's format.
        EXPECT_TRUE(atualizacao::ZipValido(zip));
        EXPECT_FALSE(atualizacao::ExtrairZip(zip, destino, &erro)) << c.nome;
        EXPECT_FALSE(erro.isEmpty()) << c.nome;
        // Refused before the first byte: not even the harmless entry is there.
        EXPECT_TRUE(QDir(destino).isEmpty()) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(raiz.filePath("fora.txt"))) << c.nome;
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/fora-etiqueta.txt"));

    const QString bom = raiz.filePath("bom.zip");
    CriaZip(bom, {{"programa", "ELF", true}, {"sub/dados.txt", "dados"}});
    // An older file already at the entry's name must be replaced, and the executable bit stored in
    // the archive must reach the disk.
    GravaArquivo(QDir(destino).filePath("programa"), "antigo", false);
    ASSERT_TRUE(atualizacao::ExtrairZip(bom, destino));
    EXPECT_EQ(LeArquivo(QDir(destino).filePath("programa")), "ELF");
    EXPECT_TRUE(QFileInfo(QDir(destino).filePath("programa")).isExecutable());
    EXPECT_EQ(LeArquivo(QDir(destino).filePath("sub/dados.txt")), "dados");

    GravaArquivo(raiz.filePath("nao.zip"), "isto não é zip", false);
    EXPECT_FALSE(atualizacao::ZipValido(raiz.filePath("nao.zip")));
    EXPECT_FALSE(atualizacao::ExtrairZip(raiz.filePath("nao.zip"), destino));
}

// Each test gets a fresh temporary root, a program folder inside it and a local HTTP server. The
// module is built against that server with a 2000 ms limit, and user warnings are collected in
// avisos so tests can compare the exact messages.
class AtualizadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        pasta = raiz.filePath("programa");
        QDir().mkpath(pasta);
        TConfigAtualizacao c;
        c.Endereco = QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort());
        c.TempoLimiteMs = 2000;
        c.PastaSistema = pasta;
        modulo = std::make_unique<TDMAtualizacaoAPI>(c);
        modulo->AvisarUsuario = [this](const QString& t) { avisos << t; };
    }

    QString em(const QString& nome) const { return QDir(pasta).filePath(nome); }
    void instala(int versao, const QString& nome = Atualizador)
    {
        ASSERT_TRUE(QFile::copy(AtualizadorFalso(versao), em(nome)));
    }
    // The service announces `versao` for the updater, with the archive of the stand-in of `versaoNoZip`.
    void servico(int versao, int versaoNoZip, const QString& sha256 = "certo", QList<EntradaZip> extras = {})
    {
        const QString zip = raiz.filePath("montado.zip");
        QFile::remove(zip);
        // The updater entry is put first and marked executable; extras follow it in their given
        // order.
        extras.prepend({Atualizador, LeArquivo(AtualizadorFalso(versaoNoZip)), true});
        CriaZip(zip, extras);
        const QByteArray bytes = LeArquivo(zip);
        servidor.Rota("/ParvolinoAtualizacao.zip", {200, bytes, {}, 0, false});
        // The value "certo" means the hash of the bytes actually served. An empty string leaves
        // the sha256 key out of the answer, so servico(19, 25, QString()) publishes
        // {"versao":19,"url":"..."} with no hash.
        const QString hash = sha256 == "certo" ? Sha256(bytes) : sha256;
        servidor.Rota("/getversao",
                      {200,
                       QStringLiteral(R"({"versao":%1,"url":"%2"%3})")
                           .arg(versao)
                           .arg(servidor.Url("/ParvolinoAtualizacao.zip"))
                           .arg(hash.isEmpty() ? QString() : QStringLiteral(R"(,"sha256":"%1")").arg(hash))
                           .toUtf8(),
                       {},
                       0,
                       false});
    }
    // Runs the updater command and waits for what it set going (download, install, start) to end; a
    // started updater writes its line a moment later.
    void executa(bool esperaInicio = true)
    {
        // Counting the lines before the call lets the second wait look for a new line rather than
        // any line. When no start is expected, that wait is cut to 300 ms so the test does not sit
        // out the full 30 seconds.
        const int antes = iniciados().size();
        modulo->ExecutarAtualizador("");
        // The download component gets up to 10 seconds to stop; a download that never ends fails
        // the test here.
        ASSERT_TRUE(Aguarda([&] { return !modulo->CDownload1->EmAndamento(); }, 10000));
        Aguarda([&] { return iniciados().size() > antes; }, esperaInicio ? 30000 : 300);
    }
    QStringList iniciados() const
    {
        return QString::fromUtf8(LeArquivo(em("iniciado.txt"))).split('\n', Qt::SkipEmptyParts);
    }
    int versaoInstalada() const { return TArquivoInfo(em(Atualizador)).Versao(); }
    int downloads() const { return servidor.Contagem("GET", "/ParvolinoAtualizacao.zip"); }
    // Where the archive waits until it is checked.
    QString baixado() const { return QDir(pasta).filePath(".atualizacao/ParvolinoAtualizacao.zip"); }

    QTemporaryDir raiz;
    QString pasta;
    ServidorHttp servidor;
    std::unique_ptr<TDMAtualizacaoAPI> modulo;
    QStringList avisos;
};

// The installed version equals the announced one, yet the first call of the run still downloads.
// The second call makes no request and starts the updater again; other tests clear
// DownloadJaSolicitado to get a fresh download per case.
TEST_F(AtualizadorTest, OldUpdaterIsDownloadedOncePerRunThenStarted)
{
    instala(19);
    servico(19, 19);
    executa();
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(iniciados(), QStringList{Atualizador});
    // Neither the archive nor a backup of the old updater is left beside the program.
    EXPECT_FALSE(QFileInfo::exists(em("ParvolinoAtualizacao.zip")));
    EXPECT_FALSE(QFileInfo::exists(em("ParvolinoAtualizacao_ParvolinoAtualizacao_19")));
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join("|").toStdString();

    executa();
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(iniciados().size(), 2);
}

// The archive holds 25 while the service announces 30, so the installed file stays below the
// announced number and each call downloads again.
TEST_F(AtualizadorTest, NewerReleaseOnTheServiceIsDownloadedAtEveryCall)
{
    instala(25);
    servico(30, 25);
    executa();
    EXPECT_EQ(downloads(), 1);
    // What was just unpacked is started, even though the service still names a higher number.
    EXPECT_EQ(iniciados().size(), 1);
    executa();
    EXPECT_EQ(downloads(), 2);
    EXPECT_EQ(iniciados().size(), 2);

    // A current updater is started without a download.
    servico(25, 25);
    executa();
    EXPECT_EQ(downloads(), 2);
    EXPECT_EQ(iniciados().size(), 3);
}

// With no updater in the folder, the first call downloads and installs 25 from the archive.
TEST_F(AtualizadorTest, MissingOrDuplicatedUpdaterIsDownloaded)
{
    servico(25, 25);
    executa();
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(versaoInstalada(), 25);
    EXPECT_EQ(iniciados().size(), 1);

    // A leftover backup makes two updaters: a download at every call, and nothing started after it.
    instala(19, "ParvolinoAtualizacao_ParvolinoAtualizacao_19");
    // With the leftover backup present, executa waits only 300 ms for a start, and the line count
    // staying at one shows none came.
    executa(false);
    EXPECT_EQ(downloads(), 2);
    executa(false);
    EXPECT_EQ(downloads(), 3);
    EXPECT_EQ(iniciados().size(), 1);
}

// Each case builds a fresh folder with 19 installed and an archive holding 25, then publishes and
// configures hashes. Only the cases marked true may install and start it.
TEST_F(AtualizadorTest, NothingRunsUnlessTheArchiveHashIsTrusted)
{
    struct Caso {
        const char* nome;
        QString publicado;
        QString configurado;
        bool instala;
    };
    const Caso casos[] = {
        {"hash publicado diferente", QString(64, 'a'), QString(), false},
        {"nenhum hash", QString(), QString(), false},
        {"configurado diferente", QString(), QString(64, 'b'), false},
        {"configurado certo", QString(), "certo", true},
        // The shop's configured hash is never overridden by the service's.
        {"publicado certo, configurado diferente", "certo", QString(64, 'b'), false},
        {"publicado diferente, configurado certo", QString(64, 'a'), "certo", true},
    };
    for (const auto& c : casos) {
        // Clearing the folder and DownloadJaSolicitado makes each case download from scratch
        // instead of reusing the previous case's state.
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        avisos.clear();
        modulo->DownloadJaSolicitado = false;
        instala(19);
        servico(19, 25, c.publicado);
        // "certo" is the hash of montado.zip, the archive servico just built and the server
        // returns.
        modulo->Config().Sha256Atualizador =
            c.configurado == "certo" ? Sha256(LeArquivo(raiz.filePath("montado.zip"))) : c.configurado;
        executa(c.instala);
        if (c.instala) {
            EXPECT_EQ(versaoInstalada(), 25) << c.nome;
            EXPECT_EQ(iniciados().size(), 1) << c.nome;
            continue;
        }
        EXPECT_EQ(versaoInstalada(), 19) << c.nome;
        EXPECT_TRUE(iniciados().isEmpty()) << c.nome;
        ASSERT_EQ(avisos.size(), 1) << c.nome;
        EXPECT_EQ(avisos[0], "A atualização baixada não pôde ser conferida e não foi instalada.");
        // Nothing that failed its check is kept.
        EXPECT_FALSE(QFileInfo::exists(baixado())) << c.nome;
        // Only the installed updater remains among the files: no backup and no unpacked copy.
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{Atualizador}) << c.nome;
    }
}

// The download URL points at the program's own files and at encoded and dot-segment paths. The
// bodies either match their published hash or do not, or come with a 404, and every combination
// must leave the folder's files byte for byte as they were.
TEST_F(AtualizadorTest, NoAddressOrAnswerTouchesTheProgramsFiles)
{
    // The program's folder as a shop has it; the service then names those files for its download.
    const QMap<QString, QByteArray> programa = {
        {"ImprimeEtiqueta", LeArquivo(AtualizadorFalso(19))},
        {"arquivo.ini", "[dadosbanco]\nhost=loja\n"},
    };
    // Snapshot of file names and contents in the program folder, hidden files included; subfolders
    // are not listed.
    auto fotografia = [this] {
        QMap<QString, QByteArray> arquivos;
        for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
            arquivos.insert(nome, LeArquivo(em(nome)));
        return arquivos;
    };
    const QByteArray hostil = "#!/bin/sh\necho tomado > /tmp/tomado\n";
    // %2F is the encoded slash, so two of these paths leave the server's root only after decoding;
    // the last uses a dot segment to reach the updater's own name.
    const char* caminhos[] = {"/ImprimeEtiqueta", "/arquivo.ini", "/..%2Fx", "/%2Ftmp%2Fabsoluto", "/a/../ParvolinoAtualizacao"};
    struct Resposta {
        const char* nome;
        int status;
        bool hashDoCorpo;
    };
    // The first answer passes the hash check but is a shell script, not a zip; the second fails
    // the hash; the third is an error status.
    const Resposta respostas[] = {{"200 com o hash do corpo", 200, true}, {"200 com outro hash", 200, false},
                                  {"404", 404, true}};
    for (const char* caminho : caminhos) {
        for (const auto& r : respostas) {
            const QString caso = QString::fromLatin1(caminho) + " " + r.nome;
            QDir(pasta).removeRecursively();
            QDir().mkpath(pasta);
            for (auto it = programa.cbegin(); it != programa.cend(); ++it)
                GravaArquivo(em(it.key()), it.value(), it.key() == "ImprimeEtiqueta");
            instala(19);
            const auto antes = fotografia();
            avisos.clear();
            modulo->DownloadJaSolicitado = false;
            // The named path serves the script body under the chosen status, and the service
            // announces version 30 there so the installed 19 looks old.
            servidor.Rota(QByteArray(caminho), {r.status, hostil, {}, 0, false});
            const QString url = servidor.Url(QString::fromLatin1(caminho));
            servidor.Rota("/getversao", {200,
                                         QStringLiteral(R"({"versao":30,"url":"%1","sha256":"%2"})")
                                             .arg(url, r.hashDoCorpo ? Sha256(hostil) : QString(64, 'c'))
                                             .toUtf8(),
                                         {},
                                         0,
                                         false});
            executa(false);
            EXPECT_EQ(fotografia(), antes) << caso.toStdString();
            EXPECT_TRUE(iniciados().isEmpty()) << caso.toStdString();
            // x and /tmp/absoluto are where the encoded paths would land if they were taken as
            // file paths.
            EXPECT_FALSE(QFileInfo::exists(raiz.filePath("x"))) << caso.toStdString();
            EXPECT_FALSE(QFileInfo::exists("/tmp/absoluto")) << caso.toStdString();
            // What failed its check, or was not a zip archive, is not kept either.
            EXPECT_FALSE(QFileInfo::exists(baixado())) << caso.toStdString();
        }
    }
}

// The archive passes its hash but carries ../escapou.txt, so extraction is refused. The backup
// made before it is put back under the updater's name, so 19 remains and no backup name is left.
TEST_F(AtualizadorTest, ArchiveWithAnEntryOutsideTheFolderRestoresTheOldUpdater)
{
    instala(19);
    servico(19, 25, "certo", {{"../escapou.txt", "fora"}});
    executa(false);
    EXPECT_FALSE(QFileInfo::exists(raiz.filePath("escapou.txt")));
    EXPECT_EQ(versaoInstalada(), 19);
    EXPECT_FALSE(QFileInfo::exists(em("ParvolinoAtualizacao_ParvolinoAtualizacao_19")));
    EXPECT_TRUE(iniciados().isEmpty());
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(baixado()));
}

// These are two refusals from the download itself. One body has a matching published hash but is
// not a zip; the other is one byte over the limit, 2 * 1024 * 1024 + 1 = 2097153 bytes against
// 2097152.
TEST_F(AtualizadorTest, RefusedDownloadIsDeletedAndTheUserToldWhy)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        qint64 limite;
        const char* aviso;
    };
    const Caso casos[] = {
        // The service publishes the hash of what it serves, and what it serves is no archive.
        {"não é zip", "#!/bin/sh\necho tomado\n", TCDownload::TamanhoMaximoPadrao,
         "A atualização baixada não é um arquivo zip válido e não foi instalada."},
        {"maior que o limite", QByteArray(2 * 1024 * 1024 + 1, 'z'), 2 * 1024 * 1024,
         "A atualização é maior que o limite de 2 MB e não foi baixada."},
    };
    for (const auto& c : casos) {
        QDir(pasta).removeRecursively();
        QDir().mkpath(pasta);
        avisos.clear();
        modulo->DownloadJaSolicitado = false;
        modulo->CDownload1->SetTamanhoMaximo(c.limite);
        instala(19);
        servidor.Rota("/ParvolinoAtualizacao.zip", {200, c.corpo, {}, 0, false});
        servidor.Rota("/getversao", {200,
                                     QStringLiteral(R"({"versao":19,"url":"%1","sha256":"%2"})")
                                         .arg(servidor.Url("/ParvolinoAtualizacao.zip"), Sha256(c.corpo))
                                         .toUtf8(),
                                     {},
                                     0,
                                     false});
        executa(false);
        EXPECT_EQ(avisos, QStringList{QString::fromUtf8(c.aviso)}) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(baixado())) << c.nome;
        // The folder that held the download has no file left in it, hidden ones included, so no
        // partial file remains.
        EXPECT_TRUE(QDir(QFileInfo(baixado()).path()).isEmpty(QDir::Files | QDir::Hidden)) << c.nome;
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{Atualizador}) << c.nome;
        EXPECT_EQ(versaoInstalada(), 19) << c.nome;
        EXPECT_TRUE(iniciados().isEmpty()) << c.nome;
    }
}

// The archive route answers 404 while the service still announces an archive; the status text
// reports the failure and 19 stays in place.
TEST_F(AtualizadorTest, FailedDownloadShowsTheFailureText)
{
    instala(19);
    servico(19, 25);
    servidor.Rota("/ParvolinoAtualizacao.zip", {404, "sumiu", {}, 0, false});
    executa(false);
    EXPECT_EQ(modulo->Status(), "Falha ao baixar a atualização.");
    EXPECT_FALSE(QFileInfo::exists(baixado()));
    EXPECT_EQ(versaoInstalada(), 19);
    EXPECT_TRUE(iniciados().isEmpty());

    // The service unreachable: the updater there is started as it is.
    servidor.close();
    // With the server closed and the flag set as if the download had already been asked for, the
    // call is expected to start the installed updater.
    modulo->DownloadJaSolicitado = true;
    executa();
    EXPECT_EQ(iniciados(), QStringList{Atualizador});
}

} // namespace
