// The print road on the real main window over a small shop: the print buttons and the scan fill the print
// context and reach the dispatcher, the standard print step asks for copies and prints them on the configured
// printer, copies that come out alike as one job (or previews), and the 6,5 x 1 cm label carries the product's
// texts and barcode.
#include "dispatch/BotoesImpressao.h"
#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "dispatch/PassoImpressao.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QLineEdit>
#include <QTest>
#include <climits>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// A name the settings form offers but no block answers to: the dispatcher runs and prints nothing.
const QString modeloSemBloco = QStringLiteral("5cm Largura x 7cm Altura = 1 Etiqueta");

class ImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("dispatch_impressao"));
        loja->configurar(QStringLiteral("modelo"), Modelo::Etiqueta65x1());
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Caixa"));
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), modeloSemBloco);
        loja->configurar(QStringLiteral("tipoimpressaooferta"), VisualizarImpressao);
        loja->configurar(QStringLiteral("selecaoimpressoraoferta"), QStringLiteral("Termica-Ofertas"));
        // The settings form, when a print button shows it, lists these printers (none missing, no warning).
        auto* form = new TFConfiguracao(&loja->janela());
        form->setListaImpressoras([] {
            return QStringList{QStringLiteral("Termica-Caixa"), QStringLiteral("Termica-Ofertas")};
        });
        vcl::bindFormVariable(FConfiguracao, form);
    }
    void TearDown() override
    {
        vcl::freeForm(FConfiguracao);
        loja.reset();
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }

    std::unique_ptr<Loja> loja;
};

} // namespace

TEST_F(ImpressaoTest, PrintButtonsFillTheContextFromTheSettingsAndReachTheDispatcher)
{
    struct Caso {
        BotaoImpressao botao;
        bool unica;
        bool configurarAntes;
        QString modelo, tipo, impressora;
        int quantidade; // what the button leaves (the previous job left 7)
    };
    const Caso casos[] = {
        {BotaoImpressao::Imprimir, false, false, modeloSemBloco, ImpressaoDireta, "Termica-Caixa", 0},
        {BotaoImpressao::Imprimir, true, false, modeloSemBloco, ImpressaoDireta, "Termica-Caixa", 1},
        {BotaoImpressao::Imprimir, false, true, modeloSemBloco, ImpressaoDireta, "Termica-Caixa", 0},
        {BotaoImpressao::Ofertas, false, false, modeloSemBloco, VisualizarImpressao, "Termica-Ofertas", 7},
        {BotaoImpressao::Ofertas, true, true, modeloSemBloco, VisualizarImpressao, "Termica-Ofertas", 1},
        {BotaoImpressao::BlackFriday, false, false, Modelo::BlackFriday(), VisualizarImpressao, "Termica-Ofertas", 7},
        // With the settings shown first, Black Friday prints with the offer model.
        {BotaoImpressao::BlackFriday, false, true, modeloSemBloco, VisualizarImpressao, "Termica-Ofertas", 7},
    };
    loja->configurar(QStringLiteral("modelo"), modeloSemBloco);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(testing::Message() << int(caso.botao) << " unica=" << caso.unica
                                        << " configurar=" << caso.configurarAntes);
        loja->configurar(QStringLiteral("impressaounica"), caso.unica);
        loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), caso.configurarAntes);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        ContextoImpressao.QuantidadeImpressao = 7;
        ContextoImpressao.TamanhoCodigoBarras = -1;
        janela().campopesquisa = QStringLiteral("descricao");

        ModalAnswerer dialogos;
        if (caso.configurarAntes) {
            // Closed as "Cancelar": its message, and the job goes on with the saved settings.
            dialogos.expect().expectName(QStringLiteral("FConfiguracao")).close();
            dialogos.expect().clickButton(QStringLiteral("OK"));
        }
        // The Black Friday model asks which poster to print; "Não" to each prints nothing.
        const bool perguntas = caso.modelo == Modelo::BlackFriday();
        if (perguntas) {
            dialogos.expect().clickButton(QStringLiteral("Não"));
            dialogos.expect().clickButton(QStringLiteral("Não"));
        }
        switch (caso.botao) {
        case BotaoImpressao::Imprimir:
            janela().BitBtn2Click();
            break;
        case BotaoImpressao::Ofertas:
            janela().BitBtn4Click();
            break;
        case BotaoImpressao::BlackFriday:
            janela().BitBtn7Click();
            break;
        }
        EXPECT_TRUE(dialogos.done());
        if (perguntas) {
            ASSERT_EQ(dialogos.shown().size(), 2);
            EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Deseja Imprimir Etiqueta Black Friday?"));
            EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Deseja Imprimir Etiqueta de Campo Livre?"));
        }

        EXPECT_EQ(ContextoImpressao.ModeloImpressao, caso.modelo);
        EXPECT_EQ(ContextoImpressao.TipoImpressaoAtual, caso.tipo);
        EXPECT_EQ(ContextoImpressao.ImpressoraImpressao, caso.impressora);
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, caso.quantidade);
        EXPECT_EQ(ContextoImpressao.QtdDigitos, 13);
        EXPECT_EQ(ContextoImpressao.TamanhoCodigoBarras, 13); // set by the dispatcher
        EXPECT_TRUE(trabalhos().empty());
    }
    // The search kind was saved once, the first time it differed.
    EXPECT_EQ(loja->conexao().selectValue(QStringLiteral("SELECT ultimapesquisa FROM imprimeetiqueta")).toString(),
              QStringLiteral("descricao"));
}

