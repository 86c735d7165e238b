// One offer label of the list printing through CUPS to the PDF queue: the page has the label's size and its
// barcode reads back.
#include "controls/TDBGridC.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(ListaCups, OfferLabelArrivesAtItsSizeWithItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;

    lojateste::Loja loja(QStringLiteral("jobs_lista_cups"));
    // This offer model leads to the label whose PDF is awaited below under frxREAN13GondolaMOD4.
    loja.configurar(QStringLiteral("modeloetiquetaoferta"), QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4"));
    loja.configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.imprimirDeVerdade();
    auto* janela = new TFListaSelecionaProdutoEtiqueta(&loja.janela());
    // Bound to the form variable so that code using FListaSelecionaProdutoEtiqueta reaches this
    // window; freeForm releases it at the end.
    vcl::bindFormVariable(FListaSelecionaProdutoEtiqueta, janela);
    janela->show();
    db::Query& lista = *janela->UniQuery1;
    // Finds the row by product and barcode together, then sets its quantidade to 1 through the
    // grid's model.
    ASSERT_TRUE(lista.locate(QStringLiteral("codproduto;codigobarra"), {lojateste::CodCafe, lojateste::BarrasCafe}));
    db::DatasetModel* m = janela->DBGridC1->Modelo();
    m->setData(m->index(lista.currentRow(), m->columnOf(QStringLiteral("quantidade"))), 1);

    // The PDFs already in the queue folder, so that waitForPdf takes only one made by this print.
    const QSet<QString> antes = reporttest::pdfFiles(fila.pasta());
    testsupport::ModalAnswerer dialogos;
    // The printer dialog is expected once: it selects the test queue and option button 1, and then
    // OK is clicked.
    dialogos.expect().run([&fila](QWidget* w) {
        auto* d = static_cast<TFSelecionaImpressoraImpressao*>(w);
        d->CBImpressora->setCurrentIndex(d->CBImpressora->findText(fila.nome()));
        d->RGOpcaoEtiqueta->button(1)->setChecked(true);
    }).clickButton(QStringLiteral("OK"));
    janela->BitBtn2Click();
    // The dialog must actually have appeared and been answered.
    ASSERT_TRUE(dialogos.done());
    const QString pdf = reporttest::waitForPdf(fila.pasta(), antes, QStringLiteral("frxREAN13GondolaMOD4"));
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 100 x 29 mm = 283.46 x 82.2 pt.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 283.46, 0.6);
    EXPECT_NEAR(tamanho.height(), 82.2, 0.6);
    // The queue re-encodes the fonts: the description is looked for as ink where the layout puts it.
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    // At 300 dpi, the box at 14.3, 1.3 mm sized 85 x 12 mm must hold more than 200 dark pixels.
    EXPECT_GT(reporttest::inkPixels(reporttest::cropMm(chegou, 300, QRectF(14.3, 1.3, 85, 12))), 200);
    EXPECT_TRUE(reporttest::decode(chegou).contains(QStringLiteral("EAN-13:") + lojateste::BarrasCafe));
    vcl::freeForm(FListaSelecionaProdutoEtiqueta);
}
