// "Estoque" through CUPS to the PDF queue: a product's stock label arrives at the layout's 40 x 40 mm with
// its barcode readable by zbar.
#include "dispatch/CatalogoModelos.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

TEST(EstoqueCups, AStockLabelArrivesAtItsSizeWithItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const testsupport::CupsQueue fila = *testsupport::cupsPdfQueue();
    qputenv("CUPS_SERVER", fila.server.toUtf8());

    lojateste::Loja loja(QStringLiteral("shell_estoque_cups"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 101"));
    loja.configurar(QStringLiteral("modelo"), QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"));
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.configurar(QStringLiteral("selecaoimpressora"), fila.queue);
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    loja.imprimirDeVerdade();

    const QDir pasta(fila.outputDir);
    const QStringList antes = pasta.entryList({QStringLiteral("*frxREAN133POR1ComPreco*.pdf")}, QDir::Files);
    {
        testsupport::ModalAnswerer nenhum;
        loja.janela().BitBtnImprimirEstoqueClick();
    }
    // cups-pdf writes the file a little after the job is accepted.
    QString pdf;
    QElapsedTimer relogio;
    relogio.start();
    while (pdf.isEmpty() && relogio.elapsed() < 60000) {
        QThread::msleep(300);
        for (const QString& nome : pasta.entryList({QStringLiteral("*frxREAN133POR1ComPreco*.pdf")}, QDir::Files))
            if (!antes.contains(nome) && reporttest::pdfPageCount(pasta.filePath(nome)) > 0)
                pdf = pasta.filePath(nome);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << fila.outputDir.toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 40 mm = 113.39 pt
    EXPECT_NEAR(tamanho.width(), 113.39, 0.6);
    EXPECT_NEAR(tamanho.height(), 113.39, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}
