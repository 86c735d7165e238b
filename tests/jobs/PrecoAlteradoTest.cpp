// "Produtos Com Preços Alterados" on the test shop: what it lists, marks in the grid and for every listed
// product, the print run by barcode length with the changes flagged only for labels that printed, and the
// price size rule of its layouts.
#include "controls/TDBGridC.h"
#include "jobs/TFProdutosPrecoAlteradoEtiqueta.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Must match the configured gondola model exactly, double blank included. Job titles are compared
// with its simplified() form.
const QString modeloGondola = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");

// Each test gets its own Loja database. It adds products 105 and 106, a barcode for 106 and the
// price changes, selects the gondola model and direct printing to a named printer, and shows the
// window active before the test body runs.
class PrecoAlteradoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_preco_alterado"));
        db::Connection& c = loja->conexao();
        c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida, promocao) VALUES "
                                 "(105, 'PRODUTO EM PROMOCAO', 5.00, 'UN', true), "
                                 "(106, 'GELADEIRA DUPLEX', 1000.01, 'UN', false)"));
        // Only 106's barcode is added here. The other barcodes in the list come from the shared
        // test shop.
        c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (106, '123456789')"));
        // 101: two unprinted changes; 102: two barcodes; 103: no barcode; 104: only a printed change; 105: in
        // promotion; 106: a barcode of a length without a layout of its own.
        c.execute(QStringLiteral("INSERT INTO alteracaodepreco (codproduto, impresso) VALUES "
                                 "(101, false), (101, false), (102, false), (103, false), (104, true), (105, false), "
                                 "(106, false)"));
        // The model picks the layout family, tipoimpressao picks direct print or preview, and the
        // printer name shows up in the confirmation text and in every job.
        loja->configurar(QStringLiteral("modelo"), modeloGondola);
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Gondola-Loja"));
        janela = new TFProdutosPrecoAlteradoEtiqueta(&loja->janela());
        // Binds the global form variable to this window. TearDown frees the window through that
        // same variable.
        vcl::bindFormVariable(FProdutosPrecoAlteradoEtiqueta, janela);
        janela->show();
        QApplication::setActiveWindow(janela);
        // QTest clicks and key presses below need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    void TearDown() override
    {
        // The form is freed while the shop whose window is its parent still exists.
        vcl::freeForm(FProdutosPrecoAlteradoEtiqueta);
        loja.reset();
    }

    db::Query& lista() { return *janela->QListaProdutos; }
    // Lists the rows in their current order as "codproduto/barcode", read from columns 0 and 2. A
    // row without a barcode reads like "103/".
    std::string linhas()
    {
        QStringList out;
        for (int i = 0; i < lista().recordCount(); ++i)
            out << QStringLiteral("%1/%2").arg(lista().valueAt(i, 0).toLongLong()).arg(lista().valueAt(i, 2).toString());
        return out.join(u' ').toStdString();
    }
    // Clicks the marker cell of a row, as the user does.
    void marcar(qint64 codproduto, const QString& barras)
    {
        // Finds the row by product and barcode. An empty barcode is searched as a null value,
        // which is how product 103's row holds it.
        ASSERT_TRUE(lista().locate(QStringLiteral("codproduto;codigobarra"),
                                   {codproduto, barras.isEmpty() ? QVariant() : QVariant(barras)}));
        db::DatasetModel* m = janela->DBGridC1->Modelo();
        // The click goes to the centre of the marker cell in the viewport, so the grid's own click
        // handling toggles the mark.
        const QModelIndex i = m->index(lista().currentRow(), m->columnOf(QStringLiteral("marcadoretiqueta")));
        janela->DBGridC1->setCurrentIndex(i);
        QTest::mouseClick(janela->DBGridC1->viewport(), Qt::LeftButton, {}, janela->DBGridC1->visualRect(i).center());
    }
    // Unprinted changes per product: "101:2 103:1".
    std::string pendentes()
    {
        // Reads the database directly, not the window's query, so it shows what was stored.
        QSqlQuery q(loja->banco().open());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT codproduto, count(*) FROM alteracaodepreco WHERE NOT impresso "
                                          "GROUP BY codproduto ORDER BY codproduto")));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong());
        return out.join(u' ').toStdString();
    }
    // The jobs the shop's recorder received, in the order they were delivered.
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }

    std::unique_ptr<Loja> loja;
    TFProdutosPrecoAlteradoEtiqueta* janela = nullptr;
};

} // namespace

