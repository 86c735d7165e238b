// The release check against `listaprograma` (on MariaDB, as the vendor's server is MySQL) and the exchange
// of the executable through `executavel` on PostgreSQL, with the stand-in program as the running executable.
#include "Comum.h"
#include "ElfTeste.h"
#include "ServidorFluxo.h"
#include "ServidorHttp.h"
#include "shell/TFStatusAtualizacao.h"
#include "shell/update/uAtualizacaoSistema.h"

#include "tests/support/Servers.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString Nome = QStringLiteral("ImprimeEtiqueta");

class UnidadeAtualizacao : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        pasta = raiz.filePath("programa");
        QDir().mkpath(pasta);
        ASSERT_TRUE(QFile::copy(AtualizadorFalso(19), em(Nome)));
        TConfigAtualizacaoSistema c;
        c.PastaSistema = pasta;
        c.NomeSistema = Nome;
        c.VersaoPrograma = 3;
        c.TempoLimiteDownloadMs = 3000;
        unidade = std::make_unique<TAtualizacaoSistema>(c);
        unidade->AvisarUsuario = [this](const QString& t) { avisos << t; };
    }
    QString em(const QString& nome) const { return QDir(pasta).filePath(nome); }
    QStringList iniciados() const
    {
        return QString::fromUtf8(LeArquivo(em("iniciado.txt"))).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir raiz;
    QString pasta;
    std::unique_ptr<TAtualizacaoSistema> unidade;
    QStringList avisos;
};

TEST(ProgressoRelease, TheStatusLineSaysWhatWasDownloadedOfTheTotalTheSpeedAndTheTimeLeft)
{
    const struct {
        qint64 baixados, total;
        double kbPorSegundo;
        const char* texto;
    } casos[] = {
        {3203 * 1024, 24586 * 1024, 32.5,
         "Baixado 3.203 de 24.586 KB  -  Velocidade 32,50 KB/s  - Tempo estimado para o término 00:10:58"},
        {0, 102400 * 1024, 10,
         "Baixado 0 de 102.400 KB  -  Velocidade 10,00 KB/s  - Tempo estimado para o término 02:50:40"},
        {1500, 1500, 1234.567,
         "Baixado 1 de 1 KB  -  Velocidade 1234,57 KB/s  - Tempo estimado para o término 00:00:00"},
        {0, 4096, 0, "Baixado 0 de 4 KB  -  Velocidade 0,00 KB/s"},            // no speed yet: no time
        {3203 * 1024, -1, 32.5, "Baixado 3.203 KB  -  Velocidade 32,50 KB/s"}, // a size the server did not say
    };
    for (const auto& c : casos)
        EXPECT_EQ(TAtualizacaoSistema::TextoProgressoDownload(c.baixados, c.total, c.kbPorSegundo).toStdString(),
                  std::string(c.texto));
}

// The release download shows its progress in the update window while it runs: the bar counts the bytes, the
// status line follows; the window closes when the download ends.
TEST_F(UnidadeAtualizacao, TheReleaseDownloadShowsItsProgressInTheUpdateWindow)
{
    const qint64 total = 2 * 1024 * 1024;
    ServidorFluxo servidor(ServidorFluxo::Forma::GotaAGota, total, 40, 128 * 1024);
    TFStatusAtualizacao janela;
    auto* barra = janela.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(barra, nullptr);
    unidade->Progresso = &janela;
    QStringList linhas;
    int maximo = -1;
    QTimer amostra;
    QObject::connect(&amostra, &QTimer::timeout, [&] {
        if (!janela.isVisible())
            return;
        maximo = barra->maximum();
        if (linhas.isEmpty() || linhas.last() != janela.LbStatus->text())
            linhas << janela.LbStatus->text();
    });
    amostra.start(5);
    EXPECT_TRUE(unidade->BaixarAtualizacaoSistema(servidor.Url(QStringLiteral("/ImprimeEtiqueta.zip"))));
    amostra.stop();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(maximo, total);
    EXPECT_EQ(barra->value(), total);
    const QRegularExpression forma(
        QStringLiteral("^Baixado (\\d{1,3}(\\.\\d{3})*) de 2\\.048 KB  -  Velocidade \\d+,\\d\\d KB/s"
                       "(  - Tempo estimado para o término \\d\\d:\\d\\d:\\d\\d)?$"));
    int comTempo = 0;
    for (const QString& linha : linhas) {
        EXPECT_TRUE(forma.match(linha).hasMatch()) << linha.toStdString();
        comTempo +=
            linha.contains(QStringLiteral("Tempo estimado")) && !linha.startsWith(QStringLiteral("Baixado 2.048 "));
    }
    // Seen on the way, not only at the end.
    EXPECT_GE(comTempo, 1) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(unidade->Status(), QStringLiteral("Download Finalizado."));
}