TEST_F(ImpressaoTest, ProductWithoutBarcodeGivesLengthZero)
{
    loja->configurar(QStringLiteral("modelo"), modeloSemBloco);
    ASSERT_TRUE(loja->irPara(lojateste::CodSemBarras));
    janela().BitBtn2Click();
    EXPECT_EQ(ContextoImpressao.QtdDigitos, 0);
    EXPECT_EQ(ContextoImpressao.TamanhoCodigoBarras, 0);
}

TEST_F(ImpressaoTest, VanishedProductSaysSoAndPrintsNothing)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    loja->conexao().execute(QStringLiteral("DELETE FROM codigobarra WHERE codproduto = 102"));
    loja->conexao().execute(QStringLiteral("DELETE FROM produto WHERE codproduto = 102"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        janela().BitBtn2Click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Código Não Encontrado!"));
        EXPECT_TRUE(trabalhos().empty());
    }

    // The dispatcher itself finds the row gone when it reads it again.
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    loja->conexao().execute(
        QStringLiteral("UPDATE codigobarra SET codigobarra = '7890000000024' WHERE codproduto = 101"));
    ContextoImpressao.ModeloImpressao = Modelo::Etiqueta65x1();
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ModalAnswerer outra;
    outra.expect().clickButton(QStringLiteral("OK"));
    EXPECT_FALSE(janela().Imprimir(13));
    ASSERT_EQ(outra.shown().size(), 1);
    EXPECT_EQ(outra.shown().at(0).text, QStringLiteral("Código Não Encontrado!"));
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(ImpressaoTest, FirstModelPrintsTheCopiesAsOneJobOnTheConfiguredPrinter)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    janela().Edit4->setText(QStringLiteral("CAFE"));
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FQtdEtiqueta"))
        .typeText(QStringLiteral("100"))
        .clickButton(QStringLiteral("OK"));
    janela().BitBtn2Click();
    ASSERT_TRUE(dialogos.done());

    // Nothing on the label changes from one copy to the next: one job of 100, not 100 jobs.
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().copies, 100);
    // The layout's own count is left as it was, for the next job and the preview.
    EXPECT_EQ(report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1")).printOptions().copies, 1);
    for (const report::RecordedJob& job : trabalhos()) {
        EXPECT_EQ(job.kind, report::JobKind::Print);
        EXPECT_EQ(job.layoutName, QStringLiteral("frx65x1"));
        EXPECT_EQ(job.printerName, QStringLiteral("Termica-Caixa"));
        EXPECT_FALSE(job.showDialog);
        ASSERT_EQ(job.pages.size(), 1u);
        const report::RecordedPage& page = job.pages.front();
        EXPECT_EQ(page.sizeMm, QSizeF(65, 10));
        ASSERT_TRUE(page.find(QStringLiteral("MemoDescricao")));
        EXPECT_EQ(page.find(QStringLiteral("MemoDescricao"))->text, QStringLiteral("CAFE TORRADO 500G"));
        EXPECT_EQ(page.find(QStringLiteral("MemoCodigo"))->text, QStringLiteral("Cód.: 101"));
        EXPECT_EQ(page.find(QStringLiteral("MemoPreco"))->text, QStringLiteral("R$ 15,49"));
        EXPECT_EQ(page.find(QStringLiteral("BarCode1"))->barcodeData, lojateste::BarrasCafe);
        EXPECT_TRUE(page.find(QStringLiteral("BarCode1"))->barcodeError.isEmpty());
    }
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
    EXPECT_TRUE(janela().Edit4->text().isEmpty()); // cleared after the job, ready for the next scan
}