// 104 is missing because its only change was printed, and 105 because it is in promotion. 102
// appears once per barcode.
TEST_F(PrecoAlteradoTest, ListsEachProductWithUnprintedChangesOncePerBarcode)
{
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Produtos Com Preços Alterados"));
    EXPECT_EQ(linhas(), "101/7891234567895 102/7896543210982 102/96385074 103/ 106/123456789");
    QStringList titulos;
    for (const db::Field& f : lista().visibleFields())
        titulos << f.displayLabel();
    EXPECT_EQ(titulos, (QStringList{"Marcador", "Código", "Cód. de Barras", "Descrição", "Preço"}));
    // Ordering and the searches move to the first match.
    janela->RadioGroup1->button(2)->click();
    EXPECT_EQ(lista().valueAt(0, 0).toLongLong(), 102); // ARROZ first
    janela->Edit4->setText(QStringLiteral("pao"));
    EXPECT_EQ(lista().fieldByName(QStringLiteral("codproduto")).asInteger(), 103);
    janela->Edit3->setText(QStringLiteral("9638"));
    EXPECT_EQ(lista().fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("96385074"));
    // The x is dropped as it is typed, so the field reads 106 and the search lands on that
    // product.
    QTest::keyClicks(janela->Edit2, QStringLiteral("1x06"));
    EXPECT_EQ(janela->Edit2->text(), QStringLiteral("106")); // digits only
    EXPECT_EQ(lista().fieldByName(QStringLiteral("codproduto")).asInteger(), 106);
}

TEST_F(PrecoAlteradoTest, DirectPrintByBarcodeLengthFlagsThePrintedProducts)
{
    marcar(101, lojateste::BarrasCafe);
    marcar(102, QStringLiteral("96385074"));
    marcar(102, QStringLiteral("7896543210982"));
    marcar(106, QStringLiteral("123456789"));
    marcar(101, lojateste::BarrasCafe); // toggled back: not printed
    // A third click marks 101 again, so it is printed.
    marcar(101, lojateste::BarrasCafe);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        janela->BitBtn1Click();
        ASSERT_TRUE(dialogos.done());
        // Four labels from three products, because 102 has two marked barcodes.
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Serão enviadas 4 etiquetas de 3 produtos para Gondola-Loja:\n"
                                 "101 - CAFE TORRADO 500G\n102 - ARROZ TIPO 1 5KG\n106 - GELADEIRA DUPLEX\n\n"
                                 "Deseja Continuar a Impressão?"));
    }
    // One job per marked row, in list order. The layout follows the barcode: 13 digits use EAN13,
    // 8 digits use EAN8, and 106's 9-digit barcode prints on the no-barcode layout.
    const struct {
        const char* layout;
        const char* barras;
        const char* preco;
        const char* produto; // the job's name: the model and this product
    } esperado[] = {{"frxREAN13Gondola", "7891234567895", "R$ 15,49", "CAFE TORRADO 500G"},
                    {"frxREAN13Gondola", "7896543210982", "R$ 21,90", "ARROZ TIPO 1 5KG"},
                    {"frxREAN8Gondola", "96385074", "R$ 21,90", "ARROZ TIPO 1 5KG"},
                    {"frxRSemCBGondola", nullptr, "R$ 1.000,01", "GELADEIRA DUPLEX"}};
    ASSERT_EQ(trabalhos().size(), std::size(esperado));
    for (size_t i = 0; i < std::size(esperado); ++i) {
        const report::RecordedJob& j = trabalhos()[i];
        EXPECT_EQ(j.layoutName, QLatin1String(esperado[i].layout)) << i;
        EXPECT_EQ(j.title, modeloGondola.simplified() + QStringLiteral(" - ") + QLatin1String(esperado[i].produto)) << i;
        EXPECT_EQ(j.kind, report::JobKind::Print);
        EXPECT_EQ(j.printerName, QStringLiteral("Gondola-Loja"));
        EXPECT_EQ(j.copies, 1);
        // Every page is 100 by 29 mm.
        EXPECT_EQ(j.pages.at(0).sizeMm, QSizeF(100, 29));
        EXPECT_EQ(j.pages.at(0).find(QStringLiteral("frxDBDataset1preco"))->text, QLatin1String(esperado[i].preco)) << i;
        // The last entry has no barcode to look for.
        if (esperado[i].barras) {
            bool achou = false;
            for (const report::RecordedObject& o : j.pages.at(0).objects)
                achou = achou || o.barcodeData == QLatin1String(esperado[i].barras);
            EXPECT_TRUE(achou) << i;
        }
    }
    // Both of 101's changes and the changes of 102 and 106 are flagged as printed. The reloaded
    // list keeps only 103, since 105 is never listed.
    EXPECT_EQ(pendentes(), "103:1 105:1");
    EXPECT_EQ(linhas(), "103/");
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
}

