// The database update on a real PostgreSQL: the program's list on a fresh shop database, the version stored
// as the run goes, failing statements skipped, the advisory lock between stations, and the clear reasons
// when the version cannot be read.
#include "shell/AtualizacaoBanco.h"
#include "controls/FuncoesUteis.h"
#include "platform/db/Error.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFStatusAtualizacao.h"
#include "tests/shell/BancoTeste.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <functional>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

// Records what the update shows, and lets a test act at each step.
class ProgressoGravado : public ProgressoAtualizacao {
public:
    // Counts each wait for another station's lock, then runs aoAguardar, where a test can act as
    // that station.
    void aguardandoOutraEstacao() override
    {
        ++esperas;
        if (aoAguardar)
            aoAguardar();
    }
    void iniciar(int maximo) override { inicios << maximo; }
    // Records each step's index and the last index reported, then runs aCadaEtapa, which a test
    // uses to look at the database between scripts.
    void etapa(int indice, int ultimo) override
    {
        etapas << indice;
        ultimoInformado = ultimo;
        if (aCadaEtapa)
            aCadaEtapa(indice);
    }
    void terminar() override { ++terminos; }

    int esperas = 0;
    QList<int> inicios;
    QList<int> etapas;
    // Stays -1 until some step reports.
    int ultimoInformado = -1;
    int terminos = 0;
    // Empty by default; a test sets these hooks to act at that moment.
    std::function<void()> aoAguardar;
    std::function<void(int)> aCadaEtapa;
};

// Each test sends the error log to a temporary folder, then sets it back to an empty path
// afterwards, so a test can read what was logged.
class AtualizacaoBancoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(log.isValid());
        DefinirPastaLogErro(log.path());
    }
    void TearDown() override { DefinirPastaLogErro(QString()); }
    QTemporaryDir log;
};

QVariant valor(db::Connection& c, const QString& sql)
{
    return c.selectValue(sql);
}

// Reads a character column's declared length from information_schema; toInt turns NULL, or no row
// at all, into 0.
int tamanhoColuna(db::Connection& c, const char* tabela, const char* coluna)
{
    return c
        .selectValue(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns WHERE "
                                    "table_name = :t AND column_name = :c"),
                     {{QStringLiteral("t"), QLatin1String(tabela)}, {QStringLiteral("c"), QLatin1String(coluna)}})
        .toInt();
}

// True only when the column is found exactly once.
bool existeColuna(db::Connection& c, const char* tabela, const char* coluna)
{
    return c.selectValue(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = :t AND "
                                        "column_name = :c"),
                         {{QStringLiteral("t"), QLatin1String(tabela)}, {QStringLiteral("c"), QLatin1String(coluna)}})
               .toInt() == 1;
}

