// "Estoque" through CUPS to the PDF queue: a product's stock label arrives at the layout's 40 x 40 mm with
// its barcode readable by zbar.
#include "dispatch/CatalogoModelos.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(EstoqueCups, AStockLabelArrivesAtItsSizeWithItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("shell_estoque_cups"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 101"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    fila.ligar(loja, QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"), std::nullopt);

    const QString pdf = fila.pdfDe(QStringLiteral("frxREAN133POR1ComPreco"), [&] {
        testsupport::ModalAnswerer nenhum;
        loja.janela().BitBtnImprimirEstoqueClick();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 40 mm = 113.39 pt
    EXPECT_NEAR(tamanho.width(), 113.39, 0.6);
    EXPECT_NEAR(tamanho.height(), 113.39, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}