// Marks stored at an earlier showing (here by the database) print with the one ticked now, out of sight in a
// long list: the labels and products that would go are said first, and "Não" (or Enter) sends nothing.
TEST_F(PrecoAlteradoTest, MarksOutOfSightAreCountedBeforeAndNaoPrintsNothing)
{
    // Marks are set straight in the database and FormShow reloads them, so they count although no
    // one clicked them.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET marcadoretiqueta = true WHERE codproduto IN (102, 106)"));
    janela->FormShow();
    marcar(103, QString());
    // Both answers run in one body. Since nothing prints, the second pass sees the same marks and
    // the same dialog text.
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Não");
        ModalAnswerer dialogos;
        if (enter)
            dialogos.expect().pressKey(Qt::Key_Return);
        else
            dialogos.expect().clickButton(QStringLiteral("Não"));
        janela->BitBtn1Click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(
            QStringLiteral("Serão enviadas 4 etiquetas de 3 produtos para Gondola-Loja:\n102 - ARROZ TIPO 1 5KG\n"
                           "103 - PAO FRANCES KG\n106 - GELADEIRA DUPLEX\n")))
            << dialogos.shown().at(0).text.toStdString();
        // Enter ends the same way as "Não": no job is sent and no change is flagged.
        EXPECT_TRUE(trabalhos().empty());
        EXPECT_EQ(pendentes(), "101:2 102:1 103:1 105:1 106:1");
    }
}

TEST_F(PrecoAlteradoTest, PreviewFlagsOnlyWhatWasPrintedFromIt)
{
    // In preview mode, respostaVisualizacao tells the recorder, per job, whether the user printed
    // from the preview. Here that is only the job whose code field reads "Cod: 101".
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    loja->gravador().respostaVisualizacao = [](const report::RecordedJob& j) {
        return j.pages.at(0).find(QStringLiteral("frxDBDataset1codproduto"))->text == QLatin1String("Cod: 101");
    };
    marcar(101, lojateste::BarrasCafe);
    marcar(103, QString());
    janela->BitBtn1Click();
    // Both previews are shown with their dialog. 103, having no barcode, uses the no-barcode
    // layout.
    ASSERT_EQ(trabalhos().size(), 2u);
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.kind, report::JobKind::Preview);
        EXPECT_TRUE(j.showDialog);
    }
    EXPECT_EQ(trabalhos()[1].layoutName, QStringLiteral("frxRSemCBGondola"));
    // Only 101's changes are flagged. 103 stays pending because its preview was closed without
    // printing.
    EXPECT_EQ(pendentes(), "102:1 103:1 105:1 106:1");
}

