// "Etiqueta Reduzida" from the grid's pop-up through CUPS to the PDF queue of the settings row: one page at the
// layout's size whose barcode zbar reads back as the product's.
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(EtiquetaReduzidaCups, ArrivesAtItsSizeWithABarcodeThatReadsBack)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const testsupport::CupsQueue fila = *testsupport::cupsPdfQueue();
    qputenv("CUPS_SERVER", fila.server.toUtf8());

    lojateste::Loja loja(QStringLiteral("comandos_cups"));
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.configurar(QStringLiteral("selecaoimpressora"), fila.queue);
    loja.configurar(QStringLiteral("impressaounica"), true);
    loja.imprimirDeVerdade();
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QStringList antes = QDir(fila.outputDir).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    {
        testsupport::ModalAnswerer nenhum;
        loja.janela().EtiquetaReduzida1->trigger();
    }
    // cups-pdf names the file after the job's title; it is complete once it has a page.
    QString pdf;
    for (QDeadlineTimer prazo(60000); pdf.isEmpty() && !prazo.hasExpired(); QThread::msleep(300)) {
        for (const QString& f : QDir(fila.outputDir).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            const QString caminho = QDir(fila.outputDir).filePath(f);
            if (!antes.contains(f) && f.contains(QStringLiteral("frxREtiquetaGondolaReduzida")) &&
                reporttest::pdfPageCount(caminho) > 0)
                pdf = caminho;
        }
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << fila.outputDir.toStdString();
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
