// "Estoque" on the real main window over a small shop: each product's stock in labels, label by label with
// the layout its barcode picks (the row's own barcode on it) or three across in shared rows; the code range;
// the whole shop and a range only once confirmed; the progress window and the ways to cancel a run, between
// previews too; a job error that ends a run with its count; the models it refuses;
// the labels sent and the products left without a label in one closing message; jobs titled by model and
// product; the list given back as the user had it.
#include "dispatch/CatalogoModelos.h"
#include "controls/FuncoesUteis.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/ImpressaoEstoque.h"
#include "shell/runs/JanelaEstoque.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <utility>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

using lojateste::Loja;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const QString gondola = L("10cm Largura x 3cm  Altura = 1 Etiqueta");

class JanelaEstoqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("shell_janela_estoque"));
        db::Connection& c = loja->conexao();
        // Stocks: 2,5 gives 2 labels, 3,5 gives 4 (halves to the even neighbour); rice has two barcodes.
        c.execute(QStringLiteral("UPDATE produto SET quantidade = 2.5 WHERE codproduto = 101"));
        c.execute(QStringLiteral("UPDATE produto SET quantidade = 3.5 WHERE codproduto = 102"));
        c.execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 103"));
        c.execute(QStringLiteral("UPDATE produto SET quantidade = 0 WHERE codproduto = 104"));
        // Not in the list (no price), and one whose barcode has a length no layout takes.
        c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
                                 "(106, 'BRINDE SEM PRECO', 0, 5), (107, 'LEITE LONGA VIDA', 4.99, 1)"));
        c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (106, '7890000000055'), "
                                 "(107, '12345678901')"));
        loja->janela().ZQuery1->refresh();
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Caixa"));
        loja->configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
        auto* form = new TFConfiguracao(&janela());
        form->setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Caixa")}; });
        vcl::bindFormVariable(FConfiguracao, form);
    }
    void TearDown() override
    {
        vcl::freeForm(FConfiguracao);
        loja.reset();
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // The mouse on "Estoque", as the settings' "Impressão: Estoque" leaves it enabled.
    void clicarEstoque()
    {
        janela().ui->BitBtnImprimirEstoque->setEnabled(true);
        QTest::mouseClick(janela().ui->BitBtnImprimirEstoque, Qt::LeftButton);
    }
    // A shop of `n` products of 2 units each, nothing else in stock: a run of n jobs, 2n labels.
    void lojaGrande(int n)
    {
        db::Connection& c = loja->conexao();
        c.execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
        c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                                 "SELECT g, 'ITEM ' || g, 2.5, 2 FROM generate_series(1001, 1000 + :n) g"),
                  {{QStringLiteral("n"), n}});
    }
    // "Estoque" clicked, "Sim" to the whole shop's count, the run left to end and its closing message read:
    // what the dialogs showed, the question first and the closing message last.
    QList<testsupport::ShownDialog> imprimirTudo()
    {
        ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        clicarEstoque();
        EXPECT_TRUE(dialogos.done());
        return dialogos.shown();
    }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    const report::RecordedObject* objeto(size_t job, const char* nome)
    {
        return trabalhos().at(job).pages.front().find(L(nome));
    }
    // Layout, copies and the barcode of every job, in order.
    QStringList resumo(const char* barras = "BarCode1")
    {
        QStringList r;
        for (size_t i = 0; i < trabalhos().size(); ++i) {
            const report::RecordedObject* b = objeto(i, barras);
            r << QStringLiteral("%1 x%2 %3")
                     .arg(trabalhos()[i].layoutName)
                     .arg(trabalhos()[i].copies)
                     .arg(b ? b->barcodeData : QStringLiteral("-"));
        }
        return r;
    }

    std::unique_ptr<Loja> loja;
};

TEST_F(JanelaEstoqueTest, ShelfLabelsLabelByLabelWithEachRowsOwnBarcode)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    const QList<testsupport::ShownDialog> mostrados = imprimirTudo();
    ASSERT_EQ(mostrados.size(), 2);

    // In the stock list's order (by description; rice's two rows in either order), each barcode row of rice
    // with its own barcode.
    QStringList feitos = resumo();
    ASSERT_EQ(feitos.size(), 4);
    std::sort(feitos.begin(), feitos.begin() + 2);
    EXPECT_EQ(feitos, QStringList({"frxREAN13Gondola x4 7896543210982", "frxREAN8Gondola x4 96385074",
                                   "frxREAN13Gondola x2 7891234567895", "frxRSemCBGondola x1 -"}));
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.kind, report::JobKind::Print);
        EXPECT_EQ(j.printerName, QStringLiteral("Termica-Caixa"));
        EXPECT_FALSE(j.showDialog);
    }
    // The current price, whatever an earlier label left in TipoPreco.
    EXPECT_EQ(objeto(2, "MemoPreco")->text, QStringLiteral("R$ 15,49"));
    EXPECT_EQ(objeto(3, "MemoDescricao")->text, QStringLiteral("PAO FRANCES KG"));
    // The labels sent, of the whole stock's, and the rows left without a label, in one message.
    const QString aviso = mostrados.at(1).text;
    EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: 11 de 17.\n\n")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(L("106 - BRINDE SEM PRECO: fora da lista de produtos"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(L("107 - LEITE LONGA VIDA: código de barras de 11 dígitos"))) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains(L("SABONETE")));
}

// As a user would: a stock run (coffee's 2,5 gives 2 labels), then 3 shelf labels of coffee from "Imprimir":
// the printer gets one job of 3, not the 3 times the stock count the run left on the layout.
TEST_F(JanelaEstoqueTest, AShelfLabelAfterAStockRunPrintsTheCopiesTyped)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    imprimirTudo();
    ASSERT_TRUE(resumo().contains(QStringLiteral("frxREAN13Gondola x2 7891234567895")));
    loja->gravador().clear();

    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FQtdEtiqueta"))
        .typeText(QStringLiteral("3"))
        .clickButton(QStringLiteral("OK"));
    janela().BitBtn2Click();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(resumo(), QStringList{QStringLiteral("frxREAN13Gondola x3 7891234567895")});
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().printerName, QStringLiteral("Termica-Caixa"));
}