// Runs the program's own list on the shop schema three times: first from scratch, then again
// unchanged, then with one column dropped.
TEST_F(AtualizacaoBancoTest, ProgramListBringsAFreshShopDatabaseUpToDate)
{
    REQUIRE_POSTGRES();
    ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_atualizacao"));
    bancoteste::carregarEsquemaLoja(banco);
    auto conexao = bancoteste::conectar(banco);

    const TAtualizacaoBanco& lista = AtualizacoesPrograma();
    // The list has 2494 scripts; the one at index 224 is empty but still counts as a step.
    ASSERT_EQ(lista.count(), 2494);
    EXPECT_TRUE(lista.SQLBanco(224).isEmpty());
    EXPECT_EQ(lista.TotasAtualizacoes().size(), 2494);

    ProgressoGravado progresso;
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, lista, &progresso);
    ASSERT_EQ(r.situacao, ResultadoAtualizacao::Situacao::Atualizado) << r.motivo.toStdString();
    EXPECT_EQ(r.versaoInicial, -1);
    // Versions are script indexes. Starting with no version (-1), all 2494 scripts run and the
    // stored version is the last index, 2493.
    EXPECT_EQ(r.versaoFinal, 2493);
    EXPECT_EQ(r.scriptsExecutados, 2494);
    EXPECT_GT(r.comandosComFalha, 0); // the early scripts count on their repeated statements failing
    EXPECT_EQ(LerVersaoBanco(*conexao), 2493);
    // Expects one iniciar with the script count, one step per script with the last index reported
    // each time, and one terminar.
    EXPECT_EQ(progresso.inicios, QList<int>{2494});
    EXPECT_EQ(progresso.etapas.size(), 2494);
    EXPECT_EQ(progresso.ultimoInformado, 2493);
    EXPECT_EQ(progresso.terminos, 1);

    // The settings row has every column the program maps, wide enough for every model name.
    EXPECT_EQ(tamanhoColuna(*conexao, "imprimeetiqueta", "modelo"), 100);
    EXPECT_EQ(tamanhoColuna(*conexao, "imprimeetiqueta", "modeloetiquetaoferta"), 100);
    EXPECT_EQ(tamanhoColuna(*conexao, "imprimeetiqueta", "tipoimpressao"), 50);
    EXPECT_EQ(tamanhoColuna(*conexao, "imprimeetiqueta", "qrcode"), 255);
    for (const char* coluna : {"ultimapesquisa", "etiquetamobile", "opcaoescolheretiqueta", "logoetiquetamod8oferta",
                               "enderecoalternativo", "utilizarpesquisacodalternativoa", "pesquisaaancada"})
        EXPECT_TRUE(existeColuna(*conexao, "imprimeetiqueta", coluna)) << coluna;
    EXPECT_TRUE(existeColuna(*conexao, "imprimiretiquetamobile", "fundopreto"));
    EXPECT_TRUE(existeColuna(*conexao, "imprimiretiquetamobile", "coddestinoetiqueta"));
    EXPECT_TRUE(existeColuna(*conexao, "produtosselecionadosetiqueta", "codigobarra"));
    EXPECT_TRUE(existeColuna(*conexao, "produtosselecionadosetiqueta", "codexecucao"));
    EXPECT_TRUE(existeColuna(*conexao, "relimpressaoetiqueta", "dataimpressao"));
    EXPECT_TRUE(existeColuna(*conexao, "executavel", "pausar"));
    EXPECT_TRUE(existeColuna(*conexao, "configuracao2", "perguntarparaatualizar"));

    // A barcode can still be inserted: the triggers of the list find the tables they write.
    const QVariant produto = valor(*conexao, QStringLiteral("INSERT INTO produto (descricao) VALUES ('ARROZ 5KG') "
                                                            "RETURNING codproduto"));
    // The barcode insert for the new product fires the list's triggers, writing one
    // offline_codigobarra row and a cloud change of type "novo". The update below adds a change of
    // type "codigobarra".
    conexao->execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (:p, '7891234567895')"),
                     {{QStringLiteral("p"), produto}});
    EXPECT_EQ(valor(*conexao, QStringLiteral("SELECT count(*) FROM offline_codigobarra")).toInt(), 1);
    EXPECT_EQ(valor(*conexao, QStringLiteral("SELECT tipo FROM produtoatualizacaonuvem")).toString(),
              QStringLiteral("novo"));
    conexao->execute(QStringLiteral("UPDATE codigobarra SET codigobarra = '7891234567888'"));
    EXPECT_EQ(valor(*conexao, QStringLiteral("SELECT count(*) FROM produtoatualizacaonuvem WHERE tipo = 'codigobarra'"))
                  .toInt(),
              1);

    // An empty settings table gets its one default row; opening again keeps it as it is.
    db::Table tabela(conexao.get());
    // On an empty imprimeetiqueta, opening inserts the default row checked below. After the update
    // that follows, opening again must neither add a row nor overwrite the stored model and print
    // type.
    AbrirConfiguracaoEtiqueta(tabela);
    EXPECT_EQ(tabela.recordCount(), 1);
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("modelo")).asString(),
              QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("tipoimpressao")).asString(), QStringLiteral("Impressão Direta"));
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("opcaoescolheretiqueta")).asString(), QStringLiteral("Padrão"));
    EXPECT_FALSE(tabela.fieldByName(QStringLiteral("impressaounica")).asBoolean());
    // Stores a model from the program's list and a non-default print type, so the second opening
    // can be checked to keep them.
    conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET modelo = :m, tipoimpressao = 'Visualizar Impressão'"),
                     {{QStringLiteral("m"), ModelosEtiqueta().at(60)}});
    AbrirConfiguracaoEtiqueta(tabela);
    EXPECT_EQ(valor(*conexao, QStringLiteral("SELECT count(*) FROM imprimeetiqueta")).toInt(), 1);
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("modelo")).asString(), ModelosEtiqueta().at(60));
    EXPECT_EQ(tabela.fieldByName(QStringLiteral("tipoimpressao")).asString(), QStringLiteral("Visualizar Impressão"));
    // The longest model name fits.
    conexao->execute(QStringLiteral("UPDATE imprimeetiqueta SET modelo = :m"),
                     {{QStringLiteral("m"), QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Inf. Nutri.")}});

    // The next start finds nothing to do and shows nothing.
    ProgressoGravado segunda;
    // The version is already 2493, so this run reports Atual, runs no scripts and shows no
    // progress.
    const ResultadoAtualizacao r2 = AtualizarBancoDeDados(*conexao, lista, &segunda);
    EXPECT_EQ(r2.situacao, ResultadoAtualizacao::Situacao::Atual);
    EXPECT_EQ(r2.scriptsExecutados, 0);
    EXPECT_TRUE(segunda.inicios.isEmpty());
    EXPECT_TRUE(segunda.etapas.isEmpty());

    // A database that went past those scripts before the list windows kept their selections apart gets the
    // column at the next start, with no script to run.
    conexao->execute(QStringLiteral("ALTER TABLE produtosselecionadosetiqueta DROP COLUMN codexecucao"));
    // The version is already at the end, yet the run reports Atualizado with no script run: a
    // check outside the list adds the missing codexecucao column back.
    const ResultadoAtualizacao r3 = AtualizarBancoDeDados(*conexao, lista);
    EXPECT_EQ(r3.situacao, ResultadoAtualizacao::Situacao::Atualizado);
    EXPECT_EQ(r3.scriptsExecutados, 0);
    EXPECT_TRUE(existeColuna(*conexao, "produtosselecionadosetiqueta", "codexecucao"));
}

// Five scripts run on a table whose stored version is empty. Each statement runs on its own, so a
// failing statement is counted and skipped while the rest of its script still runs.
TEST_F(AtualizacaoBancoTest, VersionIsStoredAsTheRunGoesAndFailingStatementsAreSkipped)
{
    REQUIRE_POSTGRES();
    ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_versao"));
    banco.exec(
        QStringLiteral("CREATE TABLE configuracao (codconfiguracao serial PRIMARY KEY, versaobanco varchar(20));\n"
                       "INSERT INTO configuracao (versaobanco) VALUES ('');\n"));
    auto conexao = bancoteste::conectar(banco);
    auto outra = bancoteste::conectar(banco);

    // Traced: script 0 creates t and inserts 1; script 1 fails on nao_existe but still inserts 2;
    // script 2 is empty; script 3 fails on 'x'; script 4 inserts 4. That gives two failures, a
    // final version of 4, and t holding 1,2,4.
    const TAtualizacaoBanco lista({
        QStringLiteral("CREATE TABLE t (a integer);\nINSERT INTO t VALUES (1);"),
        QStringLiteral("INSERT INTO nao_existe VALUES (1);\nINSERT INTO t VALUES (2);"),
        QString(),
        QStringLiteral("INSERT INTO t VALUES ('x');"),
        QStringLiteral("INSERT INTO t VALUES (4);"),
    });

    QMap<int, QString> versaoAntes; // what another station reads before each script
    ProgressoGravado progresso;
    // Reads through a second connection before each script, so it sees only what the running
    // connection has already committed; before script 1, the stored version is "0".
    progresso.aCadaEtapa = [&](int i) {
        versaoAntes[i] = outra->selectValue(QStringLiteral("SELECT versaobanco FROM configuracao")).toString();
    };
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, lista, &progresso);
    ASSERT_EQ(r.situacao, ResultadoAtualizacao::Situacao::Atualizado) << r.motivo.toStdString();
    EXPECT_EQ(r.versaoInicial, -1); // empty means none
    EXPECT_EQ(r.versaoFinal, 4);
    EXPECT_EQ(r.comandosComFalha, 2);
    EXPECT_EQ(versaoAntes.value(0), QString());
    EXPECT_EQ(versaoAntes.value(1), QStringLiteral("0"));
    EXPECT_EQ(versaoAntes.value(3), QStringLiteral("2")); // the empty script advanced the version
    EXPECT_EQ(versaoAntes.value(4), QStringLiteral("3")); // script 3 failed entirely and still counts
    EXPECT_EQ(outra->selectValue(QStringLiteral("SELECT string_agg(a::text, ',' ORDER BY a) FROM t")).toString(),
              QStringLiteral("1,2,4"));

    // Later scripts of a longer list run from where the database is.
    const TAtualizacaoBanco maior(
        {QString(), QString(), QString(), QString(), QString(), QStringLiteral("INSERT INTO t VALUES (5);")});
    // A null progress is accepted.
    const ResultadoAtualizacao r2 = AtualizarBancoDeDados(*conexao, maior, nullptr);
    EXPECT_EQ(r2.versaoInicial, 4);
    EXPECT_EQ(r2.scriptsExecutados, 1);
    EXPECT_EQ(LerVersaoBanco(*conexao), 5);
}

// Another station holds the advisory lock. The run waits for it, reads the version again once it
// has the lock, and keeps the lock until its scripts are done.
TEST_F(AtualizacaoBancoTest, WaitsForAnotherStationAndHoldsTheLockWhileRunning)
{
    REQUIRE_POSTGRES();
    ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_bloqueio"));
    banco.exec(
        QStringLiteral("CREATE TABLE configuracao (codconfiguracao serial PRIMARY KEY, versaobanco varchar(20));\n"
                       "INSERT INTO configuracao (versaobanco) VALUES (NULL);\n"));
    auto conexao = bancoteste::conectar(banco);
    auto estacao2 = bancoteste::conectar(banco);
    // estacao2 takes the lock first, so the run has to wait.
    ASSERT_TRUE(estacao2->tryAdvisoryLock(ChaveBloqueioAtualizacao));

    const TAtualizacaoBanco lista(
        {QStringLiteral("CREATE TABLE t (a integer);"), QStringLiteral("INSERT INTO t VALUES (1);")});
    ProgressoGravado progresso;
    // The other station finishes its own run meanwhile: it stores the version of the first script.
    progresso.aoAguardar = [&] {
        // This happens inside the wait: estacao2 runs script 0 itself, stores version 0 and
        // releases the lock, letting the run go on.
        estacao2->execute(QStringLiteral("CREATE TABLE t (a integer)"));
        estacao2->execute(QStringLiteral("UPDATE configuracao SET versaobanco = '0'"));
        estacao2->advisoryUnlock(ChaveBloqueioAtualizacao);
    };
    QList<bool> livreDuranteEtapa;
    // During each step, estacao2 tries the lock; it gets it only if the run does not hold it, and
    // gives it back at once.
    progresso.aCadaEtapa = [&](int) {
        const bool livre = estacao2->tryAdvisoryLock(ChaveBloqueioAtualizacao);
        if (livre)
            estacao2->advisoryUnlock(ChaveBloqueioAtualizacao);
        livreDuranteEtapa << livre;
    };
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, lista, &progresso);
    ASSERT_EQ(r.situacao, ResultadoAtualizacao::Situacao::Atualizado) << r.motivo.toStdString();
    EXPECT_EQ(progresso.esperas, 1);
    EXPECT_EQ(r.versaoInicial, 0); // read again once the lock was ours
    // Script 0, already run by the other station, is skipped: only step 1 runs, so CREATE TABLE t
    // is not repeated.
    EXPECT_EQ(progresso.etapas, QList<int>{1});
    // The run held the lock during its step.
    EXPECT_EQ(livreDuranteEtapa, QList<bool>{false});
    // Released at the end.
    EXPECT_TRUE(estacao2->tryAdvisoryLock(ChaveBloqueioAtualizacao));
    // The stored version is 1, the index of the last script.
    EXPECT_EQ(LerVersaoBanco(*conexao), 1);
}