namespace {
// A sink that accepts the first job and throws a report::Error on the second. vistos counts the
// deliveries.
class SinkQueFalhaPreco : public report::PrintSink {
public:
    void deliver(const report::PrintJob&) override
    {
        if (++vistos == 2)
            throw report::Error(QStringLiteral("Impressora \"Gondola-Loja\" não encontrada."));
    }
    int vistos = 0;
};
} // namespace

TEST_F(PrecoAlteradoTest, AFailingPrintStopsTheRunWithThatProductAndTheNextUnflagged)
{
    marcar(101, lojateste::BarrasCafe);
    marcar(103, QString());
    marcar(106, QStringLiteral("123456789"));
    SinkQueFalhaPreco falha;
    // Puts the failing sink in place of the recorder for the rest of this test.
    report::ScopedJobRecorder instalado(&falha);
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    // The second dialog is the error message, closed with OK.
    dialogos.expect().clickButton(QStringLiteral("OK"));
    janela->BitBtn1Click();
    EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Impressora \"Gondola-Loja\" não encontrada."));
    // Exactly two deliveries: the run stops at 103's job, so 106 is never sent. Only 101 is
    // flagged.
    EXPECT_EQ(falha.vistos, 2);
    EXPECT_EQ(pendentes(), "102:1 103:1 105:1 106:1");
}

TEST_F(PrecoAlteradoTest, MessagesForAWrongModelAndAnEmptyList)
{
    // A model other than the gondola one, so printing is refused once something is marked.
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27"));
    {
        // No mark: nothing to refuse.
        ModalAnswerer nenhum;
        janela->BitBtn1Click();
    }
    marcar(103, QString());
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        janela->BitBtn1Click();
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Utilize o Modelo 10cm Largura x 3cm  Altura = 1 Etiqueta Para Executar Essa Operação!"));
    }
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_EQ(pendentes(), "101:2 102:1 103:1 105:1 106:1");

    // Every change is flagged as printed, so the list reloaded by FormShow is empty.
    loja->conexao().execute(QStringLiteral("UPDATE alteracaodepreco SET impresso = true"));
    janela->FormShow();
    ModalAnswerer vazia;
    vazia.expect().clickButton(QStringLiteral("OK"));
    vazia.expect().clickButton(QStringLiteral("OK"));
    // On the empty list, printing gives one message and the select-all box another, and the box
    // ends up unchecked.
    janela->BitBtn1Click();
    janela->chkMarcador->click();
    EXPECT_EQ(vazia.shown().at(0).text, QStringLiteral("Não há produtos para serem impressos!"));
    EXPECT_EQ(vazia.shown().at(1).text, QStringLiteral("Não há produtos para imprimir!"));
    EXPECT_FALSE(janela->chkMarcador->isChecked());
}

TEST_F(PrecoAlteradoTest, SelectAllStoresTheMarksAndMarkAsPrintedFlagsEveryChange)
{
    // Select all stores marcadoretiqueta on the produto rows of every listed product (101, 102,
    // 103, 106), but not on 104 or 105.
    janela->chkMarcador->click();
    QSqlQuery q(loja->banco().open());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT string_agg(codproduto::text, ' ' ORDER BY codproduto) FROM produto "
                                      "WHERE marcadoretiqueta")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("101 102 103 106"));
    EXPECT_EQ(janela->chkMarcador->text(), QStringLiteral("Desmarcar Todas"));
    for (int i = 0; i < lista().recordCount(); ++i)
        EXPECT_TRUE(lista().valueAt(i, lista().fieldByName(QStringLiteral("marcadoretiqueta")).column()).toBool());
    janela->chkMarcador->click();
    EXPECT_EQ(janela->chkMarcador->text(), QStringLiteral("Marcar Todas"));
    // The second click clears every mark in the database.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM produto WHERE marcadoretiqueta")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);

    // "Marcar Como Impresso" on the current row: all of its product's changes, and it leaves the list.
    ASSERT_TRUE(lista().locate(QStringLiteral("codproduto"), 101));
    janela->MarcarComoImpresso1->trigger();
    EXPECT_EQ(pendentes(), "102:1 103:1 105:1 106:1");
    // 101 leaves the list, and flagging it prints nothing.
    EXPECT_EQ(linhas().find("101/"), std::string::npos);
    EXPECT_TRUE(trabalhos().empty());
}