// The bar moves with the labels sent, job by job through a product of many labels, a row of three by its labels.
TEST_F(JanelaEstoqueTest, TheBarMovesWithTheLabelsSent)
{
    class Barra : public report::PrintSink {
    public:
        explicit Barra(report::RecordingSink& gravador) : m_gravador(gravador) {}
        void deliver(const report::PrintJob& job) override
        {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("ProgressoEstoque"))
                    if (const QProgressBar* barra = w->findChild<QProgressBar*>())
                        valores << QStringLiteral("%1 de %2").arg(barra->value()).arg(barra->maximum());
            m_gravador.deliver(job);
        }
        QStringList valores;

    private:
        report::RecordingSink& m_gravador;
    };
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 25 WHERE codproduto = 101"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 4 WHERE codproduto = 104"));
    const struct {
        QString modelo;
        const char* barras;
    } casos[] = {
        {gondola, "0 de 29, 10 de 29, 20 de 29, 25 de 29"},
        // Coffee's 8 full rows in jobs of three rows, then its last label with soap's on one row.
        {L("10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1"), "0 de 29, 9 de 29, 18 de 29, 24 de 29, 27 de 29"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo.toStdString());
        loja->configurar(QStringLiteral("modelo"), caso.modelo);
        Barra barra(loja->gravador());
        const report::ScopedJobRecorder instalada(&barra);
        imprimirTudo();
        EXPECT_EQ(barra.valores.join(QStringLiteral(", ")).toStdString(), caso.barras);
    }
}

// Each preview is modal: between two products the progress window comes up, "Próximo" (Enter) opens the next;
// a product's barcodes follow one another. Each preview is titled with its model and product (no count: its
// print sends the copies chosen there).
TEST_F(JanelaEstoqueTest, OneLabelModelsPreviewOncePerProductWithItsCountAsCopies)
{
    loja->configurar(QStringLiteral("modelo"), L("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"));
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).pressKey(Qt::Key_Return);
    dialogos.expect().clickButton(QStringLiteral("OK"));
    clicarEstoque();
    ASSERT_TRUE(dialogos.done());
    const QList<testsupport::ShownDialog> mostrados = dialogos.shown();
    ASSERT_EQ(mostrados.size(), 3);
    EXPECT_TRUE(mostrados.at(1).text.startsWith(L("Produtos visualizados: 1 de 5\nPróximo: CAFE TORRADO 500G")))
        << mostrados.at(1).text.toStdString();
    EXPECT_EQ(mostrados.at(1).buttons, QStringList({L("Próximo"), QStringLiteral("Cancelar")}));
    EXPECT_EQ(trabalhos().at(0).title, L("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10 - ARROZ TIPO 1 5KG"));
    QStringList feitos = resumo();
    ASSERT_EQ(feitos.size(), 3);
    std::sort(feitos.begin(), feitos.begin() + 2);
    EXPECT_EQ(feitos, QStringList({"frxREAN133POR1ComPreco x4 7896543210982", "frxREan83por1ComPreco x4 96385074",
                                   "frxREAN133POR1ComPreco x2 7891234567895"}));
    for (const report::RecordedJob& j : trabalhos())
        EXPECT_EQ(j.kind, report::JobKind::Preview);
    EXPECT_EQ(objeto(2, "MemoDescricao")->text, QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(objeto(2, "MemoPreco")->text, QStringLiteral("R$ 15,49"));
    // Nothing was printed from the previews.
    EXPECT_TRUE(mostrados.last().text.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: 0 de 17.")));
    EXPECT_TRUE(mostrados.last().text.contains(L("103 - PAO FRANCES KG: sem código de barras")));
}

// Between two previews the bar shows the labels looked at: rice's 8 (two barcodes) of 11 after the first product,
// and coffee's 2 more before the last.
TEST_F(JanelaEstoqueTest, APreviewRunsBarCountsTheProductsDone)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    loja->configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), true);
    QStringList barras;
    const auto lerBarra = [&](QWidget* janela) {
        const QProgressBar* barra = janela->findChild<QProgressBar*>();
        ASSERT_NE(barra, nullptr);
        barras << QStringLiteral("%1 de %2").arg(barra->value()).arg(barra->maximum());
    };
    // Codes 101 to 103: rice (two barcodes), coffee, bread, in the stock list's order.
    ModalAnswerer dialogos;
    dialogos.expect().typeText(QStringLiteral("101")).clickButton(QStringLiteral("OK"));
    dialogos.expect().typeText(QStringLiteral("103")).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    for (int i = 0; i < 2; ++i)
        dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).run(lerBarra).pressKey(Qt::Key_Return);
    dialogos.expect().clickButton(QStringLiteral("OK"));
    janela().BitBtnImprimirEstoqueClick();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(trabalhos().size(), 4u);
    EXPECT_EQ(barras.join(QStringLiteral(", ")).toStdString(), "8 de 11, 10 de 11");
}

