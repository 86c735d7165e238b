// The 6,5 x 1 cm label printed from the main window's "Imprimir" through CUPS to the PDF queue: the page has
// the layout's size, the product's texts where the layout puts them and a barcode zbar reads back; copies of
// the default label go as one job.
#include "dispatch/BotoesImpressao.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using lojateste::FilaCups;
using lojateste::Loja;

namespace {

// The queue re-encodes the fonts into pictures: each text the engine prepared on the layout's first page (blank
// ones left out) is compared as ink between the page that arrived and the same page drawn here, at 300 dpi.
// With `comTinta`, each text must also leave ink of its own. Returns the texts in the layout's order.
QStringList textosConferidosCups(const QImage& chegou, report::Layout& rotulo, bool comTinta = false)
{
    const QImage desenhado = rotulo.renderPage(0, 300);
    QStringList textos;
    for (const report::PreparedItem& item : rotulo.preparedReport()->pages.front().items) {
        if (item.kind != report::ObjectKind::Text || item.text.trimmed().isEmpty())
            continue;
        textos << item.text;
        SCOPED_TRACE(item.text.toStdString());
        const QImage a = reporttest::cropMm(chegou, 300, item.rectMm);
        const QImage b = reporttest::cropMm(desenhado, 300, item.rectMm);
        if (comTinta) {
            EXPECT_GT(reporttest::inkPixels(b), 20);
        }
        EXPECT_GT(reporttest::inkAgreement(a, b), 0.95);
        EXPECT_GT(reporttest::inkAgreement(b, a), 0.95);
    }
    return textos;
}

// A dated nutrition label, its dates typed in the dates dialog, arrives at 60 x 90 mm with the nutrition table,
// the dates, the lot and a barcode zbar reads back.
TEST(ImpressaoCups, NutritionLabelArrivesWithItsTableDatesLotAndBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups_nutricao"));
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO informacoesadicionaisproduto (codproduto, quantidadeporporcao, valorenergetico, carboidratos, "
        "proteinas, gordurastotais, gordurassaturadas, gordurastrans, fibraalimentar, sodio, valorenergeticoporc) "
        "VALUES (101, '3', '380', '50', '6', '18', '7,5', '0', '1,5', '650', 19)"));
    loja.conexao().execute(QStringLiteral("INSERT INTO loteproduto (codproduto, numerolote) VALUES (101, 'LOTE-A1')"));
    fila.ligar(loja, QStringLiteral("9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 9"));
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxREtiquetaInfoNutri9"), [&] {
        testsupport::ModalAnswerer datas;
        datas.expect()
            .expectName(QStringLiteral("FDatasFabVal"))
            .typeText(QStringLiteral("01122026"), QStringLiteral("DateEdit1"))
            .typeText(QStringLiteral("31122026"), QStringLiteral("DateEdit2"))
            .clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 60 x 90 mm
    EXPECT_NEAR(tamanho.width(), 170.08, 0.6);
    EXPECT_NEAR(tamanho.height(), 255.12, 0.6);
    report::Layout& rotulo = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREtiquetaInfoNutri9"));
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    const QString texto = textosConferidosCups(chegou, rotulo).join(u' ').simplified();
    for (const char* esperado : {"INFORMAÇÃO NUTRICIONAL", "Fab.: 01/12/2026 Val.: 31/12/2026", "Lote: LOTE-A1",
                                 "Valor energético (kcal) 380 19", "Sódio (mg) 650"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " in " << texto.toStdString();
    EXPECT_EQ(reporttest::decode(chegou), QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace

TEST(ImpressaoCups, FirstModelArrivesAtItsSizeWithTextsAndBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups"));
    fila.ligar(loja, Modelo::Etiqueta65x1());
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frx65x1"), [&] {
        testsupport::ModalAnswerer nenhum;
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();

    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 65 x 10 mm = 184.25 x 28.35 pt; the queue's PostScript keeps whole points.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 184.25, 0.6);
    EXPECT_NEAR(tamanho.height(), 28.35, 0.6);

    report::Layout& rotulo = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1"));
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    EXPECT_EQ(textosConferidosCups(chegou, rotulo, true),
              (QStringList{QStringLiteral("CAFE TORRADO 500G"), QStringLiteral("Cód.: 101"), QStringLiteral("R$ 15,49")}));
    EXPECT_EQ(reporttest::decode(chegou), QStringList{QStringLiteral("CODE-128:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

TEST(ImpressaoCups, ARowOfThreeChosenProductsArrivesAsOneJobWithThreeBarcodes)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups_seletores"));
    fila.ligar(loja, QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"), std::nullopt);
    ASSERT_TRUE(loja.irPara(lojateste::CodArroz));

    const QString pdf = fila.pdfDe(QStringLiteral("frxR3por1MOD4"), [&] {
        // Three labels of the coffee: one row, one job.
        testsupport::ModalAnswerer seletor;
        seletor.expect()
            .typeText(QString::number(lojateste::CodCafe), QStringLiteral("edt1"))
            .pressKey(Qt::Key_Tab)
            .typeText(QStringLiteral("3"), QStringLiteral("edtquantidade1"))
            .pressKey(Qt::Key_Tab)
            .clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 110 x 24 mm = 311.81 x 68.03 pt; the queue's PostScript keeps whole points.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 311.81, 1.0);
    EXPECT_NEAR(tamanho.height(), 68.03, 1.0);
    // zbar reports one of several equal symbols on a page: read each position's third on its own.
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    report::Layout& linha = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR3por1MOD4"));
    const QString ean = QStringLiteral("EAN-13:") + lojateste::BarrasCafe;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QRectF terco(k * 110.0 / 3, 0, 110.0 / 3, 24);
        EXPECT_EQ(reporttest::decode(reporttest::cropMm(chegou, 300, terco)), QStringList{ean});
    }
    EXPECT_EQ(textosConferidosCups(chegou, linha).count(QStringLiteral("CAFE TORRADO 500G")), 3)
        << "each position shows the product's description";
    if (!HasFailure())
        QFile::remove(pdf);
}

TEST(ImpressaoCups, ButcherLabelWithItsProductDataArrivesWithReadableBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups_acougue"));
    fila.ligar(loja, QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 4"));
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxEtiquetaAcougue6x9MOD4"), [&] {
        testsupport::ModalAnswerer dados;
        dados.expect()
            .expectName(QStringLiteral("FInfoProdutos"))
            .typeText(QStringLiteral("10122026"), QStringLiteral("edtDataFabricacao"))
            .typeText(QStringLiteral("1500"), QStringLiteral("edtQtd"))
            .clickButton(QStringLiteral("Gravar"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 60 x 90 mm
    EXPECT_NEAR(tamanho.width(), 170.08, 0.6);
    EXPECT_NEAR(tamanho.height(), 255.12, 0.6);
    report::Layout& rotulo =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxEtiquetaAcougue6x9MOD4"));
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    const QString texto = textosConferidosCups(chegou, rotulo).join(u' ').simplified();
    for (const char* esperado : {"CAFE TORRADO 500G", "Qtd: 1,500Kg", "Data Pesagem: 10/12/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " in " << texto.toStdString();
    EXPECT_EQ(reporttest::decode(chegou), QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}


// 50 copies of the shop's default label reach the queue as one job of 50, whose pages decode; copy by copy they
// were 50 jobs.
TEST(ImpressaoCups, CopiesOfTheDefaultModelArriveAsOneJob)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    // The queue's page log has a line per job with its copies ("... total 50 ..."), when the servers are ours.
    const QString servidores = qEnvironmentVariable("ETIQUETA_SERVERS_DIR");
    if (servidores.isEmpty())
        GTEST_SKIP() << "sem a pasta dos servidores de teste (ETIQUETA_SERVERS_DIR)";
    // The job is named for a person: the model and the product.
    const QString titulo = QString(ModeloPadrao).simplified() + QStringLiteral(" - CAFE TORRADO 500G");
    auto linhasDoLog = [&] {
        QStringList linhas;
        QFile log(servidores + QStringLiteral("/cups/log/page_log"));
        if (log.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromUtf8(log.readAll()).split(u'\n'))
                if (l.contains(u' ' + titulo + u' '))
                    linhas << l;
        return linhas;
    };
    const qsizetype jaNoLog = linhasDoLog().size();

    Loja loja(QStringLiteral("dispatch_cups_copias"));
    loja.configurar(QStringLiteral("etiquetacomfundopreto"), false);
    fila.ligar(loja, ModeloPadrao, false);
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(titulo, [&] {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FQtdEtiqueta"))
            .typeText(QStringLiteral("50"))
            .clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
        EXPECT_TRUE(dialogos.done());
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    // The queue writes the job's label once (the copies are the printer's to make).
    EXPECT_GT(reporttest::pdfPageCount(pdf), 0);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});

    // Other print tests may send this layout meanwhile: look for this job's line, one job of 50.
    QElapsedTimer relogio;
    relogio.start();
    QStringList novas;
    while (relogio.elapsed() < 15000) {
        novas = linhasDoLog().mid(jaNoLog);
        if (!novas.filter(QStringLiteral(" total 50 ")).isEmpty())
            break;
        QThread::msleep(200);
    }
    EXPECT_EQ(novas.filter(QStringLiteral(" total 50 ")).size(), 1) << novas.join(u'\n').toStdString();
    if (!HasFailure())
        QFile::remove(pdf);
}

TEST(ImpressaoCups, TheA4OfferSheetArrivesAsOneA4PageWithItsBarcodes)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups_folhaa4"));
    fila.ligar(loja, QStringLiteral("21cm Largura x 29,7cm Altura = 18 Etiquetas"));
    ASSERT_TRUE(loja.irPara(lojateste::CodArroz));

    const QString pdf = fila.pdfDe(QStringLiteral("frxEtiquetaparaA4"), [&] {
        testsupport::ModalAnswerer seletor;
        seletor.expect()
            .typeText(QString::number(lojateste::CodCafe), QStringLiteral("edt1"))
            .pressKey(Qt::Key_Tab)
            .clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 210 x 297 mm = 595.28 x 841.89 pt.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 595.28, 1.0);
    EXPECT_NEAR(tamanho.height(), 841.89, 1.0);
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    EXPECT_EQ(reporttest::decode(reporttest::cropMm(chegou, 300, QRectF(0, 0, 105, 33))),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

TEST(ImpressaoCups, WeighedLabelArrivesWithTheCodeOfTheTypedWeight)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const FilaCups fila;
    Loja loja(QStringLiteral("dispatch_cups_pesado"));
    fila.ligar(loja, QStringLiteral("6cm Largura x 4cm Altura = 1 Etiqueta MOD3"));
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxREtiqueta60x40Mod3"), [&] {
        testsupport::ModalAnswerer peso;
        peso.expect().typeText(QStringLiteral("1,250")).clickButton(QStringLiteral("OK"));
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 60 x 40 mm = 170.08 x 113.39 pt.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 170.08, 0.6);
    EXPECT_NEAR(tamanho.height(), 113.39, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 203)),
              QStringList{QStringLiteral("CODE-128:0000101001250")});
    if (!HasFailure())
        QFile::remove(pdf);
}
