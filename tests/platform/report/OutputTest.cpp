// Real output read back as a person would: every barcode type drawn on a 300 dpi page and decoded by zbar, the
// gondola label as a PDF of the exact page size with its texts, a barcode inside its box with its quiet zone,
// and a bad or empty barcode as nothing at all.
#include "ReportTestTools.h"
#include "platform/report/Barcode.h"
#include "platform/report/BarcodeCheck.h"

#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PdfEdit.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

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
    return layoutFromJson(QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "B", "pages": [{"width": 60,
        "height": %1, "bands": [{"kind": "page", "objects": [)").arg(std::max(40.0, height + 10)).toUtf8() +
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
        // Twelve digits are a UPC-A's: the EAN-13 field draws that code, never the digits with a check added.
        {"ean13", "036000291452", "EAN-13:0036000291452", "UPC-A:036000291452"},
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
            auto layout = barcodePage(QString::fromLatin1(c.symbology), rotation, turned ? 34 : 54, turned ? 38 : 30);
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

TEST(BarcodeOutput, DataThatDoesNotFitDrawsNothingAndTheLabelStillPrints)
{
    struct Case {
        const char* symbology;
        const char* data;
        double width = 54;
        bool problem = true; // an empty code is no problem: the label simply has none
    };
    const Case cases[] = {{"ean13", "78912345"},          {"ean13", "7891234567890"}, // wrong check digit
                          {"ean13", "789123456789"}, // twelve digits whose UPC-A check digit is wrong
                          {"ean8", "ABCDEFGH"},           {"upca", "1234"},
                          {"code128c", "12AB"},           {"itf14", "123"},
                          {"code128b", "sem acentuação"}, {"ean13", "", 54, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data);
        auto layout = barcodePage(QString::fromLatin1(c.symbology), 0, c.width);
        layout->setVariable(QStringLiteral("dados"), QString::fromUtf8(c.data));
        const PreparedReport& r = layout->prepare();
        ASSERT_EQ(r.problems.size(), c.problem ? 1 : 0) << r.problems.join(u'\n').toStdString();
        if (c.problem) {
            EXPECT_TRUE(r.problems.front().startsWith(QStringLiteral("B: "))) << r.problems.front().toStdString();
        }
        // Nothing where the barcode would be: no bars, no frame, no grey box.
        for (double dpi : {203.0, 300.0})
            EXPECT_EQ(inkPixels(layout->renderPage(0, dpi)), 0) << dpi << " dpi";
    }
}

// A barcode's bars stay in its box, in modules of at least 0.25 mm (2 dots at 203 dpi, 3 at 300), which the
// boxes here hold; its symbology's quiet zones are blank, in the box or in the blank beside it. Also in boxes
// the bars fill at 2 dots, and in quarter-turned boxes.
TEST(BarcodeOutput, BarsStayInTheirBoxWithTheQuietZoneAndDecode)
{
    struct Case {
        const char* symbology;
        const char* data;
        double width, height; // the box, mm
        double rotation;
        int left, right; // quiet zone, modules
        const char* decoded;
    };
    const Case cases[] = {
        {"ean13", "7891234567895", 28.5, 14, 0, 11, 7, "EAN-13:7891234567895"},
        {"ean13", "7891234567895", 24.5, 9, 0, 11, 7, "EAN-13:7891234567895"},
        {"ean13", "7891234567895", 30, 28, 90, 11, 7, "EAN-13:7891234567895"},
        {"ean8", "96385074", 20, 10, 0, 7, 7, "EAN-8:96385074"},
        {"upca", "036000291452", 30, 12, 0, 9, 9, "UPC-A:036000291452"},
        {"code128c", "17891234567892", 40, 17.6, 0, 10, 10, "CODE-128:17891234567892"},
        {"gs1-128", "17891234567892", 44, 17.6, 0, 10, 10, "CODE-128:17891234567892"},
        {"code39", "1234", 23.8, 14, 0, 10, 10, "CODE-39:1234"},
        {"code93", "ETQ93", 22, 10, 0, 10, 10, "CODE-93:ETQ93"},
    };
    for (const Case& c : cases) {
        for (double dpi : {203.0, 300.0}) {
            SCOPED_TRACE(testing::Message() << c.symbology << ' ' << c.width << " mm, " << c.rotation << " deg, "
                                            << dpi << " dpi");
            auto layout = barcodePage(QString::fromLatin1(c.symbology), c.rotation, c.width, c.height);
            layout->setVariable(QStringLiteral("dados"), QString::fromUtf8(c.data));
            const PreparedReport& r = layout->prepare();
            ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
            const QImage page = layout->renderPage(0, dpi);
            const QRectF box = r.pages.at(0).items.at(0).rectMm;
            const QImage crop = cropUpright(page, dpi, box, c.rotation);
            // All the ink is level with the box, in it or in the page's blank beside it along the bars, and zbar
            // reads the code there.
            const QRectF wider = c.rotation != 0 ? QRectF(box.left(), 0, box.width(), 40) : QRectF(0, box.top(), 60, box.height());
            const QImage around = cropUpright(page, dpi, wider, c.rotation);
            EXPECT_EQ(inkPixels(around), inkPixels(page));
            QImage padded(around.width() + 16, around.height() + 16, QImage::Format_RGB32);
            padded.fill(Qt::white);
            QPainter(&padded).drawImage(8, 8, around);
            const QStringList found = decode(padded);
            EXPECT_TRUE(found.contains(QString::fromLatin1(c.decoded)) ||
                        found.contains(QStringLiteral("EAN-13:0") + QString::fromLatin1(c.decoded).section(u':', 1)))
                << found.join(u'|').toStdString();
            // Measured where only bars lie, with the blank before and after the box: bars in the box at least.
            const BarInk inBox = measureBars(crop.copy(0, 0, crop.width(), crop.height() / 2));
            EXPECT_GT(inBox.module, 0);
            const BarInk ink = measureBars(around.copy(0, 0, around.width(), around.height() / 2));
            ASSERT_GT(ink.module, 0);
            EXPECT_EQ(inBox.last - inBox.first, ink.last - ink.first) << "bars beyond the box";
            EXPECT_GE(ink.module, dpi < 250 ? 2 : 3);
            EXPECT_GE(ink.leftMargin() + 1, c.left * ink.module) << "module " << ink.module << " px";
            EXPECT_GE(ink.rightMargin() + 1, c.right * ink.module) << "module " << ink.module << " px";
        }
    }
}

// Bars too wide for a short box never reach beyond it, however much blank lies beside it: they stay in it at the
// widest readable whole-dot module it holds, or, where it holds none, are asked about and left out. The boxes of
// a field repeated across a strip print one symbol with one module, however much blank lies beside each, with the
// quiet zones there are where the whole ones do not fit.
TEST(BarcodeOutput, BarsStayInAShortBoxAndRepeatedBoxesPrintAlike)
{
    auto caixa = [](const char* symbology, double left, double width) {
        return QJsonObject{{"type", "barcode"},     {"name", QStringLiteral("B%1").arg(left)},
                           {"left", left},          {"top", 3},
                           {"width", width},        {"height", 14},
                           {"symbology", symbology}, {"data", "[dados]"}};
    };
    auto tinta = [](double left) {
        return QJsonObject{{"type", "rect"}, {"name", QStringLiteral("R%1").arg(left)}, {"left", left},
                           {"top", 3}, {"width", 2}, {"height", 14}, {"fill", "#000000"}};
    };
    struct Case {
        const char* what;
        double pageWidth;
        QJsonArray objects;
        int module203, module300; // dots, in every box; 0 for bars left out
    };
    const Case cases[] = {
        // An EAN-13 box of 22 mm: 95 modules of 2 dots at 203 dpi take 23.8 mm, and the quiet zones 4.5 more;
        // at 300 dpi 2 dots take 16.1 mm.
        {"blank beside", 46, {caixa("ean13", 12, 22)}, 0, 2},
        {"ink against the box", 46, {tinta(10), caixa("ean13", 12, 22), tinta(34)}, 0, 2},
        // Three 33.93 mm boxes of a 13-digit Code 39 (194 modules and 14 of least quiet zones), 0.7 and 1.4 mm
        // apart: 2 dots at 300 dpi fit with the least quiet zones beside the outer ones, at 203 nothing does.
        // (On a page of 106 mm, a roll for a 4-inch head, the third box would end beyond the head.)
        {"a strip",
         110,
         {caixa("code39", 0.7, 33.93), caixa("code39", 36.03, 33.93), caixa("code39", 71.37, 33.93)},
         0,
         2},
    };
    for (const Case& c : cases) {
        auto layout = layoutFromJson(
            QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "C", "pages": [{"width": %1, "height": 21,
                "bands": [{"kind": "page", "objects": %2}]}]})")
                .arg(c.pageWidth)
                .arg(QString::fromUtf8(QJsonDocument(c.objects).toJson(QJsonDocument::Compact)))
                .toUtf8());
        layout->setVariable(QStringLiteral("dados"), QStringLiteral("7891234567895"));
        const PreparedReport& r = layout->prepare();
        ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
        for (double dpi : {203.0, 300.0}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << dpi << " dpi");
            const QImage page = layout->renderPage(0, dpi);
            for (const PreparedItem& item : r.pages.at(0).items) {
                if (item.kind != ObjectKind::Barcode)
                    continue;
                // Measured and read in the box and the blank beside it, up to the next box.
                const QRectF box = item.rectMm;
                const double beside = c.objects.size() == 1 ? 12 : 0.7;
                const BarInk ink =
                    measureBars(cropMm(page, dpi, QRectF(box.left() - beside, box.top(), box.width() + 2 * beside, 5)));
                const int module = dpi < 250 ? c.module203 : c.module300;
                EXPECT_EQ(ink.module, module) << item.name.toStdString();
                if (module == 0) {
                    EXPECT_TRUE(missingBarcodes(r, int(dpi)).contains(QStringLiteral("7891234567895")));
                    continue;
                }
                const QImage around =
                    cropMm(page, dpi, QRectF(box.left() - beside, box.top(), box.width() + 2 * beside, 14));
                QImage padded(around.width() + 16, around.height() + 16, QImage::Format_RGB32);
                padded.fill(Qt::white);
                QPainter(&padded).drawImage(8, 8, around);
                const QStringList found = decode(padded);
                EXPECT_TRUE(found.contains(QStringLiteral("EAN-13:7891234567895")) ||
                            found.contains(QStringLiteral("CODE-39:7891234567895")))
                    << found.join(u'|').toStdString();
            }
            // Against ink the bars stay in the box, clear of its edges.
            if (c.objects.size() == 3 && c.pageWidth == 46 && dpi > 250) {
                const BarInk bars = measureBars(cropMm(page, dpi, QRectF(12.1, 3.5, 21.8, 5)));
                EXPECT_GT(bars.leftMargin(), 0);
                EXPECT_GT(bars.rightMargin(), 0);
            }
        }
    }
}

// The digits under a barcode take their size from the box's height: a short code does not get huge digits,
// a long code in a narrow box not tiny ones.
TEST(BarcodeOutput, DigitsTakeTheirSizeFromTheBox)
{
    const double dpi = 203;
    std::map<QString, int> heights;
    for (const char* data : {"6", "137", "004711"}) {
        // 27 mm hold the bars of "004711" (103 modules) at 2 dots.
        auto layout = barcodePage(QStringLiteral("code39"), 0, 27, 10);
        layout->setVariable(QStringLiteral("dados"), QString::fromLatin1(data));
        const PreparedReport& r = layout->prepare();
        ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
        const BarInk ink = measureBars(cropUpright(layout->renderPage(0, dpi), dpi, r.pages.at(0).items.at(0).rectMm, 0));
        ASSERT_GE(ink.textTop, 0) << data;
        heights[QString::fromLatin1(data)] = ink.textBottom - ink.textTop + 1;
    }
    // 1.2 mm of digit height at least (about 6 pt), the same for every length, give or take a dot.
    for (const auto& [data, h] : heights) {
        EXPECT_GE(h, int(1.2 / 25.4 * dpi)) << data.toStdString();
        EXPECT_NEAR(h, heights.begin()->second, 1) << data.toStdString();
    }
}

// A picture without a file and a barcode without data leave their place blank, frames included.
TEST(BarcodeOutput, EmptyPictureAndBarcodeLeaveNoFrame)
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "V", "pages": [{"width": 60,
        "height": 40, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "B", "left": 3, "top": 3, "width": 40, "height": 15, "symbology": "ean13",
         "data": "[dados]", "frame": {"sides": "all", "width": 0.5}, "fill": "#404040"},
        {"type": "picture", "name": "P", "left": 3, "top": 22, "width": 20, "height": 15,
         "frame": {"sides": "all", "width": 0.5}}]}]}]})");
    layout->setVariable(QStringLiteral("dados"), QString());
    layout->prepare();
    for (double dpi : {203.0, 300.0})
        EXPECT_EQ(inkPixels(layout->renderPage(0, dpi)), 0) << dpi << " dpi";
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