// Between two previews the run stops by "Cancelar", Escape or the window's close box: no further preview opens.
TEST_F(JanelaEstoqueTest, APreviewRunStopsBetweenPreviews)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    const struct {
        const char* como;
        std::function<void(ModalAnswer&)> cancelar;
    } casos[] = {
        {"Cancelar", [](ModalAnswer& a) { a.clickButton(QStringLiteral("Cancelar")); }},
        {"Escape", [](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
        {"fechar", [](ModalAnswer& a) { a.close(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).pressKey(Qt::Key_Return);
        caso.cancelar(dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        clicarEstoque();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Rice's two barcodes and coffee, then nothing.
        EXPECT_EQ(trabalhos().size(), 3u);
        EXPECT_TRUE(dialogos.shown().last().text.startsWith(
            L("Impressão do estoque cancelada. Etiquetas enviadas: 0 de 17.\n")))
            << dialogos.shown().last().text.toStdString();
    }
}

// A printer whose deliveries fail at the given calls (counted from 0 over every job handed to it), as a print
// server that stops answering fails a job: refused, or, with `semConfirmacao`, taken whole and never confirmed.
class ImpressoraQueFalha : public report::PrintSink {
public:
    ImpressoraQueFalha(report::RecordingSink& gravador, std::set<int> falhas, bool semConfirmacao = false)
        : m_gravador(gravador), m_falhas(std::move(falhas)), m_semConfirmacao(semConfirmacao)
    {
    }
    void deliver(const report::PrintJob& job) override
    {
        const QString erro = L("Não foi possível imprimir em \"Termica-Caixa\": o CUPS não respondeu (127.0.0.1:631)");
        if (!m_falhas.contains(m_chamadas++))
            m_gravador.deliver(job);
        else if (m_semConfirmacao)
            throw report::UnconfirmedJob(erro, QStringLiteral("Termica-Caixa"), job.title, 0);
        else
            throw report::Error(erro);
    }

private:
    report::RecordingSink& m_gravador;
    std::set<int> m_falhas;
    bool m_semConfirmacao;
    int m_chamadas = 0;
};

// What the closing message of a run ended by an error says to do next.
QString comoContinuar(const QString& oQueFalta)
{
    return L("\nPara continuar sem repetir etiquetas, clique em \"Estoque\" de novo nesta estação, sem fechar o "
             "programa, e responda \"Sim\" a \"Continuar de onde parou?\": sairão só as que faltam, %1.")
        .arg(oQueFalta);
}

// A printer that takes a number of jobs and fails the next one (a print server that stopped answering): the
// labels that went before it are in the closing message with the error and how to go on with what is left,
// label by label and three across; a job the server got whole but never confirmed is said to need a look at the
// queue, and is not among what is left. What is left names the barcode it starts with, as a product's barcodes
// each have their labels. A later run of another model is not offered to go on; one of the same model is, and
// "Não" starts a new run.
TEST_F(JanelaEstoqueTest, AJobErrorMidRunEndsItWithItsCount)
{
    const struct {
        QString modelo;
        const char* enviadas;
        const char* semConfirmacao;
        const char* falta; // %1: the barcode of rice that did not go
        bool oferecida;    // the run before this one left labels to go on with, in this model
        int falha = 2;     // the job that fails, label by label
    } casos[] = {
        // Rice's two barcodes (4 labels each) go, coffee's job fails: coffee's, milk's and bread's rows are left
        // (the product not in the list went by before it).
        {gondola, "8 de 17", nullptr,
         "4 etiquetas (3 produtos), a começar pela etiqueta 1 de 2 do produto 101 - CAFE TORRADO 500G, código de "
         "barras 7891234567895",
         false},
        // Rice's first barcode goes, its second one's job fails: what is left starts with that barcode's labels.
        {gondola, "4 de 17", nullptr,
         "13 etiquetas (5 produtos), a começar pela etiqueta 1 de 4 do produto 102 - ARROZ TIPO 1 5KG, código de "
         "barras %1",
         true, 1},
        // Coffee's job reached the server, which did not confirm it: it is not left to print again.
        {gondola, "8 de 17",
         "Enviadas ao servidor, que não confirmou se o trabalho as recebeu (confira a fila da impressora antes de "
         "imprimir de novo): 2 etiquetas.\n",
         "2 etiquetas (2 produtos), a começar pela etiqueta 1 de 1 do produto 107 - LEITE LONGA VIDA, código de "
         "barras 12345678901. As enviadas sem confirmação não estão entre elas",
         true},
        // Coffee's row of three goes, rice's fails.
        {L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"), "3 de 6", nullptr,
         "3 etiquetas (1 produto), a começar pela etiqueta 1 de 3 do produto 102 - ARROZ TIPO 1 5KG", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), caso.modelo);
        if (caso.modelo != gondola) {
            loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
            loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 3 WHERE codproduto IN (101, 102)"));
        }
        ImpressoraQueFalha impressora(loja->gravador(), {caso.modelo == gondola ? caso.falha : 1},
                                      caso.semConfirmacao != nullptr);
        const report::ScopedJobRecorder instalada(&impressora);
        ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        if (caso.oferecida)
            dialogos.expect().clickButton(QString::fromUtf8("Não"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        clicarEstoque();
        ASSERT_TRUE(dialogos.done());
        if (caso.oferecida) {
            EXPECT_TRUE(dialogos.shown().first().text.contains(L("Continuar de onde parou?")));
        }
        EXPECT_TRUE(dialogos.shown().at(caso.oferecida ? 1 : 0).text.startsWith(L("Nenhum Intervalo Selecionado.")));
        const QString aviso = dialogos.shown().last().text;
        EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque interrompida por um erro. Etiquetas enviadas: %1.\n%2\n"
                                       "Não foi possível imprimir em \"Termica-Caixa\": o CUPS não respondeu")
                                         .arg(L(caso.enviadas), L(caso.semConfirmacao ? caso.semConfirmacao : ""))))
            << aviso.toStdString();
        QString falta = L(caso.falta);
        if (falta.contains(QStringLiteral("%1"))) {
            ASSERT_FALSE(trabalhos().empty());
            const QString impresso = objeto(0, "BarCode1")->barcodeData;
            falta = falta.arg(impresso == QStringLiteral("96385074") ? QStringLiteral("7896543210982")
                                                                     : QStringLiteral("96385074"));
        }
        EXPECT_TRUE(aviso.contains(comoContinuar(falta))) << aviso.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The shop follows the closing message's words after a run that ended early, as often as it ends so: "Estoque"
// again, "Sim" to "Continuar de onde parou?". Label by label (in the stock list's order, by description, which
// is not the codes' order) and three across (by code), cut in the middle of a product, every label prints once
// in all. Escape on the offer prints nothing and keeps it; "Não" goes to the run's usual questions; Enter goes on.
TEST_F(JanelaEstoqueTest, FollowingTheClosingMessagePrintsEachLabelOnce)
{
    // Coffee 25, rice 12 (two barcodes: 12 labels each label by label), soap 7; the rest none.
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 25 WHERE codproduto = 101"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 12 WHERE codproduto = 102"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 7 WHERE codproduto = 104"));
    const struct {
        QString modelo;
        std::set<int> falhas; // the jobs that fail, over the runs
        QStringList faltam;   // what the closing message of each run that ends early says is left
        std::map<QString, int> etiquetas;
        const char* contagem; // the last closing message's count: the whole run's, each label once
    } casos[] = {
        // Rice's rows 10 + 2 each; coffee's second job of 10 fails, then at once again once the run goes on (what
        // is left stays as it was), then its third.
        {gondola,
         {5, 6, 8},
         {L("22 etiquetas (2 produtos), a começar pela etiqueta 11 de 25 do produto 101 - CAFE TORRADO 500G, código "
            "de barras 7891234567895"),
          L("22 etiquetas (2 produtos), a começar pela etiqueta 11 de 25 do produto 101 - CAFE TORRADO 500G, código "
            "de barras 7891234567895"),
          L("12 etiquetas (2 produtos), a começar pela etiqueta 21 de 25 do produto 101 - CAFE TORRADO 500G, código "
            "de barras 7891234567895")},
         {{QStringLiteral("7896543210982"), 12},
          {QStringLiteral("96385074"), 12},
          {lojateste::BarrasCafe, 25},
          {QStringLiteral("7890000000017"), 7}},
         "56 de 56 (44 antes da interrupção, 12 agora)."},
        // Coffee's 8 full rows in jobs of 3, 3 and 2: the second fails; going on, the row coffee's last label
        // shares with rice.
        {L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"),
         {1, 4},
         {L("35 etiquetas (3 produtos), a começar pela etiqueta 10 de 25 do produto 101 - CAFE TORRADO 500G"),
          L("20 etiquetas (3 produtos), a começar pela etiqueta 25 de 25 do produto 101 - CAFE TORRADO 500G")},
         {{QStringLiteral("CAFE TORRADO 500G"), 25},
          {QStringLiteral("ARROZ TIPO 1 5KG"), 12},
          {QStringLiteral("SABONETE D'ERVA"), 7}},
         "44 de 44 (24 antes da interrupção, 20 agora)."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), caso.modelo);
        ImpressoraQueFalha impressora(loja->gravador(), caso.falhas);
        const report::ScopedJobRecorder instalada(&impressora);
        QStringList avisos{imprimirTudo().last().text};
        {
            // Escape on the offer: nothing printed, nothing else asked.
            ModalAnswerer dialogos;
            dialogos.expect().pressKey(Qt::Key_Escape);
            const size_t antes = trabalhos().size();
            clicarEstoque();
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().size(), 1);
            EXPECT_EQ(trabalhos().size(), antes);
            // "Não", then "Não" to the whole shop: nothing printed either.
            ModalAnswerer nao;
            nao.expect().clickButton(QString::fromUtf8("Não"));
            nao.expect().clickButton(QString::fromUtf8("Não"));
            clicarEstoque();
            ASSERT_TRUE(nao.done());
            EXPECT_TRUE(nao.shown().at(1).text.startsWith(L("Nenhum Intervalo Selecionado.")));
            EXPECT_EQ(trabalhos().size(), antes);
        }
        for (int vez = 0; vez <= caso.faltam.size() && avisos.last().contains(L("Continuar de onde parou?")); ++vez) {
            ModalAnswerer dialogos;
            dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
            // Enter goes on from where the run stopped, as "Sim" does.
            if (vez == 0)
                dialogos.expect().pressKey(Qt::Key_Return);
            else
                dialogos.expect().clickButton(QStringLiteral("Sim"));
            dialogos.expect().clickButton(QStringLiteral("OK"));
            clicarEstoque();
            ASSERT_TRUE(dialogos.done());
            // The offer says what is left, as the closing message before it did.
            EXPECT_TRUE(dialogos.shown().first().text.contains(
                L("parou antes do fim. Faltam %1.\n\nContinuar de onde parou?").arg(caso.faltam.value(vez))))
                << dialogos.shown().first().text.toStdString();
            EXPECT_EQ(dialogos.shown().first().buttons,
                      QStringList({QStringLiteral("Sim"), QString::fromUtf8("Não"), QStringLiteral("Cancelar")}));
            avisos << dialogos.shown().last().text;
        }
        ASSERT_EQ(avisos.size(), caso.faltam.size() + 1) << avisos.join(u'\n').toStdString();
        for (int i = 0; i < caso.faltam.size(); ++i)
            EXPECT_TRUE(avisos[i].contains(comoContinuar(caso.faltam[i]))) << avisos[i].toStdString();
        EXPECT_TRUE(avisos.last().startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: ") +
                                             L(caso.contagem)))
            << avisos.last().toStdString();

        // Every label of each barcode (three across: of each product, on its position) once.
        std::map<QString, int> impressas;
        for (const report::RecordedJob& j : trabalhos()) {
            if (caso.modelo == gondola) {
                impressas[j.pages.front().find(QStringLiteral("BarCode1"))->barcodeData] += j.copies;
                continue;
            }
            for (int k = 1; k <= 3; ++k)
                if (const report::RecordedObject* d = j.pages.front().find(QStringLiteral("MemoDescricao%1").arg(k)))
                    impressas[d->text.trimmed()] += j.copies;
        }
        EXPECT_EQ(impressas, caso.etiquetas);
        // Done: no offer any more.
        ModalAnswerer nada;
        nada.expect().clickButton(QString::fromUtf8("Não"));
        clicarEstoque();
        ASSERT_TRUE(nada.done());
        EXPECT_TRUE(nada.shown().first().text.startsWith(L("Nenhum Intervalo Selecionado.")));
    }
}

TEST_F(JanelaEstoqueTest, ShelfLawLabelsCarryThePricePerUnit)
{
    loja->configurar(QStringLiteral("modelo"), L("10cm Largura x 3cm  Altura = Gôndola Lei"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0 WHERE codproduto IN (102, 106, 107)"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET unidademedida = 'G', valor_gramatura = '500' "
                                           "WHERE codproduto = 101"));
    imprimirTudo();
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos()[0].layoutName, QStringLiteral("frxRGondolaLeiPrecificacaoEAN13"));
    EXPECT_EQ(trabalhos()[0].copies, 2);
    EXPECT_EQ(objeto(0, "BarCode1")->barcodeData, lojateste::BarrasCafe);
    EXPECT_TRUE(resumo().join(u' ').contains(L("frxRGondolaLeiPrecificacaoSemCB x1")));
    bool porKg = false;
    for (const report::RecordedObject& o : trabalhos()[0].pages.front().objects)
        porKg = porKg || o.text == L("Preço por Kg: R$ 30,98");
    EXPECT_TRUE(porKg);
}

