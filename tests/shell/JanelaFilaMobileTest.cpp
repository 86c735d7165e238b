// The mobile queue on the real main window over a small shop: each tick prints the pending requests of this
// station through the button each one names, with its own copies and black background, marks them printed,
// and leaves a request whose print failed pending with the polling stopped. Nothing prints for a request
// whose product, button or copies are wrong; nothing starts while a label job or a modal window is open.
#include "controls/FuncoesUteis.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/FilaEtiquetaMobile.h"
#include "shell/runs/ImpressaoMobile.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TFAvisoEtiquetaMobile.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

class JanelaFilaMobileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("shell_janela_mobile"));
        loja->configurar(QStringLiteral("etiquetamobile"), true);
        loja->configurar(QStringLiteral("modelo"), Modelo::Etiqueta65x1());
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Caixa"));
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), Modelo::Etiqueta65x1());
        loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressoraoferta"), QStringLiteral("Termica-Ofertas"));
        auto* form = new TFConfiguracao(&janela());
        form->setListaImpressoras([] {
            return QStringList{QStringLiteral("Termica-Caixa"), QStringLiteral("Termica-Ofertas")};
        });
        vcl::bindFormVariable(FConfiguracao, form);
        janela().Timer1->start();
        ASSERT_TRUE(pastaLog.isValid());
        DefinirPastaLogErro(pastaLog.path());
    }
    void TearDown() override
    {
        DefinirPastaLogErro(QString());
        vcl::freeForm(FConfiguracao);
        vcl::freeForm(FAvisoEtiquetaMobile);
        loja.reset();
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }

    qint64 pedir(qint64 codproduto, int qtdimp, const QString& botao, const QVariant& destino = {},
                 bool fundopreto = false)
    {
        return loja->pedirMobile(codproduto, qtdimp, botao, destino, fundopreto);
    }
    bool impresso(qint64 pedido) { return loja->pedidoMobileImpresso(pedido); }
    // Layout, printer and copies of every job, in order.
    QStringList resumo()
    {
        QStringList r;
        for (const report::RecordedJob& j : trabalhos())
            r << QStringLiteral("%1@%2x%3").arg(j.layoutName, j.printerName).arg(j.copies);
        return r;
    }
    QString descricaoImpressa(size_t job)
    {
        const report::RecordedObject* o = trabalhos().at(job).pages.front().find(QStringLiteral("MemoDescricao"));
        return o ? o->text : QString();
    }
    void tick()
    {
        ModalAnswerer nenhum;
        janela().Timer1Timer();
    }
    void estacaoReposta()
    {
        EXPECT_FALSE(janela().mobile);
        EXPECT_FALSE(janela().fundopretomobile);
        EXPECT_FALSE(FAvisoEtiquetaMobile && FAvisoEtiquetaMobile->isVisible());
    }

    // The program's error log, where refused requests are told.
    QString logDeErros()
    {
        QFile arquivo(CaminhoLogErro());
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

    std::unique_ptr<Loja> loja;
    QTemporaryDir pastaLog;
};