// What a label printer gets: each page in the whole points the print server makes of its size, and the copies
// as pages of their own sharing one content, so that the most copies a shop types stays a small job; the
// pages repeat in order, each copy whole.
TEST(LabelOutput, PrinterJobHoldsTheCopiesAsPagesOfWholePoints)
{
    MemoryDataSource itens(QStringLiteral("Itens"), {QStringLiteral("nome"), QStringLiteral("preco")});
    for (int i = 1; i <= 10; ++i)
        itens.addRow({QStringLiteral("Item %1").arg(i), i});
    auto layout = Layout::fromFile(testsupport::sourceDir() +
                                   QStringLiteral("/tests/fixtures/report/layouts/Testes/Faixas.json"));
    layout->setDataSource(QStringLiteral("Itens"), &itens);
    const PreparedReport& pages = layout->prepare();
    ASSERT_EQ(pages.pages.size(), 2u);
    QTemporaryDir dir;
    for (const int copies : {1, 3, 9999}) {
        SCOPED_TRACE(copies);
        const QByteArray bytes = PrinterOutput::printerPdf(pages, 203, copies);
        const QString pdf = dir.filePath(QStringLiteral("copias%1.pdf").arg(copies));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(pdfPageCount(pdf), 2 * copies);
        EXPECT_EQ(pdfPageSizePt(pdf), QSizeF(170, 113)); // 60 x 40 mm
        EXPECT_LT(bytes.size(), 20000 + 200 * 2 * copies);
        if (copies != 3)
            continue;
        QStringList texts;
        for (int page = 1; page <= 6; ++page)
            texts << run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                       QString::number(page), pdf, QStringLiteral("-")})
                         .simplified();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("1. Item 1"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("10. Item 10"))) << texts[1].toStdString();
        EXPECT_EQ(texts.mid(2, 2), texts.mid(0, 2));
        EXPECT_EQ(texts.mid(4, 2), texts.mid(0, 2));
    }
    // Past the print server's limit on copies nothing is drawn nor sent.
    try {
        PrinterOutput::print(pages, PrintOptions{QStringLiteral("Zebra"), 10000, false});
        ADD_FAILURE() << "10,000 copies must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(),
                  "Não foi possível imprimir em \"Zebra\": no máximo 9999 cópias por vez (pedidas: 10000).");
    }
}