TEST_F(JanelaEstoqueTest, ThreeAcrossRowsShareProductsAndTheLastOnePrintsWithBlanks)
{
    loja->configurar(QStringLiteral("modelo"), L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"));
    // Coffee 4, rice 1 (two barcodes: still one product), bread none without barcode, soap 2.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 4 WHERE codproduto = 101"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 102"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 2 WHERE codproduto = 104"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0 WHERE codproduto = 107"));
    // The user's stock filter and ordering come back after the run.
    janela().ZQuery1->setIndexFieldNames(QStringLiteral("descricao"));
    ASSERT_TRUE(loja->irPara(lojateste::CodAlternativo));

    const QList<testsupport::ShownDialog> mostrados = imprimirTudo();
    // Coffee's 4, rice's 1 (one product, two barcodes) and soap's 2 in rows of three, asked and sent.
    EXPECT_TRUE(mostrados.first().text.contains(L("O estoque de todos os produtos dá 7 etiquetas.")));
    const QString aviso = mostrados.last().text;
    EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: 7 de 7.")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(L("103 - PAO FRANCES KG: sem código de barras")));

    const auto posicoes = [this](size_t job) {
        QStringList p;
        for (int k = 1; k <= 3; ++k) {
            const report::RecordedObject* d =
                trabalhos()[job].pages.front().find(QStringLiteral("MemoDescricao%1").arg(k));
            p << (d ? d->text.left(5) : QStringLiteral("_"));
        }
        return p.join(u',') + QStringLiteral(" x%1").arg(trabalhos()[job].copies);
    };
    ASSERT_EQ(trabalhos().size(), 3u);
    EXPECT_EQ(posicoes(0), QStringLiteral("CAFE ,CAFE ,CAFE  x1"));
    EXPECT_EQ(posicoes(1), QStringLiteral("CAFE ,ARROZ,SABON x1"));
    EXPECT_EQ(posicoes(2), QStringLiteral("SABON,_,_ x1"));
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.layoutName, QStringLiteral("frxR3por1MOD4"));
        EXPECT_EQ(j.printerName, QStringLiteral("Termica-Caixa"));
    }
    // Blank positions carry nothing, not even an empty barcode box.
    EXPECT_EQ(trabalhos()[2].pages.front().find(QStringLiteral("BarCode2")), nullptr);
    EXPECT_EQ(trabalhos()[1].pages.front().find(QStringLiteral("BarCode3"))->barcodeData,
              QStringLiteral("7890000000017"));
    EXPECT_TRUE(trabalhos()[1].pages.front().find(QStringLiteral("BarCode2"))->barcodeError.isEmpty());

    EXPECT_EQ(janela().ZQuery1->indexFieldNames(), QStringLiteral("descricao"));
    EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodAlternativo);
    // The layout reads the window's slot queries again, as the dispatcher's blocks fill them.
    EXPECT_EQ(report::layout(L("TFImprimeEtiqueta"), L("frxR3por1MOD4")).dataSource(L("frxDBDatasetProduto2")),
              janela().DatasetRelatorio(L("frxDBDatasetProduto2")));
}