class ReleaseTest : public UnidadeAtualizacao {
protected:
    void SetUp() override
    {
        REQUIRE_MARIADB();
        UnidadeAtualizacao::SetUp();
        banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::MariaDB, "release");
        banco->exec("create table listaprograma (codlistaprograma bigint, nomecomercial varchar(255) not null, "
                    "nomeexecutavel varchar(255) not null, versao integer not null, caminho varchar(255) not null, "
                    "marcador boolean not null)");
        nuvem = banco->open();
        const QString zip = raiz.filePath("montado.zip");
        CriaZip(zip, {{Nome, LeArquivo(AtualizadorFalso(25)), true}});
        pacote = LeArquivo(zip);
        servidor.Rota("/release/ImprimeEtiqueta.zip", {200, pacote, {}, 0, false});
    }
    void publica(int versao)
    {
        QSqlQuery q(nuvem);
        ASSERT_TRUE(q.exec("delete from listaprograma"));
        q.prepare("insert into listaprograma values (1, 'Impressão de Etiquetas', :n, :v, :c, true)");
        q.bindValue(":n", Nome);
        q.bindValue(":v", versao);
        q.bindValue(":c", servidor.Url("/release/ImprimeEtiqueta.zip"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    int downloads() const { return servidor.Contagem("GET", "/release/ImprimeEtiqueta.zip"); }

    std::unique_ptr<testsupport::ScratchDatabase> banco;
    QSqlDatabase nuvem;
    ServidorHttp servidor;
    QByteArray pacote;
};

TEST_F(ReleaseTest, SameReleaseClearsTheFlagAndNewerOneWaitsForIt)
{
    publica(3);
    unidade->GravarNaoTentarAtualizar(true);
    EXPECT_EQ(unidade->VerificarRelease(nuvem), TAtualizacaoSistema::TResultado::Continuar);
    EXPECT_FALSE(unidade->LerNaoTentarAtualizar());

    publica(4);
    unidade->GravarNaoTentarAtualizar(true);
    EXPECT_EQ(unidade->VerificarRelease(nuvem), TAtualizacaoSistema::TResultado::Continuar);
    EXPECT_TRUE(unidade->LerNaoTentarAtualizar());
    EXPECT_EQ(downloads(), 0);
    EXPECT_EQ(LeArquivo(em(Nome)), LeArquivo(AtualizadorFalso(19)));
}

TEST_F(ReleaseTest, NewerReleaseIsInstalledAndStarted)
{
    publica(4);
    unidade->Config().Sha256Release = Sha256(pacote);
    GravaArquivo(em(Nome + "_2"), "o de duas versões atrás");
    EXPECT_EQ(unidade->VerificarRelease(nuvem), TAtualizacaoSistema::TResultado::Encerrar);
    EXPECT_EQ(downloads(), 1);
    EXPECT_FALSE(QFileInfo::exists(em(Nome + "_2")));
    EXPECT_EQ(LeArquivo(em(Nome + "_3")), LeArquivo(AtualizadorFalso(19)));
    EXPECT_EQ(LeArquivo(em(Nome)), LeArquivo(AtualizadorFalso(25)));
    EXPECT_FALSE(QFileInfo::exists(em(Nome + ".zip")));
    EXPECT_FALSE(unidade->LerNaoTentarAtualizar());
    ASSERT_TRUE(Aguarda([&] { return !iniciados().isEmpty(); }, 30000));
    EXPECT_EQ(iniciados(), QStringList{Nome});
}

TEST_F(ReleaseTest, FailedDownloadOrUntrustedArchiveKeepsTheProgramAndSetsTheFlag)
{
    struct Caso {
        const char* nome;
        bool encontrado;
        QString sha;
    };
    const Caso casos[] = {
        {"hash diferente", true, QString(64, 'c')},
        {"sem hash configurado", true, QString()},
        {"404", false, QString()},
    };
    for (const auto& c : casos) {
        publica(4);
        avisos.clear();
        unidade->GravarNaoTentarAtualizar(false);
        unidade->Config().Sha256Release = c.sha;
        if (!c.encontrado)
            servidor.Rota("/release/ImprimeEtiqueta.zip", {404, "", {}, 0, false});
        EXPECT_EQ(unidade->VerificarRelease(nuvem), TAtualizacaoSistema::TResultado::Continuar) << c.nome;
        EXPECT_TRUE(unidade->LerNaoTentarAtualizar()) << c.nome;
        EXPECT_EQ(LeArquivo(em(Nome)), LeArquivo(AtualizadorFalso(19))) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(em(Nome + "_3"))) << c.nome;
        EXPECT_EQ(avisos.size(), c.encontrado ? 1 : 0) << c.nome;
        // An archive that failed its check is not kept.
        EXPECT_FALSE(QFileInfo::exists(em(".atualizacao/" + Nome + ".zip"))) << c.nome;
        // With the flag set, the next start tries nothing.
        const int antes = downloads();
        unidade->VerificarRelease(nuvem);
        EXPECT_EQ(downloads(), antes) << c.nome;
    }
    EXPECT_TRUE(iniciados().isEmpty());
}

class TrocaExecutavelTest : public UnidadeAtualizacao {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        UnidadeAtualizacao::SetUp();
        banco = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, "executavel");
        banco->exec("create table executavel (codexecutavel serial constraint pkexecutavel primary key, "
                    "nome varchar(50), exe bytea, data timestamp without time zone, pausar boolean default false)");
        local = banco->open();
        unidade->Config().ModoPDV = true;
    }
    void linha(const QString& nome, const QByteArray& exe, const QDateTime& data, bool pausar = false)
    {
        QSqlQuery q(local);
        q.prepare("insert into executavel (nome, exe, data, pausar) values (:n, :e, :d, :p)");
        q.bindValue(":n", nome);
        q.bindValue(":e", exe);
        q.bindValue(":d", data.toString("yyyy-MM-dd HH:mm:ss.zzz"));
        q.bindValue(":p", pausar);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    struct Linha {
        QByteArray exe;
        QDateTime data;
    };
    std::optional<Linha> le(const QString& nome)
    {
        QSqlQuery q(local);
        q.prepare("select exe, to_char(data, 'YYYY-MM-DD HH24:MI:SS.MS') from executavel where nome = :n");
        q.bindValue(":n", nome);
        if (!q.exec() || !q.next())
            return std::nullopt;
        return Linha{q.value(0).toByteArray(), QDateTime::fromString(q.value(1).toString(), "yyyy-MM-dd HH:mm:ss.zzz")};
    }
    int linhas()
    {
        QSqlQuery q(local);
        q.exec("select count(*) from executavel");
        return q.next() ? q.value(0).toInt() : -1;
    }
    QDateTime idade(const QString& nome) const { return QFileInfo(em(nome)).lastModified(); }

    std::unique_ptr<testsupport::ScratchDatabase> banco;
    QSqlDatabase local;
};