TEST_F(JanelaFilaMobileTest, EachStationTakesTheRequestsOfItsDestination)
{
    const qint64 semDestino = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    const qint64 destino1 = pedir(lojateste::CodArroz, 1, QStringLiteral("BitBtn2"), 1);
    const qint64 destino2 = pedir(lojateste::CodAlternativo, 1, QStringLiteral("BitBtn2"), 2);
    const struct {
        const char* destino;
        qint64 pedido;
        const char* descricao;
    } casos[] = {
        {"abc", semDestino, "CAFE TORRADO 500G"}, {"0", 0, ""}, {"", 0, ""}, {"1", destino1, "ARROZ TIPO 1 5KG"},
        {"2", destino2, "SABONETE D'ERVA"},       {"3", 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.destino);
        loja->gravador().clear();
        janela().destino = QString::fromUtf8(c.destino);
        tick();
        if (!c.pedido) {
            EXPECT_TRUE(trabalhos().empty());
            continue;
        }
        EXPECT_TRUE(impresso(c.pedido));
        ASSERT_EQ(trabalhos().size(), 1u);
        EXPECT_EQ(descricaoImpressa(0), QString::fromUtf8(c.descricao));
    }
    EXPECT_TRUE(janela().Timer1->isActive());
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, EachRequestPrintsItsOwnButtonAndCopiesOldestFirst)
{
    // Where the list stands does not matter: each request prints the product it names.
    ASSERT_TRUE(loja->irPara(lojateste::CodAlternativo));
    const qint64 pedidos[] = {
        pedir(lojateste::CodCafe, 2, QStringLiteral("bitbtn2")),
        pedir(lojateste::CodArroz, 3, QStringLiteral("Oferta")),
        pedir(lojateste::CodCafe, 4, QStringLiteral("BlackFriday")),
        pedir(lojateste::CodArroz, 1, QStringLiteral("BITBTN4")),
        pedir(lojateste::CodCafe, 1, QStringLiteral("Normal")),
        pedir(lojateste::CodCafe, LimiteCopiasImpressao, QStringLiteral("BitBtn7")),
    };
    ContextoImpressao.QuantidadeImpressao = 0;
    tick();
    for (qint64 p : pedidos)
        EXPECT_TRUE(impresso(p)) << p;
    // Each request's copies are one job with their count.
    EXPECT_EQ(resumo(),
              QStringList({QStringLiteral("frx65x1@Termica-Caixax2"), QStringLiteral("frx65x1@Termica-Ofertasx3"),
                           QStringLiteral("frxReportBlackFriday@Termica-Ofertasx4"),
                           QStringLiteral("frx65x1@Termica-Ofertasx1"), QStringLiteral("frx65x1@Termica-Caixax1"),
                           // the copies limit itself prints
                           QStringLiteral("frxReportBlackFriday@Termica-Ofertasx9999")}));
    EXPECT_EQ(descricaoImpressa(0), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(descricaoImpressa(1), QStringLiteral("ARROZ TIPO 1 5KG"));
    estacaoReposta();
}

// Each refusal is a record of the error log naming the request and why, where staff find it, and the request
// is done.
TEST_F(JanelaFilaMobileTest, WrongButtonCopiesOrProductPrintNothingButAreDoneAndLogged)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    const struct {
        qint64 pedido;
        const char* motivo;
    } recusas[] = {
        {pedir(lojateste::CodCafe, 1, QStringLiteral("oferta")), "botão desconhecido \"oferta\""}, // words are exact
        {pedir(lojateste::CodCafe, 1, QStringLiteral("Black Friday")), "botão desconhecido \"Black Friday\""},
        {pedir(lojateste::CodCafe, 0, QStringLiteral("BitBtn2")), "quantidade 0 abaixo de 1"},
        {pedir(lojateste::CodCafe, -5, QStringLiteral("BitBtn2")), "quantidade -5 abaixo de 1"},
        // More than the copies dialog takes: refused, never cut to the limit.
        {pedir(lojateste::CodCafe, LimiteCopiasImpressao + 1, QStringLiteral("BitBtn2")),
         "quantidade 10000 acima do limite de 9999 cópias"},
        {pedir(lojateste::CodCafe, 999999999, QStringLiteral("BitBtn2")),
         "quantidade 999999999 acima do limite de 9999 cópias"},
        {pedir(999, 1, QStringLiteral("BitBtn2")), "produto fora da lista de produtos"},
        // The phone's text cannot write lines of its own into the log.
        {pedir(lojateste::CodCafe, 1, QStringLiteral("x\r\n2026-01-01 Erro : forjado")),
         "botão desconhecido \"x\\r\\n2026-01-01 Erro : forjado\""},
    };
    tick();
    for (const auto& r : recusas)
        EXPECT_TRUE(impresso(r.pedido)) << r.pedido;
    EXPECT_TRUE(trabalhos().empty());
    const QString log = logDeErros();
    for (const auto& r : recusas)
        EXPECT_TRUE(log.contains(QStringLiteral("Pedido %1 do produto").arg(r.pedido)) &&
                    log.contains(QString::fromUtf8(r.motivo)))
            << r.motivo << "\n"
            << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Função      : Etiqueta Mobile")), int(std::size(recusas)));
    for (const QString& linha : log.split(QStringLiteral("\r\n")))
        EXPECT_FALSE(linha.contains(QStringLiteral("forjado")) && !linha.startsWith(QStringLiteral("Erro        : ")))
            << linha.toStdString();

    // Not the list's current row either; and the list stays where it was.
    EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodArroz);
    estacaoReposta();
}

// A label whose barcode the symbology cannot encode would fail at every tick: the request is refused and
// logged, and the queue goes on with the next one.
TEST_F(JanelaFilaMobileTest, ABarcodeTheLabelCannotEncodeIsRefusedNotLeftPending)
{
    loja->conexao().execute(
        QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (103, 'ABCDEF1234567')"));
    loja->reabrirProdutos();
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("etiquetacomfundopreto"), false);
    const qint64 recusado = pedir(lojateste::CodSemBarras, 1, QStringLiteral("BitBtn2"));
    const qint64 seguinte = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    tick();
    EXPECT_TRUE(impresso(recusado));
    EXPECT_TRUE(impresso(seguinte));
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("frxREAN13Gondola@Termica-Caixax1")});
    EXPECT_TRUE(janela().Timer1->isActive());
    EXPECT_TRUE(logDeErros().contains(
        QStringLiteral(
            "Pedido %1 do produto 103, quantidade 1, botão \"BitBtn2\", não impresso: Código de barras inválido "
            "no produto 103 - PAO FRANCES KG: \"ABCDEF1234567\"")
            .arg(recusado)))
        << logDeErros().toStdString();
    estacaoReposta();
}

// The shop's default gondola label has no layout for some barcode lengths: printed by hand it shows nothing;
// from the queue the request is refused and logged like the queue's own refusals, not marked done unseen.
TEST_F(JanelaFilaMobileTest, ABarcodeLengthWithoutAGondolaLayoutIsRefusedAndLogged)
{
    loja->conexao().execute(QStringLiteral("ALTER TABLE codigobarra ALTER COLUMN codigobarra TYPE varchar(40)"));
    loja->conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) "
                                           "VALUES (105, 'FEIJAO PRETO 1KG', 8.90, 'UN')"));
    loja->conexao().execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                           "(103, '1234567890'), (105, '123456789012345678901234567890')"));
    loja->reabrirProdutos();
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("etiquetacomfundopreto"), false);
    const struct {
        qint64 pedido;
        int codproduto;
        int tamanho;
    } recusas[] = {{pedir(lojateste::CodSemBarras, 1, QStringLiteral("BitBtn2")), lojateste::CodSemBarras, 10},
                   {pedir(105, 2, QStringLiteral("BitBtn2")), 105, 30}};
    const qint64 seguinte = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    tick();
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("frxREAN13Gondola@Termica-Caixax1")});
    EXPECT_TRUE(impresso(seguinte));
    const QString log = logDeErros();
    for (const auto& r : recusas) {
        EXPECT_TRUE(impresso(r.pedido));
        EXPECT_TRUE(log.contains(QStringLiteral("Pedido %1 do produto %2, quantidade %3, botão \"BitBtn2\", não "
                                                "impresso: código de barras de %4 caracteres sem layout")
                                     .arg(r.pedido)
                                     .arg(r.codproduto)
                                     .arg(r.codproduto == 105 ? 2 : 1)
                                     .arg(r.tamanho)))
            << log.toStdString();
    }
    EXPECT_TRUE(janela().Timer1->isActive());
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, AProductTheListDoesNotShowYetOrFiltersOutIsFound)
{
    loja->conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) "
                                           "VALUES (105, 'FEIJAO PRETO 1KG', 8.90, 'UN')"));
    loja->conexao().execute(
        QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (105, '7890000000031')"));
    janela().ZQuery1->setFilter(QStringLiteral("descricao like '*SABONETE*'"));
    janela().ZQuery1->setFiltered(true);
    const qint64 novo = pedir(105, 1, QStringLiteral("BitBtn2"));
    const qint64 filtrado = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    tick();
    EXPECT_TRUE(impresso(novo));
    EXPECT_TRUE(impresso(filtrado));
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(descricaoImpressa(0), QStringLiteral("FEIJAO PRETO 1KG"));
    EXPECT_EQ(descricaoImpressa(1), QStringLiteral("CAFE TORRADO 500G"));
    // The user's search is still applied.
    EXPECT_TRUE(janela().ZQuery1->filtered());
    EXPECT_EQ(janela().ZQuery1->recordCount(), 1);
}

// The user typed a code, sorted the list and maybe searched it; a tick prints a phone's request for another
// product and leaves all of that as it was, so that "Imprimir" afterwards prints the user's row.
TEST_F(JanelaFilaMobileTest, ATickLeavesTheUsersRowSearchFilterAndOrderAlone)
{
    db::Query& lista = *janela().ZQuery1;
    for (const QString& filtro : {QString(), QStringLiteral("descricao like '*ARROZ*'")}) {
        SCOPED_TRACE(filtro.toStdString());
        lista.setIndexFieldNames(QStringLiteral("descricao"));
        lista.setFilter(filtro);
        lista.setFiltered(!filtro.isEmpty());
        janela().Edit2->setFocus();
        janela().Edit2->clear();
        QTest::keyClicks(janela().Edit2, QString::number(lojateste::CodArroz));
        ASSERT_TRUE(loja->irPara(lojateste::CodArroz, QStringLiteral("7896543210982")));
        const int linha = lista.recNo();
        const size_t antes = trabalhos().size();
        const qint64 pedido = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
        tick();
        EXPECT_TRUE(impresso(pedido));
        ASSERT_EQ(trabalhos().size(), antes + 1);
        EXPECT_EQ(descricaoImpressa(antes), QStringLiteral("CAFE TORRADO 500G"));
        EXPECT_EQ(lista.fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodArroz);
        EXPECT_EQ(lista.fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("7896543210982"));
        EXPECT_EQ(lista.recNo(), linha);
        EXPECT_EQ(janela().Edit2->text(), QString::number(lojateste::CodArroz));
        EXPECT_EQ(lista.indexFieldNames(), QStringLiteral("descricao"));
        EXPECT_EQ(lista.filter(), filtro);
        EXPECT_EQ(lista.filtered(), !filtro.isEmpty());
        estacaoReposta();
    }
}

TEST_F(JanelaFilaMobileTest, BlackBackgroundIsEachRequestsOwnAnswer)
{
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("etiquetacomfundopreto"), true);
    pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"), {}, true);
    pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"), {}, false);
    pedir(lojateste::CodCafe, 2, QStringLiteral("BitBtn2"), {}, true);
    tick();
    EXPECT_EQ(resumo(), QStringList({QStringLiteral("frxREAN13GondolaMOD2@Termica-Caixax1"),
                                     QStringLiteral("frxREAN13Gondola@Termica-Caixax1"),
                                     QStringLiteral("frxREAN13GondolaMOD2@Termica-Caixax2")}));
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, AFailedPrintLeavesItsRequestPendingAndStopsPolling)
{
    loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Impressora-Que-Nao-Existe"));
    loja->imprimirDeVerdade();
    const qint64 pedido = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    const qint64 depois = pedir(lojateste::CodArroz, 1, QStringLiteral("BitBtn2"));
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    janela().Timer1Timer();
    ASSERT_TRUE(dialogos.done());
    EXPECT_TRUE(dialogos.shown().at(0).text.endsWith(QStringLiteral(" Erro ao verificar etiquetas Mobile")))
        << dialogos.shown().at(0).text.toStdString();
    EXPECT_TRUE(dialogos.shown().at(0).text.contains(QStringLiteral("Impressora-Que-Nao-Existe")));
    EXPECT_EQ(dialogos.shown().at(0).icon, int(QMessageBox::Critical));
    EXPECT_FALSE(impresso(pedido));
    EXPECT_FALSE(impresso(depois));
    EXPECT_FALSE(janela().Timer1->isActive());
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, NoTickWhileAJobOrAModalWindowIsOpenOrTheSwitchIsOff)
{
    const qint64 pedido = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    {
        TrabalhoImpressao outro;
        tick();
    }
    EXPECT_FALSE(impresso(pedido));
    {
        // A tick that comes while the user answers a question waits for the next one.
        ModalAnswerer dialogos;
        dialogos.expect().run([this](QWidget*) { janela().Timer1Timer(); }).clickButton(QStringLiteral("Não"));
        janela().MensagemDlg(QStringLiteral("Continuar?"));
        ASSERT_TRUE(dialogos.done());
    }
    EXPECT_FALSE(impresso(pedido));

    loja->configurar(QStringLiteral("etiquetamobile"), false);
    tick();
    EXPECT_FALSE(impresso(pedido));
    EXPECT_TRUE(janela().Timer1->isActive()); // the switch may come back on
    EXPECT_TRUE(trabalhos().empty());

    loja->configurar(QStringLiteral("etiquetamobile"), true);
    tick();
    EXPECT_TRUE(impresso(pedido));
    EXPECT_EQ(trabalhos().size(), 1u);
}

TEST_F(JanelaFilaMobileTest, RequestsAddedWhileATickPrintsWaitForTheNextTick)
{
    // The settings shown before each print: the station's user sees them while another program adds a request.
    loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), true);
    const qint64 primeiro = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    qint64 depois = 0;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FConfiguracao"))
            .run([&](QWidget*) { depois = pedir(lojateste::CodArroz, 1, QStringLiteral("BitBtn2")); })
            .close();
        dialogos.expect().clickButton(QStringLiteral("OK")); // closed as "Cancelar": "Cancelado com Sucesso"
        janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(impresso(primeiro));
    EXPECT_FALSE(impresso(depois));
    EXPECT_EQ(trabalhos().size(), 1u);
    EXPECT_TRUE(janela().Timer1->isActive());
}

// The queue's session ends while the station's user looks at the settings shown before the print; meanwhile
// another station, the claim's time past, gives the request back and prints it. When the user closes the
// window, this station's check before the job finds the claim gone: nothing prints here, the log says why,
// and polling goes on.
TEST_F(JanelaFilaMobileTest, AClaimTakenWhileTheUserAnswersPrintsNothingHere)
{
    loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), true);
    const qint64 pedido = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    int impressoNaOutra = 0;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FConfiguracao"))
            .run([&](QWidget*) {
                const QString sessoes = QStringLiteral("from pg_stat_activity where datname = current_database() and "
                                                       "application_name like '%fila mobile'");
                loja->conexao().execute(QStringLiteral("select pg_terminate_backend(pid) ") + sessoes);
                while (loja->conexao().selectValue(QStringLiteral("select count(*) ") + sessoes).toInt() > 0)
                    QThread::msleep(10);
                db::Connection c(bancoteste::configuracoes(loja->banco()));
                c.open();
                db::Query verifica(&c), marca(&c);
                EstacaoFilaMobile estacao;
                estacao.maquina = QStringLiteral("balcao");
                FilaEtiquetaMobile outra(c, verifica, marca, estacao);
                outra.acertar(std::chrono::seconds(0));
                if (outra.reservar(std::nullopt)) {
                    ++impressoNaOutra;
                    outra.anotarTrabalhos({});
                    outra.concluir();
                }
            })
            .close();
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        janela().Timer1Timer();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().size(), 2u);
    }
    EXPECT_EQ(impressoNaOutra, 1);
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_TRUE(impresso(pedido));
    EXPECT_TRUE(janela().Timer1->isActive());
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("o pedido não tem mais a reserva desta estação")))
        << logDeErros().toStdString();
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, WaitingWindowShowsWhileARequestPrints)
{
    TFAvisoEtiquetaMobile aviso;
    EXPECT_EQ(aviso.windowTitle(), QStringLiteral("Imprimindo etiqueta"));
    EXPECT_EQ(aviso.Panel1->text(), QStringLiteral("AGUARDE IMPRIMINDO ETIQUETAS"));
    EXPECT_TRUE(aviso.Panel1->font().bold());
    EXPECT_EQ(aviso.size(), QSize(300, 137));

    pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    bool visivelDurante = false;
    QTimer sonda;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        visivelDurante = visivelDurante || (FAvisoEtiquetaMobile && FAvisoEtiquetaMobile->isVisible());
    });
    sonda.start(0);
    tick();
    EXPECT_TRUE(visivelDurante);
    estacaoReposta();
}

TEST_F(JanelaFilaMobileTest, StartUpStartsThePollingByArquivoIniAndEstoqueFollowsTheSettings)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    qputenv("PGPASSWORD", loja->banco().server().password.toUtf8());
    loja->configurar(QStringLiteral("imprimirestoque"), true);
    janela().Timer1->stop();
    janela().destino.clear();
    loja->contexto().caminhoArquivoIni = bancoteste::escreverArquivoIni(
        pasta.path(), loja->banco(), QStringLiteral("[Etiqueta]\nEtiquetaMobile=1\ndestino=3\n"));
    janela().FormShow();
    EXPECT_TRUE(janela().Timer1->isActive());
    EXPECT_EQ(janela().Timer1->interval(), 5000);
    EXPECT_EQ(janela().destino, QStringLiteral("3"));
    EXPECT_TRUE(janela().ui->BitBtnImprimirEstoque->isEnabled());
    EXPECT_TRUE(janela().ui->BitBtn11->isEnabled());

    // Saving the settings form turns "Estoque" off at once.
    loja->configurar(QStringLiteral("imprimirestoque"), false);
    Q_EMIT FConfiguracao->configuracaoGravada();
    EXPECT_FALSE(janela().ui->BitBtnImprimirEstoque->isEnabled());

    // A station without the switch does not poll.
    bancoteste::escreverArquivoIni(pasta.path(), loja->banco(), QStringLiteral("[Etiqueta]\nEtiquetaMobile=0\n"));
    janela().FormShow();
    EXPECT_FALSE(janela().Timer1->isActive());
    vcl::freeForm(DMConexao);
    qunsetenv("PGPASSWORD");
}

} // namespace