// While a run prints, the main window's grid is on the product being printed (on a row of three, one of its
// products), never on another one: label by label and three across.
TEST_F(JanelaEstoqueTest, TheGridShowsOnlyTheProductBeingPrinted)
{
    // What the grid shows at each job, held against the products the job's title names.
    class OlhaGrade : public report::PrintSink {
    public:
        OlhaGrade(TFImprimeEtiqueta& janela, report::RecordingSink& gravador) : m_janela(janela), m_gravador(gravador)
        {
        }
        void deliver(const report::PrintJob& job) override
        {
            const QModelIndex atual = m_janela.DBGridC1->currentIndex();
            const db::Query& produtos = *m_janela.ZQuery1;
            const QString mostrado =
                atual.isValid()
                    ? produtos.valueAt(atual.row(), produtos.fieldByName(QStringLiteral("descricao")).column())
                          .toString()
                          .trimmed()
                    : QStringLiteral("(nenhuma linha)");
            if (!job.title.contains(mostrado))
                outros << mostrado + QStringLiteral(" durante \"") + job.title + u'"';
            m_gravador.deliver(job);
        }
        QStringList outros;

    private:
        TFImprimeEtiqueta& m_janela;
        report::RecordingSink& m_gravador;
    };
    // Coffee 4, rice 1, soap 2; milk, the last product by code, none.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 4 WHERE codproduto = 101"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 102"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 2 WHERE codproduto = 104"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0 WHERE codproduto = 107"));
    for (const QString& modelo : {gondola, L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6")}) {
        SCOPED_TRACE(modelo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), modelo);
        ASSERT_TRUE(loja->irPara(lojateste::CodAlternativo));
        OlhaGrade grade(janela(), loja->gravador());
        const report::ScopedJobRecorder instalada(&grade);
        const QList<testsupport::ShownDialog> mostrados = imprimirTudo();
        EXPECT_TRUE(mostrados.last().text.startsWith(L("Impressão do estoque concluída.")))
            << mostrados.last().text.toStdString();
        EXPECT_GE(trabalhos().size(), 3u);
        EXPECT_TRUE(grade.outros.isEmpty()) << grade.outros.join(u'\n').toStdString();
        // Back on the row the user had, in the list and on the grid.
        EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), lojateste::CodAlternativo);
        const QModelIndex naGrade = janela().DBGridC1->currentIndex();
        ASSERT_TRUE(naGrade.isValid());
        EXPECT_EQ(janela()
                      .ZQuery1->valueAt(naGrade.row(), janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).column())
                      .toLongLong(),
                  lojateste::CodAlternativo);
    }
}

// The run's window is as tall as what it says: taller while a stopped queue's reasons show, and back to its
// height, with no blank band, once they are gone.
TEST(JanelaEstoqueAltura, TheWindowGetsBackItsHeightOnceALongWaitIsOver)
{
    QWidget principal;
    JanelaEstoque janela(principal, 100, false, L("Produtos enviados: 1 de 9\nEtiquetas enviadas: 3 de 100"));
    QWidget* dialogo = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ProgressoEstoque"))
            dialogo = w;
    ASSERT_NE(dialogo, nullptr);
    const QString andamento = L("Produtos enviados: 3 de 9\nEtiquetas enviadas: 30 de 100");
    ASSERT_TRUE(janela.esperar(andamento + L("\nA impressora está imprimindo: 30 etiquetas na fila."), 1));
    const int altura = dialogo->height();
    ASSERT_TRUE(janela.esperar(andamento + L("\nAguardando a impressora: 30 etiquetas na fila.\nA fila \"Etiquetadora\" "
                                             "está parada no servidor: alguém a pausou lá; a impressora está sem "
                                             "papel.\nTexto do servidor, como ele o escreveu: \"sem papel\".\nColoque papel e retome a "
                                             "fila, ou Cancelar."),
                               1));
    EXPECT_GT(dialogo->height(), altura);
    ASSERT_TRUE(janela.esperar(andamento + L("\nA impressora está imprimindo: 30 etiquetas na fila."), 1));
    EXPECT_EQ(dialogo->height(), altura);
}

