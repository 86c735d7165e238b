// A 3 x 2 cm strip printed from the main window's "Imprimir" through CUPS to the PDF queue: the page has the
// strip's size and each of the three labels carries the product's barcode, which zbar reads back.
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ImpressaoCupsTiras3x2, Mod36ArrivesAtItsSizeWithThreeReadableBarcodes)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("dispatch_cups_tiras3x2"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 16.90 WHERE codproduto = 101"));
    fila.ligar(loja, QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 36"));
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxR3por1MOD36"), [&] {
        testsupport::ModalAnswerer nenhum; // single printing: no copies dialog
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 110 x 24 mm = 311.81 x 68.03 pt.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 311.81, 1.0);
    EXPECT_NEAR(tamanho.height(), 68.03, 1.0);
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QRectF terco(k * 110.0 / 3, 0, 110.0 / 3, 24);
        EXPECT_EQ(reporttest::decode(reporttest::cropMm(chegou, 300, terco)),
                  QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    }
    if (!HasFailure())
        QFile::remove(pdf);
}