namespace {

// A request claimed by a station that is gone, on a machine called "localhost", whose print server no other
// machine can ask: it cannot be settled, and after the stated time every window says which request, since when,
// why, and what a person can do. "Deixar como impresso" marks it without printing; "Imprimir de novo", once
// confirmed, gives it back and it prints once. A claim younger than the stated time is not shown.
TEST_F(JanelaFilaMobileTest, ARequestNoStationCanSettleIsShownInTheWindowWithWhatAPersonCanDo)
{
    db::Connection& c = loja->conexao();
    auto reservar = [&](qint64 pedido, const QString& idade) {
        c.execute(QStringLiteral("update imprimiretiquetamobile set reservaestacao = 'localhost#1', reservadoem = "
                                 "now() - cast(:idade as interval), reservachave = :chave, reservaimpressora = "
                                 "'127.0.0.1:631/Termica-Caixa', reservatrabalhos = '127.0.0.1:631/Termica-Caixa#5' "
                                 "where codimpetiqueta = :c"),
                  {{"idade", idade}, {"chave", QStringLiteral("chave-%1").arg(pedido)}, {"c", pedido}});
    };
    const qint64 recente = pedir(lojateste::CodArroz, 1, QStringLiteral("BitBtn2"));
    reservar(recente, QStringLiteral("1 minute"));
    const qint64 parado = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    const qint64 outro = pedir(lojateste::CodCafe, 1, QStringLiteral("BitBtn2"));
    for (const qint64 p : {parado, outro})
        reservar(p, QStringLiteral("20 minutes"));
    auto aviso = [&] { return janela().findChild<QLabel*>(QStringLiteral("TextoPedidosMobile")); };
    auto avisoVisivel = [&] { return aviso() && aviso()->isVisibleTo(&janela()); };
    for (int vez = 0; vez < 100 && !avisoVisivel(); ++vez) {
        tick();
        QThread::msleep(50);
    }
    ASSERT_TRUE(avisoVisivel());
    const QString texto = aviso()->text();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("O pedido %1 do celular (produto %2) ").arg(parado).arg(lojateste::CodCafe)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("está reservado desde "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("não se sabe se ele foi impresso: o servidor de impressão que recebeu "
                                              "seus trabalhos é o da própria máquina da estação, chamada \"localhost\"")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("clique em \"Imprimir de novo\"")) &&
                texto.contains(QStringLiteral("clique em \"Deixar como impresso\"")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Há mais 1 pedido(s) do celular esperando."))) << texto.toStdString();

    auto botao = [&](const char* nome) { return janela().findChild<QPushButton*>(QLatin1String(nome)); };
    ASSERT_TRUE(botao("DeixarPedidoMobile"));
    botao("DeixarPedidoMobile")->click();
    EXPECT_TRUE(impresso(parado));
    EXPECT_TRUE(aviso()->text().startsWith(QStringLiteral("O pedido %1 do celular").arg(outro)))
        << aviso()->text().toStdString();
    // Its server cannot be asked from here, so its job there cannot be withdrawn and may still print: the person is
    // told so before and after, and the claim stays.
    {
        ModalAnswerer confirma;
        confirma.expect().clickButton(QStringLiteral("Sim"));
        confirma.expect().clickButton(QStringLiteral("OK"));
        botao("ImprimirPedidoMobileDeNovo")->click();
        EXPECT_TRUE(confirma.done());
        ASSERT_EQ(confirma.shown().size(), 2u);
        EXPECT_TRUE(confirma.shown().at(0).text.contains(QStringLiteral("pode sair depois")))
            << confirma.shown().at(0).text.toStdString();
        EXPECT_TRUE(confirma.shown().at(1).text.contains(QStringLiteral("não foi liberado para imprimir de novo")) &&
                    confirma.shown().at(1).text.contains(QStringLiteral("ainda pode sair na impressora")))
            << confirma.shown().at(1).text.toStdString();
    }
    tick();
    EXPECT_FALSE(impresso(outro));
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_FALSE(impresso(recente));
    EXPECT_TRUE(logDeErros().contains(QStringLiteral("pedido %1 (produto %2), reservado por localhost#1: dado como "
                                                     "impresso, sem imprimir de novo")
                                          .arg(parado)
                                          .arg(lojateste::CodCafe)))
        << logDeErros().toStdString();
}

} // namespace