TEST_F(ImpressaoTest, DefaultModelPrintsTheShelfLabelForTheBarcodeLength)
{
    // What a new shop prints first: the shelf label, its layout picked by the barcode's length.
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("impressaounica"), true);
    loja->configurar(QStringLiteral("etiquetacomfundopreto"), false);
    const struct {
        int produto;
        QString codigobarra, layout;
    } casos[] = {
        {lojateste::CodCafe, lojateste::BarrasCafe, QStringLiteral("frxREAN13Gondola")},
        {lojateste::CodArroz, QStringLiteral("96385074"), QStringLiteral("frxREAN8Gondola")},
        {lojateste::CodSemBarras, QString(), QStringLiteral("frxRSemCBGondola2")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.layout.toStdString());
        loja->gravador().clear();
        ASSERT_TRUE(loja->irPara(caso.produto, caso.codigobarra));
        ModalAnswerer nenhum;
        janela().BitBtn2Click();
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedJob& job = trabalhos().front();
        EXPECT_EQ(job.layoutName, caso.layout);
        EXPECT_EQ(job.printerName, QStringLiteral("Termica-Caixa"));
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_EQ(job.pages.front().sizeMm.width(), 100);
    }
}

TEST_F(ImpressaoTest, FirstModelPreviewsOnceWithoutAskingForCopies)
{
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    ModalAnswerer nenhum;
    janela().BitBtn2Click();
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().kind, report::JobKind::Preview);
    EXPECT_TRUE(trabalhos().front().showDialog);
    EXPECT_EQ(trabalhos().front().pages.front().find(QStringLiteral("MemoDescricao"))->text,
              QStringLiteral("CAFE TORRADO 500G"));
}

TEST_F(ImpressaoTest, CopiesBelowOneOrCancelledPrintNothingAndKeepTheSearch)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    janela().Edit4->setText(QStringLiteral("CAFE"));
    {
        // 0 is refused; the dialog closed by its window (as "Cancelar") then prints nothing.
        ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("0")).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Informe uma quantidade de 1 a 9.999."
        dialogos.expect().close();
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        janela().BitBtn2Click();
        EXPECT_TRUE(dialogos.done());
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Cancelar"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        janela().BitBtn2Click();
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_EQ(janela().Edit4->text(), QStringLiteral("CAFE"));

    // A count from elsewhere below 1 never loops.
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    for (int n : {0, -1, INT_MIN}) {
        ContextoImpressao.QuantidadeImpressao = n;
        OpcoesPassoImpressao semPerguntar;
        semPerguntar.perguntarCopias = false;
        EXPECT_EQ(PassoImpressaoPadrao(janela(),
                                       report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1")),
                                       semPerguntar),
                  0);
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
    }
    EXPECT_TRUE(trabalhos().empty());
}

// A block that changes the label per copy: the same labels as copy by copy, in order, copies that still come
// out alike sharing a job; the count left goes down job by job. The layout's own count multiplies each job, as
// it did each copy.
TEST_F(ImpressaoTest, PerCopyChangesGroupOnlyAlikeCopies)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    report::Layout& R = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxEtiqueta3x2Acougue"));
    const struct {
        QStringList datas; // what the block sets before each copy
        int copiasDoLayout;
        QStringList trabalhos; // date x copies of each job
    } casos[] = {
        {{"01/03/2025", "02/03/2025", "03/03/2025"}, 1, {"01/03/2025x1", "02/03/2025x1", "03/03/2025x1"}},
        {{"01/03/2025", "01/03/2025", "02/03/2025", "01/03/2025"}, 1, {"01/03/2025x2", "02/03/2025x1", "01/03/2025x1"}},
        {{"01/03/2025", "01/03/2025", "01/03/2025"}, 1, {"01/03/2025x3"}},
        {{"01/03/2025", "01/03/2025", "02/03/2025"}, 2, {"01/03/2025x4", "02/03/2025x2"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.trabalhos.join(u' ').toStdString());
        loja->gravador().clear();
        R.printOptions().copies = caso.copiasDoLayout;
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = QStringLiteral("Termica-Caixa");
        ContextoImpressao.QuantidadeImpressao = int(caso.datas.size());
        OpcoesPassoImpressao opcoes;
        opcoes.perguntarCopias = false;
        QList<int> restantes; // the count left as each copy is prepared
        opcoes.antesDeCadaCopia = [&](int copia) {
            restantes << ContextoImpressao.QuantidadeImpressao;
            R.setVariable(QStringLiteral("datavalidade1"), caso.datas.at(copia - 1));
        };
        EXPECT_EQ(PassoImpressaoPadrao(janela(), R, opcoes), caso.datas.size());
        QStringList impressos;
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.printerName, QStringLiteral("Termica-Caixa"));
            impressos << job.pages.front().find(QStringLiteral("MemoEmbalagem1"))->text.mid(13) + u'x' +
                             QString::number(job.copies);
        }
        EXPECT_EQ(impressos, caso.trabalhos);
        EXPECT_EQ(restantes.first(), caso.datas.size());
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
        // The count set on the layout lasted for that job only.
        EXPECT_EQ(R.printOptions().copies, 1);
    }

    // A copy that fails: the copies before it print, then the error goes on; the count keeps what was not sent.
    loja->gravador().clear();
    ContextoImpressao.QuantidadeImpressao = 5;
    OpcoesPassoImpressao falha;
    falha.perguntarCopias = false;
    falha.antesDeCadaCopia = [&](int copia) {
        if (copia == 3)
            throw std::runtime_error("falhou");
        R.setVariable(QStringLiteral("datavalidade1"), QStringLiteral("01/03/2025"));
    };
    EXPECT_THROW(PassoImpressaoPadrao(janela(), R, falha), std::runtime_error);
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().copies, 2);
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 3);
}