TEST_F(TrocaExecutavelTest, OffUnlessEnabledAndPausedRowsStopIt)
{
    unidade->Config().ModoPDV = false;
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(linhas(), 0);

    unidade->Config().ModoPDV = true;
    GravaArquivo(em("ParvolinoPDV"), LeArquivo(AtualizadorFalso(25)));
    linha(Nome, "antigo", QDateTime::currentDateTime().addDays(1), true);
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(le(Nome)->exe, "antigo");
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(TrocaExecutavelTest, MissingOrOlderRowsAreUploaded)
{
    GravaArquivo(em("ParvolinoPDV"), LeArquivo(AtualizadorFalso(25)));
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    ASSERT_TRUE(le(Nome));
    EXPECT_EQ(le(Nome)->exe, LeArquivo(em(Nome)));
    EXPECT_EQ(le(Nome)->data, idade(Nome));
    ASSERT_TRUE(le("ParvolinoPDV"));
    EXPECT_EQ(le("ParvolinoPDV")->exe, LeArquivo(AtualizadorFalso(25)));

    // Same time: nothing changes; the row's and the file's times are shown.
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(avisos.size(), 2);
    EXPECT_EQ(avisos[0], avisos[1]);

    // The row older than the file: the file goes up.
    QSqlQuery q(local);
    ASSERT_TRUE(q.exec("update executavel set data = data - interval '1 day', exe = 'velho'"));
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(le(Nome)->exe, LeArquivo(em(Nome)));
    EXPECT_EQ(le(Nome)->data, idade(Nome));
    EXPECT_EQ(le("ParvolinoPDV")->exe, LeArquivo(AtualizadorFalso(25)));
    EXPECT_EQ(linhas(), 2);
    EXPECT_TRUE(iniciados().isEmpty());
}

TEST_F(TrocaExecutavelTest, NewerTrustedRowReplacesTheExecutableAndRestartsIt)
{
    const QByteArray novo = LeArquivo(AtualizadorFalso(25));
    const QDateTime data = QDateTime::currentDateTime().addSecs(3600);
    linha(Nome, novo, data);
    const QDateTime antiga = idade(Nome);
    unidade->Config().Sha256Executavel = Sha256(novo).toUpper();

    EXPECT_FALSE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(LeArquivo(em(Nome)), novo);
    EXPECT_TRUE(QFileInfo(em(Nome)).isExecutable());
    const QString guardado = Nome + "_" + antiga.toString("dd-MM-yyyy_hh-mm-ss");
    EXPECT_EQ(LeArquivo(em(guardado)), LeArquivo(AtualizadorFalso(19)));
    ASSERT_TRUE(Aguarda([&] { return !iniciados().isEmpty(); }, 30000));
    EXPECT_EQ(iniciados(), QStringList{Nome});

    // The new file carries the row's time: the next start finds both equal and sends nothing back.
    EXPECT_EQ(idade(Nome), data);
    EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
    EXPECT_EQ(le(Nome)->data, data);
}

TEST_F(TrocaExecutavelTest, UntrustedRowIsNeverWrittenAsTheExecutable)
{
    const QByteArray estranho = ElfMinimo(62);
    linha(Nome, estranho, QDateTime::currentDateTime().addSecs(3600));
    for (const QString& confiavel : {QString(), Sha256("outra coisa")}) {
        avisos.clear();
        unidade->Config().Sha256Executavel = confiavel;
        EXPECT_TRUE(unidade->SincronizarExecutaveis(local));
        EXPECT_EQ(LeArquivo(em(Nome)), LeArquivo(AtualizadorFalso(19)));
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 1);
        ASSERT_EQ(avisos.size(), 3);
        EXPECT_TRUE(avisos[2].contains("não foi instalado"));
    }
    EXPECT_TRUE(iniciados().isEmpty());
}

} // namespace