namespace {

// A page of `mm` whose ink is a black block over `inkMm`.
PreparedPage inkedPage(const QSizeF& mm, const QRectF& inkMm)
{
    PreparedItem block;
    block.rectMm = inkMm;
    block.fill = Qt::black;
    block.color = Qt::black;
    return {mm, {block}};
}

// A 4-inch label queue as the print server lists it: its widest paper named "prc_1_102x165mm" but 101.6 mm wide.
QueueFacts fourInchQueue()
{
    QueueFacts facts;
    facts.defaultDpi = 203;
    facts.papers = {{{50.8, 25.4}, {}}, {{101.6, 165.1}, {}}, {{101.6, 152.4}, {}}};
    return facts;
}

// A queue known only from its PPD: 300 dpi, a 4 x 6 in paper with 2.03 mm unprinted at top and bottom, and
// custom sizes with the same border.
QueueFacts ppdOnlyQueue()
{
    QueueFacts facts;
    facts.ppd = "*PPD-Adobe: \"4.3\"\n*DefaultResolution: 300dpi\n"
                "*PaperDimension w288h432/4.00x6.00\": \"288 432\"\n"
                "*ImageableArea w288h432/4.00x6.00\": \"0 5.76 288 426.24\"\n"
                "*MaxMediaWidth: \"630\"\n*MaxMediaHeight: \"7128\"\n*HWMargins: 0 5.76 0 5.76\n";
    return facts;
}

} // namespace

// What a queue prints, from what the server and the PPD say: the resolution from the first that says it (none:
// 0, and then no bar inset), the widest paper at its exact size, the border of a paper or of custom sizes.
TEST(QueueOutput, CapabilitiesComeFromTheServerAndThePpd)
{
    QueueFacts facts;
    EXPECT_EQ(QueueCapabilities(facts).resolution(), 0);
    facts.rasterDpi = {300};
    EXPECT_EQ(QueueCapabilities(facts).resolution(), 300);
    facts.supportedDpi = {203, 300}; // several: none of them is the queue's
    EXPECT_EQ(QueueCapabilities(facts).resolution(), 300);
    facts.ppd = "*DefaultResolution: 600x600dpi\n";
    EXPECT_EQ(QueueCapabilities(facts).resolution(), 600);
    facts.defaultDpi = 203;
    EXPECT_EQ(QueueCapabilities(facts).resolution(), 203);

    const QueueCapabilities fourInch(fourInchQueue());
    EXPECT_DOUBLE_EQ(fourInch.widestMm(), 101.6);
    EXPECT_DOUBLE_EQ(fourInch.longestMm(), 165.1);
    // The same label as CUPS lists it for a queue whose custom sizes stop at 4 inches: by the standard paper
    // nearest it, 102 mm; the head prints 101.6.
    QueueFacts named = fourInchQueue();
    named.papers[1].mm = {102, 165};
    named.customMaxMm = {101.6, 1005.84};
    EXPECT_DOUBLE_EQ(QueueCapabilities(named).widestMm(), 101.6);
    named.customMaxMm = {50.8, 1005.84}; // a paper listed beyond the custom sizes never lifts the head past them
    EXPECT_DOUBLE_EQ(QueueCapabilities(named).widestMm(), 50.8);

    const QueueCapabilities ppd(ppdOnlyQueue());
    EXPECT_EQ(ppd.resolution(), 300);
    EXPECT_NEAR(ppd.widestMm(), 222.25, 0.01);
    for (const QSizeF& paper : {QSizeF(101.6, 152.4), QSizeF(100, 29)}) {
        const PaperMargins m = ppd.marginsFor(paper);
        EXPECT_NEAR(m.top, 2.03, 0.01);
        EXPECT_NEAR(m.bottom, 2.03, 0.01);
        EXPECT_EQ(m.left, 0);
    }
    // The server's border for a size, where the PPD says none.
    QueueFacts withBorder = fourInchQueue();
    withBorder.papers[0].margins = {1.52, 1.52, 2.96, 2.96};
    EXPECT_NEAR(QueueCapabilities(withBorder).marginsFor({50.8, 25.4}).left, 1.52, 1e-9);
}

namespace {

// An office printer's A4 with CUPS's LaserJet border: 6.35 mm at the sides, 12.7 mm at top and bottom.
QueueFacts laserQueue()
{
    QueueFacts facts;
    facts.defaultDpi = 300;
    facts.papers = {{{210, 297}, {6.35, 6.35, 12.7, 12.7}}, {{215.9, 279.4}, {6.35, 6.35, 12.7, 12.7}}};
    return facts;
}

} // namespace

// What is drawn decides what fits: a strip whose page is wider than the queue but whose drawing is not prints
// on the queue's paper, the blank beyond it left out; a roll wider than the printer takes is refused; what the
// width or the border would cut prints when it is blank or frame lines, and is asked about, saying by how much
// in the queue's own numbers and what lies there, when it holds a text or bars; a label's drawing that fits
// between the borders is moved clear of them by whole dots, never into the opposite border, a sheet's never.
TEST(QueueOutput, TheDrawingDecidesWhatFits)
{
    const QueueCapabilities fourInch(fourInchQueue());
    const QueueCapabilities bordered(ppdOnlyQueue());
    const QueueCapabilities laser(laserQueue());
    QueueFacts rollFacts = fourInchQueue();
    rollFacts.customMaxMm = {101.6, 91440.01};
    const QueueCapabilities roll(rollFacts);
    const double dot300 = 25.4 / 300;
    const struct {
        const char* name;
        const QueueCapabilities& queue;
        QSizeF page;
        QRectF ink;
        QRectF text;       // where its texts and bars are; the rest of the ink is frame lines
        QSizeF paper;      // expected when it prints
        QPointF shift;
        QStringList asked; // expected in the question; empty when it prints without one
        QStringList refused = {}; // expected in the refusal
        QStringList unsaid = {};  // not in the question
    } cases[] = {
        {"106 mm strip drawn to 100.92", fourInch, {106, 20}, QRectF(2, 1, 98.92, 18), QRectF(2, 1, 98.92, 18),
         {101.6, 20}, {}, {}},
        {"110 mm strip on a 4-inch head", fourInch, {110, 24}, QRectF(1, 1, 100, 22), QRectF(1, 1, 100, 22), {}, {},
         {}, {QStringLiteral("110 x 24"), QStringLiteral("até 101,6 mm de largura"), QStringLiteral("rolos de até 108 mm")}},
        {"102 mm label drawn edge to edge", fourInch, {102, 29}, QRectF(0, 0, 102, 29), QRectF(0, 0, 102, 29), {}, {},
         {QStringLiteral("até 101,6 mm de largura"), QStringLiteral("0,4 mm na largura"), QStringLiteral("102 x 29"),
          QStringLiteral("o texto")}},
        {"102 mm label whose frame line passes the head", fourInch, {102, 29}, QRectF(0.2, 2, 101.65, 20),
         QRectF(3, 5, 90, 15), {101.6, 29}, {}, {}},
        {"label longer than the roll", roll, {100, 92000}, QRectF(0, 0, 100, 92000), QRectF(0, 0, 100, 92000), {}, {},
         {QStringLiteral("até 91,44 m de comprimento")}},
        {"gondola label's text in the border", bordered, {100, 29}, QRectF(1, 1, 98, 27), QRectF(1, 1, 98, 27), {}, {},
         {QStringLiteral("sem imprimir 2,03 mm em cima e 2,03 mm embaixo"), QStringLiteral("2,4 mm no comprimento")}},
        // A dot row of its digits in each border, which no move clears: asked, however little it is. The border
        // lies where the server's paper of whole points ends (29 mm: 82 points), and the driver's ink reaches a
        // dot beyond what the program's raster shows.
        {"gondola label's digits a dot into the border", bordered, {100, 29}, QRectF(1, 1.98, 98, 25.03),
         QRectF(1, 1.98, 98, 25.03), {}, {}, {QStringLiteral("0,4 mm no comprimento")}},
        {"digits whose driver's dot would reach the border", bordered, {100, 29}, QRectF(1, 3, 98, 23.88),
         QRectF(1, 3, 98, 23.88), {100, 29}, {0, -dot300}, {}},
        {"gondola label's frame in the border", bordered, {100, 29}, QRectF(1, 1, 98, 27), QRectF(2, 4, 90, 20),
         {100, 29}, {}, {}},
        {"drawing moved clear of the top border", bordered, {100, 29}, QRectF(1, 0.5, 98, 19.5),
         QRectF(1, 0.5, 98, 19.5), {100, 29}, {0, 20 * dot300}, {}},
        // Clear of the top (with the dot the driver's ink may reach) takes 14 dots, which put it into the bottom
        // border; fewer leave a dot row of it in the top one: not moved, asked.
        {"drawing moved no further than the opposite border", bordered, {100, 29}, QRectF(1, 1, 98, 24.9),
         QRectF(1, 1, 98, 24.9), {}, {}, {QStringLiteral("1,2 mm no comprimento")}},
        {"drawing moved clear of both borders", bordered, {100, 29}, QRectF(1, 1, 98, 23.8),
         QRectF(1, 1, 98, 23.8), {100, 29}, {0, 14 * dot300}, {}},
        {"drawing clear of the border", bordered, {100, 29}, QRectF(0, 3, 100, 20), QRectF(0, 3, 100, 20), {100, 29},
         {}, {}},
        {"A4 sheet whose borders cut frames only", laser, {210, 297}, QRectF(4.7, 10.9, 200.5, 275.6),
         QRectF(7, 13, 196, 271), {210, 297}, {}, {}},
        {"A4 sheet whose border cuts a text", laser, {210, 297}, QRectF(4.7, 10.9, 200.5, 275.6),
         QRectF(5, 11, 196, 271), {}, {},
         {QStringLiteral("A folha de 210 x 297 mm sairia cortada"), QStringLiteral("ficariam de fora "),
          QStringLiteral("6,35 mm à esquerda e 6,35 mm à direita"), QStringLiteral("12,7 mm em cima e 12,7 mm embaixo")},
         {},
         // The sheet is the printer's own: only its border cuts.
         {QStringLiteral("imprime até")}},
        // A label on a queue that takes no custom size lies in the middle of its sheet: the sheet's border
        // counts only where it reaches the label.
        {"label in the middle of the laser's sheet", laser, {100, 29}, QRectF(0.5, 0.5, 99, 28), QRectF(0.5, 0.5, 99, 28),
         {100, 29}, {}, {}},
        {"label nearly as large as the laser's sheet", laser, {205, 290}, QRectF(1, 1, 203, 288), QRectF(1, 1, 203, 288),
         {}, {}, {QStringLiteral("3,85 mm à esquerda e 3,85 mm à direita"), QStringLiteral("9,2 mm em cima e 9,2 mm embaixo")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QueueCapabilities::PageDrawing drawing{
            [&] { return c.ink; },
            [&](const std::vector<QRectF>& areas) {
                QStringList found;
                for (const QRectF& area : areas)
                    if (area.intersects(c.text))
                        found = QStringList{QStringLiteral("o texto \"CAFE\"")};
                return found;
            }};
        const auto placed = c.queue.place(c.page, drawing, QStringLiteral("Zebra"), c.queue.resolution());
        if (!c.refused.isEmpty()) {
            for (const QString& s : c.refused)
                EXPECT_TRUE(placed.refusal.contains(s)) << placed.refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(placed.refusal.isEmpty()) << placed.refusal.toStdString();
        if (!c.asked.isEmpty()) {
            for (const QString& s : c.asked)
                EXPECT_TRUE(placed.question.contains(s)) << placed.question.toStdString();
            for (const QString& s : c.unsaid)
                EXPECT_FALSE(placed.question.contains(s)) << placed.question.toStdString();
            EXPECT_TRUE(placed.question.endsWith(QStringLiteral("Imprimir assim mesmo?"))) << placed.question.toStdString();
            EXPECT_TRUE(placed.declined.endsWith(QStringLiteral("Nada foi impresso."))) << placed.declined.toStdString();
            continue;
        }
        EXPECT_TRUE(placed.question.isEmpty()) << placed.question.toStdString();
        EXPECT_NEAR(placed.paperMm.width(), c.paper.width(), 1e-9);
        EXPECT_NEAR(placed.paperMm.height(), c.paper.height(), 1e-9);
        EXPECT_NEAR(placed.shiftMm.x(), c.shift.x(), 1e-9);
        EXPECT_NEAR(placed.shiftMm.y(), c.shift.y(), 1e-9);
        // Placed again where it went, it stays.
        const QRectF moved = c.ink.translated(placed.shiftMm);
        const auto again = c.queue.place(c.page, {[&] { return moved; }, drawing.contentIn}, QStringLiteral("Zebra"),
                                         c.queue.resolution());
        EXPECT_NEAR(again.shiftMm.x(), 0, 1e-9);
        EXPECT_NEAR(again.shiftMm.y(), 0, 1e-9);
    }

    // What lies under a border is the page's texts, bars and pictures, to the dot; frames and lines are not.
    PreparedPage page = inkedPage({100, 29}, QRectF(5, 0.5, 90, 1));
    page.items.front().kind = ObjectKind::Rectangle;
    PreparedItem title;
    title.kind = ObjectKind::Text;
    title.text = QStringLiteral("CAFE TORRADO 500G");
    title.rectMm = QRectF(5, 2, 90, 6);
    title.color = Qt::black;
    title.frame.top = title.frame.left = true;
    title.frame.width = Distance::mm(0.5);
    title.vAlign = VAlign::Center;
    page.items.push_back(title);
    EXPECT_EQ(PrintRoad::contentIn(page, {QRectF(0, 0, 100, 2.5)}, 300), QStringList());
    EXPECT_EQ(PrintRoad::contentIn(page, {QRectF(0, 0, 100, 4.5)}, 300),
              QStringList{QStringLiteral("o texto \"CAFE TORRADO 500G\"")});

    // The drawing is what the page's items paint, to the dot.
    const QRectF drawn = PrintRoad::drawnMm(inkedPage({106, 20}, QRectF(2, 1, 98.92, 18)), 300);
    EXPECT_NEAR(drawn.left(), 2, 0.1);
    EXPECT_NEAR(drawn.right(), 100.92, 0.1);
    EXPECT_NEAR(drawn.top(), 1, 0.1);
    EXPECT_TRUE(PrintRoad::drawnMm(PreparedPage{{50, 30}, {}}, 300).isEmpty());
}

namespace {

// A DYMO LabelWriter 450 as its server lists it: custom sizes to 56.9 mm (its PPD's 161.28 points, inside no
// hardware margin), papers wider than that whose printable width ends there (a 61.89 mm badge card, its last 5 mm
// beyond the head), and the narrowest margins of all its papers.
QueueFacts dymo450Queue()
{
    QueueFacts facts;
    facts.defaultDpi = 300;
    facts.papers = {{{61.89, 102.87}, {0, 5, 9.48, 1.52}},
                    {{58.93, 88.9}, {0, 2.03, 9.48, 1.52}},
                    {{58.76, 190.5}, {1.44, 1.02, 5.59, 1.52}},
                    {{28.62, 87.29}, {1.52, 1.02, 5.08, 1.52}}};
    facts.customMaxMm = {56.9, 2709.33};
    facts.customMargins = {0, 1.02, 1.52, 1.52};
    facts.ppd = "*PPD-Adobe: \"4.3\"\n*DefaultResolution: 300dpi\n*HWMargins: 0 0 0 0\n"
                "*CustomPageSize True: \"pop pop pop\"\n*ParamCustomPageSize Width: 1 points 10 161.28\n";
    return facts;
}

} // namespace

// The head is what the queue prints, its custom sizes' limit: a 60 mm label goes on a paper no wider, in whole
// points the server takes, printed from edge to edge; what lies beyond it is asked about in those numbers. A
// label on an office laser lies in the middle of its sheet, its whole width printed.
TEST(QueueOutput, ALabelWiderThanTheHeadGoesOnTheHead)
{
    const QueueCapabilities dymo(dymo450Queue());
    EXPECT_NEAR(dymo.widestMm(), 56.9, 1e-9);
    const PrintedSpan span = dymo.printedAcross({60, 40});
    EXPECT_EQ(span.from, 0);
    EXPECT_GT(span.to, 56.7);
    EXPECT_LE(span.to, 161.28 * 25.4 / 72);
    auto drawing = [](const QRectF& ink) {
        return QueueCapabilities::PageDrawing{[ink] { return ink; }, [](const std::vector<QRectF>&) {
                                                  return QStringList{QStringLiteral("o texto \"15,49\"")};
                                              }};
    };
    const auto within = dymo.place({60, 40}, drawing(QRectF(2, 2, 54, 36)), QStringLiteral("DYMO"), 300);
    EXPECT_TRUE(within.question.isEmpty()) << within.question.toStdString();
    EXPECT_NEAR(within.paperMm.width(), span.to, 1e-9);
    EXPECT_DOUBLE_EQ(within.paperMm.height(), 40);
    const auto beyond = dymo.place({60, 40}, drawing(QRectF(2, 2, 57, 36)), QStringLiteral("DYMO"), 300);
    EXPECT_TRUE(beyond.question.contains(QStringLiteral("imprime até 56,8 mm de largura"))) << beyond.question.toStdString();
    EXPECT_FALSE(beyond.question.contains(QStringLiteral("sem imprimir"))) << beyond.question.toStdString();

    EXPECT_TRUE(QueueCapabilities(laserQueue()).printedAcross({100, 29}).whole());
}

namespace {

// A Brother QL-570 as its server lists it: 62 mm and 29 mm tapes and a 62 x 29 mm label, each with the border
// its PPD gives (1.52 mm at the sides, 2.96 mm at the ends), and custom sizes "up to 35 m", its PPD's 100000
// points, in both directions.
QueueFacts ql570Queue()
{
    QueueFacts facts;
    facts.defaultDpi = 300;
    const PaperMargins border{1.524, 1.524, 2.963, 2.963};
    facts.papers = {{{62.09, 100.19}, border}, {{28.93, 100.19}, border}, {{62.09, 28.93}, border}};
    facts.customMaxMm = {35277.78, 35277.78};
    facts.customMargins = border;
    facts.ppd = "*PPD-Adobe: \"4.3\"\n*DefaultResolution: 300dpi\n*LandscapeOrientation: Plus90\n"
                "*HWMargins: 4.32 8.40 4.32 8.4\n*MaxMediaWidth: 100000\n*MaxMediaHeight: 100000\n"
                "*CustomPageSize True: \"pop pop pop\"\n*ParamCustomPageSize Width: 1 points 36 100000\n"
                "*ImageableArea 29mm/29mm (1.1\"): \"4.32 8.40 77.68 275.60\"\n"
                "*ImageableArea 62mm/62mm (2.4\"): \"4.32 8.40 171.68 275.60\"\n"
                "*ImageableArea 62x29mm/62mm x 29mm (2.3\" x 1.1\"): \"4.32 8.40 171.68 73.60\"\n"
                "*PaperDimension 29mm/29mm (1.1\"): \"82 284\"\n"
                "*PaperDimension 62mm/62mm (2.4\"): \"176 284\"\n"
                "*PaperDimension 62x29mm/62mm x 29mm (2.3\" x 1.1\"): \"176 82\"\n";
    return facts;
}

} // namespace

// A tape printer whose custom sizes go "up to 35 m" prints no wider than its widest tape, less its border: a label
// too wide for the tape is refused before anything is asked, one a little wider is asked about in the tape's
// numbers, the refusal's. A 100 x 29 mm label, its driver turns along the 29 mm tape: sent whole, its border judged
// at the label's ends, where a text there is named; drawn clear of the ends, it prints unasked.
TEST(QueueOutput, ATapePrinterPrintsItsTapeAndJudgesATurnedLabelAtItsEnds)
{
    const QueueCapabilities ql(ql570Queue());
    EXPECT_NEAR(ql.widestMm(), 62.09, 0.01);
    EXPECT_NEAR(ql.longestMm(), 35277.78, 0.01);
    const QString name = QStringLiteral("QL-570");
    for (const QSizeF& page : {QSizeF(106, 20), QSizeF(100, 75), QSizeF(210, 297)})
        EXPECT_TRUE(ql.refusal(page, name).contains(QStringLiteral("imprime até 59,04 mm de largura e leva")))
            << page.width() << " x " << page.height() << ": " << ql.refusal(page, name).toStdString();
    auto drawing = [](const QRectF& ink, const char* content) {
        return QueueCapabilities::PageDrawing{[ink] { return ink; }, [content](const std::vector<QRectF>&) {
                                                  return QStringList{QString::fromUtf8(content)};
                                              }};
    };
    const auto slightlyWide = ql.place({65, 30}, drawing(QRectF(1, 5, 63, 20), "o texto \"CAFE\""), name, 300);
    EXPECT_TRUE(slightlyWide.refusal.isEmpty()) << slightlyWide.refusal.toStdString();
    EXPECT_LE(slightlyWide.paperMm.width(), 62.1);
    // In the numbers of its refusals: what it prints across, and the border beside it.
    EXPECT_TRUE(slightlyWide.question.contains(QStringLiteral("imprime até 59,04 mm de largura e deixa sem imprimir "
                                                              "1,52 mm à esquerda e 1,52 mm à direita")))
        << slightlyWide.question.toStdString();

    const QSizeF gondola(100, 29);
    EXPECT_TRUE(ql.refusal(gondola, name).isEmpty()) << ql.refusal(gondola, name).toStdString();
    const PaperMargins ends = ql.marginsFor(gondola);
    EXPECT_NEAR(ends.left, 2.96, 0.01);
    EXPECT_NEAR(ends.right, 2.96, 0.01);
    EXPECT_NEAR(ends.top, 1.52, 0.01);
    EXPECT_NEAR(ends.bottom, 1.52, 0.01);
    const PrintedSpan across = ql.printedAcross(gondola);
    EXPECT_NEAR(across.from, 2.96, 0.01);
    EXPECT_NEAR(across.to, 100 - 2.96, 0.2);
    const auto atTheEnds = ql.place(gondola, drawing(QRectF(0.5, 3, 99, 23), "o texto \"16/12\""), name, 300);
    EXPECT_EQ(atTheEnds.paperMm, gondola);
    for (const char* said : {"o texto \"16/12\"", "na largura", "2,96 mm à esquerda"})
        EXPECT_TRUE(atTheEnds.question.contains(QString::fromUtf8(said))) << atTheEnds.question.toStdString();
    EXPECT_FALSE(atTheEnds.question.contains(QStringLiteral("no comprimento"))) << atTheEnds.question.toStdString();
    const auto clear = ql.place(gondola, drawing(QRectF(3.5, 2, 93, 25), "o texto \"16/12\""), name, 300);
    EXPECT_TRUE(clear.question.isEmpty()) << clear.question.toStdString();
    // The tape's own 62 x 29 mm label goes upright, with its border at the top and bottom.
    EXPECT_NEAR(ql.marginsFor({62.09, 28.93}).top, 2.96, 0.01);
}

// The head is the queue's: the third tag of a 106 mm strip (a Code 128 of 14 digits, its box from 74 mm on, too
// far out for even 2 dots of 203 dpi to end on a 4-inch head) keeps the module of 0.254 mm where nothing is known
// of the printer and on a printer wider than the strip, and on a 4-inch head at 300 dpi narrows to 2 dots, ending
// on the head, which the print asks about once, naming the code; declined, nothing prints.
TEST(QueueOutput, ABarcodeKeepsToTheQueuesHeadAndANarrowerModuleIsAskedAbout)
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "tira", "pages": [{"width": 106,
        "height": 20, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "Barras", "left": 74, "top": 2, "width": 31, "height": 14,
         "symbology": "code128c", "data": "17891234567895", "showText": true}]}]}]})");
    const PreparedReport& r = layout->prepare();
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    const PreparedPage& page = r.pages.at(0);
    QueueFacts fourInchFacts = fourInchQueue();
    fourInchFacts.defaultDpi = 300;
    const QueueCapabilities fourInch(fourInchFacts);
    QueueFacts widerFacts = fourInchFacts;
    widerFacts.papers.push_back({{108, 165.1}, {}});
    const QueueCapabilities wider(widerFacts);
    const double k = 300 / 25.4;

    EXPECT_TRUE(wider.printedAcross(page.sizeMm).whole());
    const PrintedSpan head = fourInch.printedAcross(page.sizeMm);
    EXPECT_DOUBLE_EQ(head.to, 101.6);
    EXPECT_EQ(head.from, 0);
    EXPECT_EQ(PageRenderer::barcodeModules(page, k).at(0), 3);
    EXPECT_EQ(PageRenderer::barcodeModules(page, k, wider.printedAcross(page.sizeMm)).at(0), 3);
    EXPECT_EQ(PageRenderer::barcodeModules(page, k, head).at(0), 2);
    EXPECT_EQ(narrowBarcodes(r, 300), QString());
    EXPECT_EQ(narrowBarcodes(r, 300, &wider), QString());
    // On the head, and read there.
    QImage image = PageRenderer::toImage(page, 300, head);
    const BarInk ink = measureBars(cropMm(image, 300, QRectF(60, 2, 46, 8)));
    EXPECT_LE(60 + (ink.last + 1) / k, 101.6 + 1e-9);
    QPainter(&image).fillRect(QRectF(101.6 * k, 0, image.width(), image.height()), Qt::white);
    EXPECT_TRUE(decode(image).contains(QStringLiteral("CODE-128:17891234567895"))) << decode(image).join(u' ').toStdString();

    const QString said = narrowBarcodes(r, 300, &fourInch);
    // Its 2 dots of 0.169 mm read as a person reads them.
    for (const char* part : {"17891234567895", "300 dpi", "0,17 mm", "0,25 mm"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
    const ScopedPrintRun run(QStringLiteral("3 Etiquetas MOD 16"));
    EXPECT_TRUE(narrowBarcodes(r, 300, &fourInch).contains(QStringLiteral("\"3 Etiquetas MOD 16\"")));
    int asked = 0;
    {
        const ScopedPrintQuestion no([&](const QString&) { return ++asked, false; });
        EXPECT_THROW(askAboutNarrowBarcodes(r, 300, &fourInch), DeclinedLabel);
        EXPECT_THROW(askAboutNarrowBarcodes(r, 300, &fourInch), DeclinedLabel);
        EXPECT_NO_THROW(askAboutNarrowBarcodes(r, 300, &wider));
    }
    EXPECT_EQ(asked, 1);
    // The job's pages carry the head they are drawn for; none for no queue.
    const ScopedPrintQuestion yes([](const QString&) { return true; });
    EXPECT_DOUBLE_EQ(PrintRoad::drawingFor(r, &fourInch, QStringLiteral("Zebra")).pages.at(0).printed.to, 101.6);
    EXPECT_TRUE(PrintRoad::drawingFor(r, nullptr, QString()).pages.at(0).printed.whole());
}

// The bars end half a millimetre short of a text's box above them and of one below, giving up some of their
// height (a price's comma reached to 0.13 mm of the bars).
TEST(BarcodeOutput, BarsKeepHalfAMillimetreFromWhatLiesAboveAndBelow)
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "folga", "pages": [{"width": 50,
        "height": 24, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "Preco", "left": 5, "top": 1, "width": 40, "height": 5, "text": "R$ 1.234,50",
         "font": {"family": "Arial", "size": 14, "bold": true}, "align": "center", "valign": "bottom"},
        {"type": "barcode", "name": "Barras", "left": 5, "top": 6.1, "width": 40, "height": 12,
         "symbology": "ean13", "data": "7891234567895", "showText": true},
        {"type": "text", "name": "Desc", "left": 5, "top": 18.2, "width": 40, "height": 4, "text": "CAFE",
         "font": {"family": "Arial", "size": 9}, "align": "center", "valign": "top"}]}]}]})");
    const PreparedReport& r = layout->prepare();
    ASSERT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    for (const double dpi : {203.0, 300.0, 600.0}) {
        SCOPED_TRACE(dpi);
        const double k = dpi / 25.4;
        const QImage page = PageRenderer::toImage(r.pages.at(0), dpi);
        const BarInk ink = measureBars(cropMm(page, dpi, QRectF(5, 6.1, 40, 12)));
        ASSERT_GT(ink.module, 0);
        // The code's rows: ink between the texts' boxes.
        int top = -1, bottom = -1;
        for (int y = int(std::ceil(6 * k)); y < int(18.2 * k); ++y)
            for (int x = int(5 * k); x < int(45 * k); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        EXPECT_GE(top / k, 6.0 + 0.5) << "bars from " << top / k << " mm";
        EXPECT_LE((bottom + 1) / k, 18.2 - 0.5) << "digits to " << (bottom + 1) / k << " mm";
        EXPECT_TRUE(decode(page).contains(QStringLiteral("EAN-13:7891234567895")));
    }
}

namespace {

// The height of a barcode's bars in `crop`, in dots: the rows that repeat its bars' row.
int barRows(const QImage& crop, const BarInk& ink)
{
    const QImage row = crop.copy(0, ink.row, crop.width(), 1);
    int rows = 0;
    for (int y = 0; y < crop.height(); ++y)
        rows += crop.copy(0, y, crop.width(), 1) == row ? 1 : 0;
    return rows;
}

} // namespace

// Bars shortened to keep clear of a text above them keep at least 15 % of the symbol's length, where the layout's
// box gives that much; where it gives less, the clearance gives way and the bars take the box as if nothing lay
// beside them. Two catalogue layouts that fell short: the three EAN-13 tags 1 cm high, whose 600-dpi module is
// the widest and its bars no taller, and a 13 mm label's Code 39.
TEST(BarcodeOutput, ShortenedBarsKeepTheirLeastHeight)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"));
    const struct {
        const char* owner;
        const char* name;
    } layouts[] = {{"TDMModelosEtiqueta", "frxEtiqueta3Etiquetas2e30por1cm"}, {"TFImprimeEtiqueta", "frx40x13Mod2"}};
    for (const auto& [owner, name] : layouts) {
        Layout& layout = report::layout(QLatin1String(owner), QLatin1String(name));
        for (const char* source : {"frxDBDataset1", "frxDBDataset2"})
            layout.setDataSource(QLatin1String(source), produto.get());
        const PreparedReport r = layout.prepare();
        for (const char* source : {"frxDBDataset1", "frxDBDataset2"})
            layout.setDataSource(QLatin1String(source), nullptr);
        ASSERT_FALSE(r.pages.empty());
        const PreparedPage& page = r.pages.front();
        for (size_t i = 0; i < page.items.size(); ++i) {
            if (page.items[i].kind != ObjectKind::Barcode)
                continue;
            // The same barcode with nothing beside it: as tall as its box lets its bars be.
            PreparedPage alone = page;
            alone.items = {page.items[i]};
            const QRectF box = page.items[i].rectMm.adjusted(-1, 0, 1, 0);
            for (const int dpi : {203, 300, 600}) {
                SCOPED_TRACE(QStringLiteral("%1, barcode %2, %3 dpi").arg(QLatin1String(name)).arg(i).arg(dpi).toStdString());
                const QImage crop = cropMm(PageRenderer::toImage(page, dpi), dpi, box);
                const QImage free = cropMm(PageRenderer::toImage(alone, dpi), dpi, box);
                const BarInk ink = measureBars(crop), freeInk = measureBars(free);
                ASSERT_GT(ink.last, ink.first);
                const int length = ink.last - ink.first + 1;
                EXPECT_GE(barRows(crop, ink), std::min(int(std::ceil(0.15 * length)), barRows(free, freeInk)))
                    << "bars of a symbol " << length << " dots long";
            }
        }
    }
}

