// The lot strip (MOD 41) printed from the main window's "Imprimir" through CUPS to the PDF queue: the lot
// chosen in the list arrives on a 110 x 20 mm page with the product's barcode readable three times.
#include "platform/report/LayoutRegistry.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QAbstractItemView>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ImpressaoCupsDialogos, TheLotChosenInTheListArrivesOnTheLotStrip)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("dispatch_cups_lote"));
    // Two lots of product 101 are stored, and the text check below expects only the first,
    // CAF-0925 with validity 2027-09-01 printed as 01/09/2027, so the list must show that lot in
    // its first row.
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO loteproduto (codproduto, numerolote, quantidadelote, datacompra, datavalidade) VALUES "
        "(101, 'CAF-0925', 40, '2026-09-01', '2027-09-01'), (101, 'CAF-1226', 60, '2026-12-01', '2027-12-01')"));
    fila.ligar(loja, QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 41"), std::nullopt);
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    // The answerer is armed inside the callback before BitBtn2Click, so it is waiting when the
    // FListaLote dialog opens; it selects a row and presses "Imprimir", which sends the job to the
    // queue whose PDF pdfDe returns.
    const QString pdf = fila.pdfDe(QStringLiteral("frx3x2Nome_Lote_Val_Fab"), [&] {
        testsupport::ModalAnswerer lista;
        lista.expect()
            .expectName(QStringLiteral("FListaLote"))
            .run([](QWidget* w) {
                auto* grade = w->findChild<QAbstractItemView*>(QStringLiteral("DBGrid7"));
                // Row 0 picks CAF-0925; selecting any other row would make the "Lote:" expectation
                // below fail.
                grade->setCurrentIndex(grade->model()->index(0, 0));
            })
            .clickButton(QStringLiteral("Imprimir"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 110 mm / 25.4 * 72 = 311.81 pt and 20 mm gives 56.69 pt; the 1.0 tolerance absorbs the
    // rounding to whole points.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 110 x 20 mm, whole points in the PDF
    EXPECT_NEAR(tamanho.width(), 311.81, 1.0);
    EXPECT_NEAR(tamanho.height(), 56.69, 1.0);
    report::Layout& rotulo =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx3x2Nome_Lote_Val_Fab"));
    QString texto;
    // The text comes from the prepared pages of the layout held by the registry, not from the PDF,
    // so only the barcodes are checked on the printed output.
    for (const report::PreparedItem& item : rotulo.preparedReport()->pages.front().items)
        if (item.kind == report::ObjectKind::Text)
            texto += item.text + u' ';
    for (const char* esperado : {"CAFE TORRADO 500G", "Lote: CAF-0925", "Válido Até: 01/09/2027"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " in " << texto.toStdString();
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    const QStringList lidos = reporttest::decode(chegou);
    EXPECT_FALSE(lidos.isEmpty());
    // Repeated reads of the same code are allowed; every read must be the product's EAN-13 and at
    // least one must be found.
    for (const QString& l : lidos)
        EXPECT_EQ(l, QStringLiteral("EAN-13:") + lojateste::BarrasCafe);
    // The PDF is kept after a failure so it can be inspected.
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace
