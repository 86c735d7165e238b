// Real output read back as a person would: every barcode type drawn on a 300 dpi page and decoded by zbar, the
// gondola label as a PDF of the exact page size with its texts, and a bad barcode as an empty box.
#include "ReportTestTools.h"
#include "platform/report/Barcode.h"

#include "platform/report/LayoutRegistry.h"
#include "tests/support/Servers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// A 60 x 40 mm page with one barcode "B" of the given type, bound to the variable "dados".
std::unique_ptr<Layout> barcodePage(const QString& symbology, double rotation = 0, double width = 54,
                                    double height = 30)
{
    const QJsonObject obj{{"type", "barcode"},
                          {"name", "B"},
                          {"left", 3},
                          {"top", 5},
                          {"width", width},
                          {"height", height},
                          {"symbology", symbology},
                          {"data", "[dados]"},
                          {"rotation", rotation}};
    return layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "B", "pages": [{"width": 60, "height": 40,
        "bands": [{"kind": "page", "objects": [)" +
                          QJsonDocument(obj).toJson(QJsonDocument::Compact) + "]}]}]}");
}

// The worked example of docs/layouts.md: a 100 x 29 mm shelf label.
std::unique_ptr<Layout> gondolaWith(MemoryDataSource& produto)
{
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), &produto);
    return gondola;
}

} // namespace

TEST(BarcodeOutput, EveryTypeDecodesBackFromA300DpiPage)
{
    struct Case {
        const char* symbology;
        const char* data;
        const char* decoded;          // what zbar reports
        const char* alsoDecoded = ""; // zbar may read UPC-A as the EAN-13 it also is
    };
    const Case cases[] = {
        {"ean8", "96385074", "EAN-8:96385074"},
        {"ean8", "9638507", "EAN-8:96385074"}, // check digit added
        {"ean13", "7891234567895", "EAN-13:7891234567895"},
        {"ean13", "789123456789", "EAN-13:7891234567895"},
        {"upca", "036000291452", "UPC-A:036000291452", "EAN-13:0036000291452"},
        {"code128", "Etiqueta-42/b", "CODE-128:Etiqueta-42/b"},
        {"code128b", "ABC123", "CODE-128:ABC123"},
        {"code128c", "17891234567892", "CODE-128:17891234567892"},
        {"gs1-128", "(01)17891234567892(10)L0T5",
         "CODE-128:0117891234567892\x1d"
         "10L0T5"},
        {"code39", "ETQ-123", "CODE-39:ETQ-123"},
        {"code93", "ETQ93", "CODE-93:ETQ93"},
        {"itf14", "17891234567892", "I2/5:17891234567892"},
        {"qr", "https://exemplo.com.br/p?id=42&ç", "QR-Code:https://exemplo.com.br/p?id=42&ç"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data);
        for (double rotation : {0.0, 90.0}) {
            const bool turned = rotation != 0;
            auto layout = barcodePage(QString::fromLatin1(c.symbology), rotation, turned ? 34 : 54, turned ? 34 : 30);
            layout->setVariable(QStringLiteral("dados"), QString::fromUtf8(c.data));
            const PreparedReport& r = layout->prepare();
            ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
            const QStringList found = decode(layout->renderPage(0, 300));
            // GS1 data may come back with or without the group separator, as zbar builds differ.
            const QString expected = QString::fromUtf8(c.decoded);
            EXPECT_TRUE(found.contains(expected) || found.contains(QString(expected).remove(QChar(0x1d))) ||
                        (*c.alsoDecoded && found.contains(QString::fromUtf8(c.alsoDecoded))))
                << "rotation " << rotation << ": " << found.join(u'|').toStdString();
        }
    }
}

// The labels that print whatever code a product has pick the symbology by the code's length.
TEST(BarcodeOutput, ACodeOfEachLengthGetsTheSymbologyItFits)
{
    EXPECT_EQ(symbologyForLength(8), Symbology::Ean8);
    EXPECT_EQ(symbologyForLength(12), Symbology::UpcA);
    EXPECT_EQ(symbologyForLength(13), Symbology::Ean13);
    EXPECT_EQ(symbologyForLength(14), Symbology::Code128C);
    for (int n : {0, 7, 9, 10, 11, 15, 20})
        EXPECT_EQ(symbologyForLength(n), Symbology::Code128) << n;
}