// Covers four ways the version can fail to be read. Each must end as Falhou, with the reason in
// motivo and in the log, and with no step shown and no script run.
TEST_F(AtualizacaoBancoTest, VersionThatCannotBeReadIsAClearLoggedReason)
{
    REQUIRE_POSTGRES();
    struct Caso {
        const char* nome;
        const char* esquema;
        const char* trecho;
    } casos[] = {
        {"sem tabela", "CREATE TABLE outra (a integer);\n", "tabela configuracao não existe"},
        {"sem coluna", "CREATE TABLE configuracao (codconfiguracao integer);\nINSERT INTO configuracao VALUES (1);\n",
         "configuracao.versaobanco não existe"},
        {"sem registro", "CREATE TABLE configuracao (codconfiguracao integer, versaobanco varchar(20));\n",
         "não tem registro"},
        {"não é número",
         "CREATE TABLE configuracao (codconfiguracao integer, versaobanco varchar(20));\n"
         "INSERT INTO configuracao VALUES (1, 'abc');\n",
         "não é um número ('abc')"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_motivo"));
        banco.exec(QString::fromUtf8(caso.esquema));
        auto conexao = bancoteste::conectar(banco);
        ProgressoGravado progresso;
        const ResultadoAtualizacao r = AtualizarBancoDeDados(
            *conexao, TAtualizacaoBanco({QStringLiteral("CREATE TABLE t (a integer);")}), &progresso);
        EXPECT_EQ(r.situacao, ResultadoAtualizacao::Situacao::Falhou);
        EXPECT_TRUE(r.motivo.contains(QString::fromUtf8(caso.trecho))) << r.motivo.toStdString();
        EXPECT_TRUE(progresso.etapas.isEmpty());
        // Table t is missing, which shows that the one script never ran.
        EXPECT_EQ(conexao->selectValue(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 't'")).toInt(),
                  0);
        // The reason also reaches the log file in the fixture's folder.
        QFile arquivoLog(CaminhoLogErro());
        ASSERT_TRUE(arquivoLog.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(arquivoLog.readAll()).contains(QString::fromUtf8(caso.trecho)));
    }
}

// The phone queue's claim columns on a table as an earlier version left it (a claim time without zone, written in
// each station's own zone): a start while another session holds the table waits for it a few seconds only,
// says so in the log, and goes on; a later start adds the columns and turns the time into an instant, a claim
// in flight starting its time again from the change. What the phone writes stays as it was.
TEST_F(AtualizacaoBancoTest, ThePhoneQueuesColumnsComeWithoutHoldingTheStartUpBehindTheTable)
{
    REQUIRE_POSTGRES();
    ScratchDatabase banco(ServerKind::Postgres, QStringLiteral("shell_colunas_mobile"));
    bancoteste::carregarEsquemaLoja(banco);
    auto conexao = bancoteste::conectar(banco);
    // Brings the shop schema up to date first; the result only needs to be something other than
    // Falhou.
    ASSERT_NE(AtualizarBancoDeDados(*conexao, AtualizacoesPrograma()).situacao,
              ResultadoAtualizacao::Situacao::Falhou);
    // Returns the table to its earlier shape: the two claim columns are dropped and reservadoem
    // becomes a timestamp without zone.
    conexao->execute(QStringLiteral("ALTER TABLE imprimiretiquetamobile DROP reservachave, DROP reservaimpressora, "
                                    "ALTER reservadoem TYPE timestamp"));
    // Adds a claim in flight, made by station caixa#1 a day ago in local time.
    conexao->execute(QStringLiteral("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao, "
                                    "reservaestacao, reservadoem) VALUES (101, 1, 'BitBtn2', 'caixa#1', "
                                    "localtimestamp - interval '1 day')"));
    // Returns the column's type as information_schema names it, e.g. "timestamp without time
    // zone".
    const auto tipoDoTempo = [&] {
        return conexao
            ->selectValue(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_name = "
                                         "'imprimiretiquetamobile' AND column_name = 'reservadoem'"))
            .toString();
    };
    {
        // Another program's transaction has read the table and stays open.
        auto outroPrograma = bancoteste::conectar(banco);
        db::Transaction t(*outroPrograma);
        // Inside the open transaction, this read keeps a lock on the table until the transaction
        // ends, and PostgreSQL's ALTER TABLE has to wait for that lock.
        outroPrograma->execute(QStringLiteral("SELECT count(*) FROM imprimiretiquetamobile"));
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        // The run gave up waiting and went on well within 30 seconds.
        EXPECT_LT(relogio.elapsed(), 30000);
        EXPECT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
        // The one ALTER TABLE that could not run comes back as deferred, and the log says the
        // table was in use; meanwhile the column type is still without zone.
        ASSERT_EQ(r.colunasAdiadas.size(), 1);
        EXPECT_TRUE(r.colunasAdiadas.front().startsWith(QStringLiteral("ALTER TABLE imprimiretiquetamobile ")));
        QFile arquivoLog(CaminhoLogErro());
        ASSERT_TRUE(arquivoLog.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(arquivoLog.readAll())
                        .contains(QStringLiteral("A tabela imprimiretiquetamobile está em uso por outra sessão")));
        EXPECT_EQ(tipoDoTempo(), QStringLiteral("timestamp without time zone"));
    }
    // Takes the server's time before the second run; a restarted claim's time must not be earlier
    // than this.
    const QDateTime antes = conexao->selectValue(QStringLiteral("SELECT now()")).toDateTime();
    // With the other transaction ended, this run adds the deferred columns and changes the type.
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
    EXPECT_TRUE(r.colunasAdiadas.isEmpty());
    EXPECT_EQ(tipoDoTempo(), QStringLiteral("timestamp with time zone"));
    EXPECT_EQ(conexao
                  ->selectValue(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                               "'imprimiretiquetamobile' AND column_name IN ('reservachave', "
                                               "'reservaimpressora')"))
                  .toInt(),
              2);
    // The day-old claim now carries a time at or after the change, not its old time turned into an
    // instant.
    EXPECT_GE(conexao->selectValue(QStringLiteral("SELECT reservadoem FROM imprimiretiquetamobile")).toDateTime(),
              antes);
    // The phone's own insert and read, as before.
    conexao->execute(QStringLiteral("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) VALUES "
                                    "(102, 2, 'Oferta')"));
    EXPECT_EQ(conexao
                  ->selectValue(QStringLiteral("SELECT count(*) FROM imprimiretiquetamobile WHERE impresso = false AND "
                                               "reservaestacao IS NULL AND fundopreto = false"))
                  .toInt(),
              1);
}

// Tests the progress window alone, with no database: iniciar sets the bar's maximum and shows the
// window, etapa puts the index and last index in the label and the bar, and terminar hides the
// window.
TEST_F(AtualizacaoBancoTest, ProgressWindowShowsTheStep)
{
    TFStatusAtualizacao janela;
    janela.iniciar(2494);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.LbStatus->text(), QStringLiteral("Atualizando Banco de Dados"));
    janela.etapa(5, 2493);
    EXPECT_EQ(janela.LbStatus->text(), QStringLiteral("Atualizando Banco de Dados Etapa : 5 De : 2493"));
    EXPECT_EQ(janela.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->maximum(), 2494);
    EXPECT_EQ(janela.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 5);
    janela.terminar();
    EXPECT_FALSE(janela.isVisible());
}

} // namespace