// A product whose barcode the label's symbology cannot encode gets no label, label by label or on a row of
// three: it is named with the others left without one, and the run goes on.
TEST_F(JanelaEstoqueTest, ABarcodeTheLabelCannotEncodeIsNamedAndTheRunGoesOn)
{
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto IN (101, 108)"));
    c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES "
                             "(108, 'BISCOITO RECHEADO 140G', 4.5, 1)"));
    c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (108, 'ABCDEF1234567')"));
    janela().ZQuery1->refresh();
    const struct {
        QString modelo;
        QString layout;
    } casos[] = {{gondola, QStringLiteral("frxREAN13Gondola")},
                 {L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"), QStringLiteral("frxR3por1MOD4")}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), caso.modelo);
        const QString aviso = imprimirTudo().last().text;
        EXPECT_TRUE(
            aviso.contains(L("108 - BISCOITO RECHEADO 140G: código de barras inválido \"ABCDEF1234567\" (EAN-13")))
            << aviso.toStdString();
        // Label by label the coffee still prints; on a row of three it shares the refused row.
        if (caso.layout == QStringLiteral("frxREAN13Gondola")) {
            ASSERT_EQ(trabalhos().size(), 1u);
            EXPECT_EQ(objeto(0, "BarCode1")->barcodeData, lojateste::BarrasCafe);
        } else {
            EXPECT_TRUE(trabalhos().empty());
            EXPECT_TRUE(aviso.contains(L("101 - CAFE TORRADO 500G: código de barras inválido")));
        }
    }
}

// Rows of three that do not go (the user's "Não", a barcode refused) name each of their products once, however
// many positions and rows it held, and the closing list's remainder counts products: coffee on {A,A,A} x 2 and
// {A,B,B} with soap, then 40 products of a row each.
TEST_F(JanelaEstoqueTest, ThreeAcrossRowsLeftOutNameEachProductOnce)
{
    class Recusa : public report::PrintSink {
    public:
        explicit Recusa(std::function<void()> recusar) : m_recusar(std::move(recusar)) {}
        void deliver(const report::PrintJob&) override { m_recusar(); }

    private:
        std::function<void()> m_recusar;
    };
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 7 WHERE codproduto = 101"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 2 WHERE codproduto = 104"));
    c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                             "SELECT g, 'ITEM ' || g, 2.5, 3 FROM generate_series(1001, 1040) g"));
    for (int g = 1001; g <= 1040; ++g) {
        const QString doze = QStringLiteral("78910000%1").arg(g);
        c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (:p, :b)"),
                  {{QStringLiteral("p"), g}, {QStringLiteral("b"), doze + DigitoEAN13(doze)}});
    }
    janela().ZQuery1->refresh();
    loja->configurar(QStringLiteral("modelo"), L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"));
    const struct {
        const char* caso;
        std::function<void()> recusar;
        QString motivo;
        QString deixadas;
    } casos[] = {
        {"Não", [] { throw report::DeclinedLabel(L("Sairia cortada."), L("a impressora cortaria parte da etiqueta")); },
         L("não impresso a seu pedido (a impressora cortaria parte da etiqueta)"),
         L("\nDeixadas de fora pela resposta \"Não\": 129.")},
        {"código", [] { throw report::BarcodeError(QStringLiteral("BarCode1"), QStringLiteral("789"), L("curto")); },
         L("código de barras inválido \"789\" (curto)"), QString()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Recusa recusa(caso.recusar);
        const report::ScopedJobRecorder instalada(&recusa);
        const QString aviso = imprimirTudo().last().text;
        EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: 0 de 129.") +
                                     caso.deixadas + L("\n\nEstes produtos ficaram sem etiqueta:\n")))
            << aviso.toStdString();
        for (const QString& produto :
             {L("101 - CAFE TORRADO 500G: "), L("104 - SABONETE D'ERVA: "), L("1001 - ITEM 1001: ")})
            EXPECT_EQ(aviso.count(produto + caso.motivo + u'\n'), 1) << produto.toStdString() << "\n"
                                                                     << aviso.toStdString();
        EXPECT_TRUE(aviso.endsWith(L("\n1028 - ITEM 1028: ") + caso.motivo + L("\n... e mais 12 produto(s).")))
            << aviso.toStdString();
    }
}

// A product's stock goes in small jobs, so that a cancel leaves little to the printer: ten labels at most, or
// the rows of three that fit in ten.
TEST_F(JanelaEstoqueTest, ALargeStockGoesInSmallJobs)
{
    const struct {
        QString modelo;
        int estoque;
        QList<int> copias;
        const char* enviadas;
    } casos[] = {
        {gondola, 25, {10, 10, 5}, "25 de 25"},
        // 13 full rows in jobs of three rows, and the last label on a row of its own.
        {L("10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1"), 40, {3, 3, 3, 3, 1, 1}, "40 de 40"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo.toStdString());
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modelo"), caso.modelo);
        loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
        loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = :q WHERE codproduto = 101"),
                                {{QStringLiteral("q"), caso.estoque}});
        const QString aviso = imprimirTudo().last().text;
        EXPECT_TRUE(aviso.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: %1.").arg(L(caso.enviadas))))
            << aviso.toStdString();
        QList<int> copias;
        for (const report::RecordedJob& j : trabalhos()) {
            copias << j.copies;
            EXPECT_EQ(j.printerName, QStringLiteral("Termica-Caixa"));
            const report::RecordedObject* barras = j.pages.front().find(QStringLiteral("BarCode1"));
            ASSERT_NE(barras, nullptr);
            EXPECT_EQ(barras->barcodeData, lojateste::BarrasCafe);
            EXPECT_TRUE(barras->barcodeError.isEmpty());
        }
        EXPECT_EQ(copias, caso.copias);
    }
}

TEST_F(JanelaEstoqueTest, FullRowsOfOneProductAreOneJobWithCopies)
{
    loja->configurar(QStringLiteral("modelo"), L("10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 9 WHERE codproduto = 104"));
    EXPECT_TRUE(
        imprimirTudo().last().text.startsWith(L("Impressão do estoque concluída. Etiquetas enviadas: 9 de 9.")));
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos()[0].layoutName, QStringLiteral("frxReportEtiqueta3x1MOD1Estoque"));
    EXPECT_EQ(trabalhos()[0].copies, 3);
    EXPECT_EQ(objeto(0, "MemoRef2")->text, QStringLiteral("Ref.: ALT-104"));
    EXPECT_EQ(objeto(0, "MemoPreco3")->text, QStringLiteral("R$ 3,25"));
}