// Each layout is prepared with one in-memory row, and the font size of its price item is read.
// EAN13 drops to 25 only at exactly 1000, while EAN8 drops to 30 from 1000 upward.
TEST(PrecoAlteradoLayouts, PriceSizeFollowsThePrice)
{
    const struct {
        const char* layout;
        double preco;
        double tamanho;
    } casos[] = {
        {"frxREAN13Gondola", 999.99, 30}, {"frxREAN13Gondola", 1000, 25}, {"frxREAN13Gondola", 1000.01, 30},
        {"frxREAN8Gondola", 999.99, 36},  {"frxREAN8Gondola", 1000, 30},  {"frxREAN8Gondola", 1000.01, 30},
        {"frxRSemCBGondola", 5, 36},      {"frxREAN12Gondola", 1500, 30}, {"frxREAN14Gondola", 12.5, 36},
    };
    report::MemoryDataSource linha(QStringLiteral("frxDBDQListaProdutos"),
                                   {QStringLiteral("codproduto"), QStringLiteral("descricao"), QStringLiteral("preco"),
                                    QStringLiteral("codigobarra"), QStringLiteral("unidademedida")});
    for (const auto& c : casos) {
        report::Layout& r = report::layout(QStringLiteral("TFProdutosPrecoAlteradoEtiqueta"), QLatin1String(c.layout));
        linha.clearRows();
        linha.addRow({101, QStringLiteral("CAFE"), c.preco, QString(), QStringLiteral("UN")});
        r.setDataSource(linha.name(), &linha);
        const report::PreparedReport& p = r.prepare();
        double tamanho = 0;
        for (const report::PreparedItem& item : p.pages.at(0).items)
            if (item.name == QLatin1String("frxDBDataset1preco"))
                tamanho = item.font.size;
        EXPECT_DOUBLE_EQ(tamanho, c.tamanho) << c.layout << " " << c.preco;
        // Detaches the data source, so the shared layout keeps no pointer to the local row source
        // after the loop.
        r.setDataSource(linha.name(), nullptr);
    }
}

// Opening from the main window's button twice gives defaults each time: radio 3, chosen the first
// time, is back to 0 the second time. After Cancel, the form variable is null.
TEST(PrecoAlteradoJanela, PrecosAltButtonShowsAFreshWindowEachTime)
{
    REQUIRE_POSTGRES();
    Loja loja(QStringLiteral("jobs_preco_alterado_botao"));
    auto* primeira = new TFProdutosPrecoAlteradoEtiqueta(&loja.janela());
    vcl::bindFormVariable(FProdutosPrecoAlteradoEtiqueta, primeira);
    for (int vez = 0; vez < 2; ++vez) {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FProdutosPrecoAlteradoEtiqueta")).run([](QWidget* w) {
            auto* j = static_cast<TFProdutosPrecoAlteradoEtiqueta*>(w);
            EXPECT_EQ(j->chkMarcador->text(), QStringLiteral("Selecionar Todos"));
            EXPECT_EQ(j->RadioGroup1->checkedId(), 0);
            j->RadioGroup1->button(3)->click();
        }).clickButton(QStringLiteral("Cancelar"));
        loja.janela().BitBtn10Click();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(FProdutosPrecoAlteradoEtiqueta, nullptr);
    }
}