// Direct printing that keeps the print dialog opens it once, offering all the copies.
TEST_F(ImpressaoTest, DirectPrintingWithTheDialogAsksOnceForAllTheCopies)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    report::Layout& R = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1"));
    R.printOptions().showDialog = true;
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = QStringLiteral("Termica-Caixa");
    ContextoImpressao.QuantidadeImpressao = 4;
    OpcoesPassoImpressao opcoes;
    opcoes.perguntarCopias = false;
    opcoes.desligarDialogoNaImpressao = false;
    EXPECT_EQ(PassoImpressaoPadrao(janela(), R, opcoes), 4);
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_TRUE(trabalhos().front().showDialog);
    EXPECT_EQ(trabalhos().front().copies, 4);
}

TEST(BlocosModelos, EveryCataloguePositionHasAtMostOneBlock)
{
    // Block groups come from many source files; a position claimed twice would hide one of its blocks.
    EXPECT_EQ(PosicoesComMaisDeUmBloco(), QList<int>{});
}

TEST(LimitarCopias, BelowOneIsNothingAndHugeIsCut)
{
    const std::pair<int, int> casos[] = {{INT_MIN, 0}, {-3, 0},       {0, 0},         {1, 1},
                                         {9999, 9999}, {10000, 9999}, {INT_MAX, 9999}};
    for (const auto& [pedido, esperado] : casos)
        EXPECT_EQ(LimitarCopias(pedido), esperado) << pedido;
}

TEST_F(ImpressaoTest, SinglePrintingPrintsOnceWithoutDialogAndUnknownModelsNothing)
{
    loja->configurar(QStringLiteral("impressaounica"), true);
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    {
        ModalAnswerer nenhum;
        janela().BitBtn2Click();
    }
    EXPECT_EQ(trabalhos().size(), 1u);

    // One blank less before "Altura" is not the model: nothing printed, nothing said.
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("6,5cm Largura x 1cm Altura = 1 Etiqueta"));
    ModalAnswerer nenhum;
    janela().BitBtn2Click();
    EXPECT_EQ(trabalhos().size(), 1u);
}

TEST_F(ImpressaoTest, ADispatchWhileAnotherJobRunsStartsNothing)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    ContextoImpressao.ModeloImpressao = Modelo::Etiqueta65x1();
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    {
        TrabalhoImpressao outro;
        ModalAnswerer nenhum;
        EXPECT_FALSE(janela().Imprimir(13));
    }
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_TRUE(janela().Imprimir(13));
    EXPECT_EQ(trabalhos().size(), 1u);
}

TEST_F(ImpressaoTest, ScanPrintsOnceInDirectMode)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    janela().Edit3->setText(lojateste::BarrasCafe);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FQtdEtiqueta"))
        .typeText(QStringLiteral("2"))
        .clickButton(QStringLiteral("OK"));
    janela().Edit3Exit();
    ASSERT_TRUE(dialogos.done());

    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().copies, 2);
    EXPECT_EQ(trabalhos().front().pages.front().find(QStringLiteral("BarCode1"))->barcodeData, lojateste::BarrasCafe);
    EXPECT_EQ(ContextoImpressao.TamanhoCodigoBarras, 13);
    // The edit is empty after the job, so leaving it again prints nothing more.
    EXPECT_TRUE(janela().Edit3->text().isEmpty());
    janela().Edit3Exit();
    EXPECT_EQ(trabalhos().size(), 1u);
}