TEST_F(JanelaEstoqueTest, CodeRangeAskedTypedAndChecked)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    loja->configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), true);
    {
        // Typed the wrong way round: the range is 101 to 102.
        ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().typeText(QStringLiteral("102")).clickButton(QStringLiteral("OK"));
        dialogos.expect().typeText(QStringLiteral("101")).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Informe o código inicial"));
        EXPECT_EQ(dialogos.shown().at(1).windowTitle, QStringLiteral("Informe o código final"));
        // A range is asked for with its count too; the closing message counts the range's labels only.
        EXPECT_EQ(dialogos.shown().at(2).text, L("Produtos de código 101 a 102: o estoque deles dá 10 etiquetas. "
                                                 "Deseja Continuar a Impressão?"));
        EXPECT_EQ(dialogos.shown().at(2).buttons, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
        EXPECT_EQ(dialogos.shown().at(3).text, L("Impressão do estoque concluída. Etiquetas enviadas: 10 de 10."));
        EXPECT_EQ(trabalhos().size(), 3u);
    }
    loja->gravador().clear();
    {
        // A final code typed wrong (1 to 1030 for 1 to 103): Enter on the question prints nothing.
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("1")).clickButton(QStringLiteral("OK"));
        dialogos.expect().typeText(QStringLiteral("1030")).clickButton(QStringLiteral("OK"));
        dialogos.expect().pressKey(Qt::Key_Return);
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(dialogos.shown().size(), 3);
        EXPECT_EQ(dialogos.shown().at(2).text, L("Produtos de código 1 a 1030: o estoque deles dá 17 etiquetas. "
                                                 "Deseja Continuar a Impressão?"));
        EXPECT_TRUE(trabalhos().empty());
    }
    loja->gravador().clear();
    {
        // A letter in a code: said at once, nothing printed, no second question.
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("10a")).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("'10a' não é um valor inteiro válido"));
    }
    for (const bool enter : {false, true}) {
        // No range: asked whether to go on, with the labels every product's stock gives (rice's two rows 4 each,
        // coffee 2, bread 1, and the rows no label takes); "Não", also Enter, stops.
        SCOPED_TRACE(enter);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        dialogos.expect().typeText(QStringLiteral("101")).clickButton(QStringLiteral("OK"));
        if (enter)
            dialogos.expect().pressKey(Qt::Key_Return);
        else
            dialogos.expect().clickButton(QStringLiteral("Não"));
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(2).text, L("Nenhum Intervalo Selecionado. O estoque de todos os produtos dá 17 "
                                                 "etiquetas. Deseja Continuar a Impressão?"));
        EXPECT_EQ(dialogos.shown().at(2).windowTitle, QStringLiteral("Confirmar"));
        EXPECT_EQ(dialogos.shown().at(2).buttons, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
    }
    EXPECT_TRUE(trabalhos().empty());
    {
        // A range with no product.
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("500")).clickButton(QStringLiteral("OK"));
        dialogos.expect().typeText(QStringLiteral("600")).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(2).text, L("Não existem produtos para serem impressos."));
    }
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_FALSE(janela().ZQuery1->filtered());
}