// A file for no printer is drawn on a label printer's dots (203 dpi), as its barcodes are judged: each bar and
// space a whole number of modules of whole dots there, where a finer grid put bars of 3 dots beside spaces of 1.
TEST(QueueOutput, AFileForNoPrinterIsDrawnOnALabelPrintersDots)
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "arquivo", "pages": [{"width": 60,
        "height": 30, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "Barras", "left": 2, "top": 4, "width": 56, "height": 20,
         "symbology": "code128", "data": "7896543002020", "showText": false}]}]}]})");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("arquivo.pdf"));
    PrintRoad::toFile(layout->prepare(), QString(), 1, pdf);
    const QImage page = pdfPageImage(pdf, 203, false);
    const QImage box = cropMm(page, 203, QRectF(2, 4, 56, 10));
    const BarInk ink = measureBars(box);
    ASSERT_GE(ink.module, 2);
    for (int run : barRuns(box, ink))
        EXPECT_EQ(run % ink.module, 0) << "a bar or space of " << run << " dots, modules of " << ink.module;
    EXPECT_TRUE(decode(page).contains(QStringLiteral("CODE-128:7896543002020")));
}

// A print to file is the job a printer would get: its copies as pages, past the copy limit nothing.
TEST(QueueOutput, PrintToFileHoldsTheCopies)
{
    PreparedReport report;
    report.layoutName = QStringLiteral("Arquivo");
    report.pages = {inkedPage({100, 29}, QRectF(5, 5, 50, 10))};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tres.pdf"));
    PrintRoad::toFile(report, QString(), 3, pdf);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_NEAR(pdfPageSizePt(pdf).width(), 283.46, 0.01);
    EXPECT_THROW(PrintRoad::toFile(report, QString(), PrintRoad::kMostCopies + 1, dir.filePath("x.pdf")), Error);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

// Pages of fractional and mixed sizes keep each its exact size, in a PDF written to a file and in a job whose
// copies are pages, the copies in order and each copy on its page's size.
TEST(LabelOutput, EveryPageKeepsItsExactSizeInTheFileAndInTheCopies)
{
    PreparedReport report;
    report.layoutName = QStringLiteral("Tamanhos");
    report.pages = {inkedPage({100, 29}, QRectF(5, 5, 50, 10)), inkedPage({60.5, 40.3}, QRectF(2, 2, 20, 20)),
                    inkedPage({100, 29}, QRectF(1, 1, 10, 10))};
    const double ptPerMm = 72.0 / 25.4;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tamanhos.pdf"));
    PrinterOutput::writePdf(report, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    JobDrawing drawing;
    for (const PreparedPage& page : report.pages)
        drawing.pages.push_back({page.sizeMm, {}, {}});
    const std::pair<const char*, QByteArray> made[] = {{"file", file.readAll()},
                                                       {"two copies", PrinterOutput::printerPdf(report, drawing, 2)}};
    for (const auto& [name, bytes] : made) {
        SCOPED_TRACE(name);
        const std::vector<QRectF> boxes = pdf::pageBoxes(bytes);
        ASSERT_EQ(boxes.size() % report.pages.size(), 0u);
        ASSERT_FALSE(boxes.empty());
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QSizeF mm = report.pages[i % report.pages.size()].sizeMm;
            EXPECT_EQ(boxes[i].topLeft(), QPointF(0, 0));
            EXPECT_NEAR(boxes[i].width(), mm.width() * ptPerMm, 1e-4) << i;
            EXPECT_NEAR(boxes[i].height(), mm.height() * ptPerMm, 1e-4) << i;
        }
    }
    EXPECT_EQ(pdf::pageBoxes(made[1].second).size(), 6u);
}