TEST_F(ImpressaoTest, ScanOutsideDirectModeOrByAlternativeCodeOnlyFindsTheProduct)
{
    struct Caso {
        bool alternativo;
        QString tipo;
        QString lido;
        int produto;      // where the list ends up
        QString mensagem; // what an unknown code says
    };
    const Caso casos[] = {
        {false, VisualizarImpressao, QStringLiteral("7890000000017"), lojateste::CodAlternativo, {}},
        {true, ImpressaoDireta, QStringLiteral("ALT-104"), lojateste::CodAlternativo, {}},
        // Unknown: the row stays, and the user is told.
        {false, ImpressaoDireta, QStringLiteral("0000000000000"), lojateste::CodCafe,
         QStringLiteral("Código de barras 0000000000000 não cadastrado. Confira o código ou cadastre o produto.")},
        {true, VisualizarImpressao, QStringLiteral("ALT-999"), lojateste::CodCafe,
         QStringLiteral("Cód. Alternativo A ALT-999 não encontrado na lista de produtos")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.lido.toStdString());
        loja->configurar(QStringLiteral("utilizarpesquisacodalternativoa"), caso.alternativo);
        loja->configurar(QStringLiteral("tipoimpressao"), caso.tipo);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        janela().Edit3->setText(caso.lido);
        ModalAnswerer dialogos;
        if (!caso.mensagem.isEmpty())
            dialogos.expect().clickButton(QStringLiteral("OK"));
        janela().Edit3Exit();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.last().text, caso.mensagem);
        EXPECT_TRUE(trabalhos().empty());
        EXPECT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), caso.produto);
        EXPECT_EQ(bool(janela().CodigoSemProduto()), !caso.mensagem.isEmpty());
    }
}

// A code typed in "Código" that no product has leaves the list on the nearest code before it ("1049" stays on
// 104): every button that prints (or makes a code for) the current row says so and does nothing. So does a
// code the row only begins with ("10" on 101): the row prints once its whole code is typed.
TEST_F(ImpressaoTest, ACodeNotFoundPrintsNoOtherProduct)
{
    const struct {
        const char* botao;
        void (TFImprimeEtiqueta::*clique)();
    } botoes[] = {
        {"Imprimir", &TFImprimeEtiqueta::BitBtn2Click},
        {"Ofertas", &TFImprimeEtiqueta::BitBtn4Click},
        {"Black Friday", &TFImprimeEtiqueta::BitBtn7Click},
        {"Imp. 02", &TFImprimeEtiqueta::BitBtn12Click},
        {"Etiqueta Reduzida", &TFImprimeEtiqueta::EtiquetaReduzida1Click},
        {"Avulsa", &TFImprimeEtiqueta::BitBtn3Click},
        {"Gerar Código", &TFImprimeEtiqueta::Btn_GerarCodClick}, // makes the code of the highlighted product
    };
    const struct {
        const char* digitado;
        int linha; // where the search leaves the list
    } digitados[] = {{"1049", lojateste::CodAlternativo}, {"10", lojateste::CodCafe}};
    for (const auto& d : digitados) {
        for (const auto& b : botoes) {
            SCOPED_TRACE(testing::Message() << b.botao << " " << d.digitado);
            ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
            janela().Edit2->clear();
            QTest::keyClicks(janela().Edit2, QLatin1String(d.digitado));
            ASSERT_EQ(janela().ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger(), d.linha);
            ModalAnswerer dialogos(5000);
            dialogos.expect().clickButton(QStringLiteral("OK"));
            (janela().*b.clique)();
            ASSERT_TRUE(dialogos.done());
            ASSERT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Código Não Encontrado!"));
            EXPECT_TRUE(trabalhos().empty());
        }
    }

    QTest::keyClicks(janela().Edit2, QStringLiteral("1"));
    ModalAnswerer copias;
    copias.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(
        QStringLiteral("OK"));
    janela().BitBtn2Click();
    ASSERT_TRUE(copias.done());
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().pages.front().find(QStringLiteral("MemoCodigo"))->text, QStringLiteral("Cód.: 101"));
}