// Escape, "Cancelar" or the close box on either code's box ends the run there: no further box, no question,
// nothing printed.
TEST_F(JanelaEstoqueTest, ACancelledCodeBoxEndsTheRun)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    loja->configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), true);
    const struct {
        const char* como;
        bool noFinal; // the initial code typed, the final box cancelled
        std::function<void(ModalAnswer&)> cancelar;
    } casos[] = {
        {"Escape no inicial", false, [](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
        {"Cancelar no inicial", false, [](ModalAnswer& a) { a.clickButton(QStringLiteral("Cancelar")); }},
        {"fechar o inicial", false, [](ModalAnswer& a) { a.close(); }},
        {"Escape no final", true, [](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        ModalAnswerer dialogos;
        if (caso.noFinal)
            dialogos.expect().typeText(QStringLiteral("101")).clickButton(QStringLiteral("OK"));
        caso.cancelar(dialogos.expect().expectName(QStringLiteral("InputBox")));
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().size(), caso.noFinal ? 2 : 1);
        EXPECT_EQ(dialogos.shown().last().windowTitle,
                  caso.noFinal ? QStringLiteral("Informe o código final") : QStringLiteral("Informe o código inicial"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(trabalhos().empty());
}

// With no range asked for, one click would print every product's stock: it asks first with the count, and
// "Não" (also Enter), Escape or the close box print nothing. Confirmed, each job is titled by its model and its
// product.
TEST_F(JanelaEstoqueTest, TheWholeShopPrintsOnlyOnceConfirmedWithTitledJobs)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    const struct {
        const char* como;
        std::function<void(ModalAnswer&)> responder;
    } recusas[] = {
        {"Enter", [](ModalAnswer& a) { a.pressKey(Qt::Key_Return); }},
        {"Não", [](ModalAnswer& a) { a.clickButton(QString::fromUtf8("Não")); }},
        {"Escape", [](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
        {"fechar", [](ModalAnswer& a) { a.close(); }},
    };
    for (const auto& recusa : recusas) {
        SCOPED_TRACE(recusa.como);
        ModalAnswerer dialogos;
        recusa.responder(dialogos.expect());
        clicarEstoque();
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().at(0).text, L("Nenhum Intervalo Selecionado. O estoque de todos os produtos dá 17 "
                                                 "etiquetas. Deseja Continuar a Impressão?"));
        EXPECT_EQ(dialogos.shown().at(0).buttons, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(trabalhos().empty());

    imprimirTudo();
    QStringList titulos;
    for (const report::RecordedJob& j : trabalhos())
        titulos << j.title;
    const QString modelo = L("10cm Largura x 3cm Altura = 1 Etiqueta - ");
    EXPECT_EQ(titulos, QStringList({modelo + L("ARROZ TIPO 1 5KG"), modelo + L("ARROZ TIPO 1 5KG"),
                                    modelo + L("CAFE TORRADO 500G"), modelo + L("PAO FRANCES KG")}));

    // Three across, a row names the products on it.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("modelo"), L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0 WHERE codproduto NOT IN (101, 104)"));
    loja->conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 2 WHERE codproduto IN (101, 104)"));
    imprimirTudo();
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos()[0].title,
              L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6 - CAFE TORRADO 500G, SABONETE D'ERVA"));
    EXPECT_EQ(trabalhos()[1].title, L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6 - SABONETE D'ERVA"));
}

// A run shows its progress and stops before its next job when the user cancels it: by "Cancelar", the
// window's close box or Escape, or by closing the main window once confirmed, which closes after the closing
// message. The closing message counts the labels that went. The run that follows starts afresh and prints them
// all, the main window's close box answered "Não" on the way.
TEST_F(JanelaEstoqueTest, ARunShowsItsProgressAndStopsWhenCancelled)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    lojaGrande(1500);
    const struct {
        const char* como;
        std::function<void(ModalAnswer&)> cancelar;
    } casos[] = {
        {"Cancelar", [](ModalAnswer& a) { a.clickButton(QStringLiteral("Cancelar")); }},
        {"fechar", [](ModalAnswer& a) { a.close(); }},
        {"Escape", [](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); }},
        {"janela", [this](ModalAnswer& a) { a.run([this](QWidget*) { janela().close(); }); }},
    };
    // The window system hands no close box to a window that a modal one blocks: the run's window blocks none.
    // Closes that reach the main window are counted: those the run did not hold.
    struct Bloqueio : QObject {
        bool bloqueada = false;
        int fechada = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            bloqueada = bloqueada || e->type() == QEvent::WindowBlocked;
            fechada += e->type() == QEvent::Close ? 1 : 0;
            return false;
        }
    } bloqueio;
    const QString sair = L("A impressão do estoque está em andamento. Cancelar e sair?");
    janela().installEventFilter(&bloqueio);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        loja->gravador().clear();
        const bool janelaFechada = QString::fromUtf8(caso.como) == QStringLiteral("janela");
        QString progresso;
        size_t noCancelamento = 0;
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        ModalAnswer& resposta = dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).run([&](QWidget* d) {
            // The main window answers nothing typed while the run reads its list.
            const qint64 linha = janela().ZQuery1->recNo();
            QTest::keyClick(janela().DBGridC1, Qt::Key_Down);
            EXPECT_EQ(janela().ZQuery1->recNo(), linha);
            progresso = d->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
            noCancelamento = trabalhos().size();
        });
        caso.cancelar(resposta);
        if (janelaFechada)
            dialogos.expect().clickButton(QStringLiteral("Sim"));
        // The main window still open under the closing message.
        dialogos.expect().run([&](QWidget*) { EXPECT_EQ(bloqueio.fechada, 0); }).clickButton(QStringLiteral("OK"));
        clicarEstoque();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Nothing went after it; what went is what the window and the closing message say.
        EXPECT_EQ(trabalhos().size(), noCancelamento);
        EXPECT_LT(noCancelamento, 1500u);
        EXPECT_FALSE(std::exchange(bloqueio.bloqueada, false));
        const auto milhares = [](size_t n) { return rtl::formatFloat(QStringLiteral("#,##0"), double(n)); };
        const QString enviados = milhares(2 * noCancelamento);
        EXPECT_EQ(progresso, QStringLiteral("Produtos enviados: %1 de 1.500\nEtiquetas enviadas: %2 de 3.000")
                                 .arg(milhares(noCancelamento), enviados));
        if (janelaFechada) {
            EXPECT_EQ(dialogos.shown().at(2).text, sair);
            EXPECT_EQ(dialogos.shown().at(2).buttons, QStringList({QStringLiteral("Sim"), QStringLiteral("Não")}));
        }
        EXPECT_EQ(dialogos.shown().last().text,
                  L("Impressão do estoque cancelada. Etiquetas enviadas: %1 de 3.000.").arg(enviados));
        EXPECT_EQ(std::exchange(bloqueio.fechada, 0), janelaFechada ? 1 : 0);
    }

    loja->gravador().clear();
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().expectName(QStringLiteral("ProgressoEstoque")).run([&](QWidget*) {
        janela().close();
        // Answered "Não" (the next answer): the run goes on under its window.
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
    });
    dialogos.expect().clickButton(QString::fromUtf8("Não"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    clicarEstoque();
    ASSERT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(2).text.toStdString(), sair.toStdString());
    EXPECT_EQ(dialogos.shown().last().text.toStdString(),
              "Impressão do estoque concluída. Etiquetas enviadas: 3.000 de 3.000.");
    EXPECT_EQ(trabalhos().size(), 1500u);
    EXPECT_EQ(bloqueio.fechada, 0);
}

TEST_F(JanelaEstoqueTest, OtherModelsAndThreeAcrossPreviewAreRefused)
{
    struct Caso {
        QString modelo, tipo;
        const char* resposta;
    };
    const Caso casos[] = {
        {Modelo::Etiqueta65x1(), ImpressaoDireta, "Não"},
        {L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 30"), VisualizarImpressao, "Não"},
        {Modelo::Etiqueta65x1(), ImpressaoDireta, "Sim"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo.toStdString());
        loja->configurar(QStringLiteral("modelo"), c.modelo);
        loja->configurar(QStringLiteral("tipoimpressao"), c.tipo);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L(c.resposta));
        if (QString::fromUtf8(c.resposta) == QStringLiteral("Não"))
            dialogos.expect().clickButton(QStringLiteral("OK"));
        else {
            dialogos.expect().expectName(QStringLiteral("FConfiguracao")).close();
            dialogos.expect().clickButton(QStringLiteral("OK")); // closed as "Cancelar": "Cancelado com Sucesso"
        }
        janela().BitBtnImprimirEstoqueClick();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Impressora não configurada para o modelo ") + c.modelo +
                                                   QChar(13) + QStringLiteral("Deseja configurar agora?"));
        if (QString::fromUtf8(c.resposta) == QStringLiteral("Não")) {
            EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Impressão cancelada!"));
        }
    }
    EXPECT_TRUE(trabalhos().empty());
}

// The product table held by another operation on the server: the run waits a few seconds at most, says why and
// prints nothing.
TEST_F(JanelaEstoqueTest, ATableInUseIsToldAndNothingPrints)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    QStringList mensagens;
    const vcl::ExceptionHook anterior = vcl::setExceptionHook([&](const QString& m) { mensagens << m; });
    {
        db::Connection outra(bancoteste::configuracoes(loja->banco()));
        outra.open();
        db::Transaction t(outra);
        outra.execute(QStringLiteral("LOCK TABLE produto IN ACCESS EXCLUSIVE MODE"));
        ModalAnswerer nenhum;
        clicarEstoque();
    }
    vcl::setExceptionHook(anterior);
    EXPECT_EQ(mensagens, QStringList{TabelaProdutosEmUso()});
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(JanelaEstoqueTest, NothingStartsWhileAnotherJobRuns)
{
    loja->configurar(QStringLiteral("modelo"), gondola);
    TrabalhoImpressao outro;
    ModalAnswerer nenhum;
    janela().BitBtnImprimirEstoqueClick();
    EXPECT_TRUE(trabalhos().empty());
}

} // namespace