TEST(BarcodeOutput, DataThatDoesNotFitDrawsAnEmptyBoxAndTheLabelStillPrints)
{
    struct Case {
        const char* symbology;
        const char* data;
    };
    const Case cases[] = {{"ean13", "78912345"},          {"ean13", "7891234567890"}, // wrong check digit
                          {"ean8", "ABCDEFGH"},           {"upca", "1234"},
                          {"code128c", "12AB"},           {"itf14", "123"},
                          {"code128b", "sem acentuação"}, {"ean13", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data);
        auto layout = barcodePage(QString::fromLatin1(c.symbology));
        layout->setVariable(QStringLiteral("dados"), QString::fromUtf8(c.data));
        const PreparedReport& r = layout->prepare();
        ASSERT_EQ(r.problems.size(), 1);
        EXPECT_TRUE(r.problems.front().startsWith(QStringLiteral("B: "))) << r.problems.front().toStdString();
        const QImage page = layout->renderPage(0, 300);
        EXPECT_TRUE(decode(page).isEmpty());
        // The box is outlined and empty inside.
        const QImage inside = cropMm(page, 300, QRectF(5, 7, 50, 26));
        bool blank = true;
        for (int y = 0; y < inside.height() && blank; ++y)
            for (int x = 0; x < inside.width() && blank; ++x)
                blank = inside.pixel(x, y) == qRgb(255, 255, 255);
        EXPECT_TRUE(blank);
        EXPECT_NE(page.pixel(int(3 / 25.4 * 300) + 1, int(20 / 25.4 * 300)), qRgb(255, 255, 255));
    }
}

TEST(LabelOutput, GondolaLabelAsPdfAndRaster)
{
    auto produto = productRow(QStringLiteral("ARROZ TIPO 1 5KG"), 21.9, QStringLiteral("7891234567895"), 1234);
    auto layout = gondolaWith(*produto);
    Layout& gondola = *layout;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("gondola.pdf"));
    gondola.prepare();
    gondola.exportPdf(pdf);

    const QSizeF size = pdfPageSizePt(pdf);
    EXPECT_NEAR(size.width(), 283.46, 0.1);
    EXPECT_NEAR(size.height(), 82.2, 0.1);
    const QString text = pdfText(pdf);
    for (const char* expected : {"ARROZ TIPO 1 5KG", "R$ 21,90", "Cod: 1234", "UN"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    // The barcode decodes from the PDF rendered as a printer would, in the left part of the label.
    const QImage page = pdfPageImage(pdf, 300);
    EXPECT_TRUE(decode(cropMm(page, 300, QRectF(0, 9, 41, 20))).contains(QStringLiteral("EAN-13:7891234567895")));
    EXPECT_TRUE(decode(cropMm(page, 300, QRectF(41, 0, 59, 29))).isEmpty());

    // What a 203 dpi thermal printer receives: the page in whole dots, and a barcode it can read.
    const QImage thermal = gondola.renderPage(0, 203);
    EXPECT_EQ(thermal.size(), QSize(799, 232));
    EXPECT_TRUE(decode(thermal).contains(QStringLiteral("EAN-13:7891234567895")));
}

TEST(LabelOutput, ManyPagesGoToOnePdf)
{
    MemoryDataSource itens(QStringLiteral("Itens"), {QStringLiteral("nome"), QStringLiteral("preco")});
    for (int i = 1; i <= 30; ++i)
        itens.addRow({QStringLiteral("Item %1").arg(i), i});
    auto layout = Layout::fromFile(testsupport::sourceDir() +
                                   QStringLiteral("/tests/fixtures/report/layouts/Testes/Faixas.json"));
    layout->setDataSource(QStringLiteral("Itens"), &itens);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    layout->prepare();
    layout->exportPdf(pdf);
    EXPECT_EQ(pdfPageCount(pdf), 4);
    EXPECT_NEAR(pdfPageSizePt(pdf).width(), 170.08, 0.1);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("30. Item 30")));
}
