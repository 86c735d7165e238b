// "Etiqueta Reduzida" from the grid's pop-up through CUPS to the PDF queue of the settings row: one page at the
// layout's size whose barcode zbar reads back as the product's.
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(EtiquetaReduzidaCups, ArrivesAtItsSizeWithABarcodeThatReadsBack)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("comandos_cups"));
    fila.ligar(loja);
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxREtiquetaGondolaReduzida"), [&] {
        testsupport::ModalAnswerer nenhum;
        loja.janela().EtiquetaReduzida1->trigger();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 100 x 29 mm
    EXPECT_NEAR(tamanho.width(), 283.46, 0.6);
    EXPECT_NEAR(tamanho.height(), 82.2, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("CODE-128:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace
