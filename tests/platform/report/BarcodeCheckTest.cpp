// Which barcodes a label printer prints readably: symbols drawn at one and at two dots a module through a model of
// a thermal printer and a scanner, read back by zbar (what the two-dot rule of the print check rests on); the
// check itself on a label at a printer that cannot and one that can print it; and a barcode's module, which the
// length of the price beside it never changes.
#include "ReportTestTools.h"

#include "platform/report/Barcode.h"
#include "platform/report/BarcodeCheck.h"
#include "platform/report/PageRenderer.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace report;
using namespace reporttest;

namespace {

constexpr int kSub = 8; // samples a dot in the printer model

// A symbol drawn on a printer's dots at exactly `module` dots, its quiet zones blank around it.
QImage symbolAt(const BarcodeGeometry& g, int module, double dpi)
{
    const double k = dpi / 25.4;
    const int width = g.modulesWide * module;
    const int height = g.fixedRatio ? g.modulesHigh * module : int(std::lround(6 * k));
    QImage img(width + 16, height + 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    EXPECT_TRUE(Barcode::paint(p, QRectF(8, 8, width, height), g, Qt::black, k, 0, 0, module, false));
    p.end();
    return img;
}

// The dots as a scanner sees them once printed: each dot drawn kSub samples wide and high, every edge of the ink
// moved out by `gain` of a dot (a hot or worn head burns wider, a cold one narrower), then seen through a scanner
// spot a dot wide.
QImage asPrinted(const QImage& dots, double gain)
{
    const int w = dots.width() * kSub, h = dots.height() * kSub;
    const int shift = int(std::lround(std::abs(gain) * kSub));
    std::vector<uint8_t> ink(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[size_t(y) * size_t(w) + size_t(x)] = qGray(dots.pixel(x / kSub, y / kSub)) < 128 ? 1 : 0;
    // Grown or shrunk by `shift` samples, along the rows then the columns.
    auto morph = [&](bool rows) {
        std::vector<uint8_t> out(ink.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool any = false, all = true;
                for (int d = -shift; d <= shift; ++d) {
                    const int xx = rows ? x + d : x, yy = rows ? y : y + d;
                    const bool v = xx >= 0 && yy >= 0 && xx < w && yy < h && ink[size_t(yy) * size_t(w) + size_t(xx)];
                    any = any || v;
                    all = all && v;
                }
                out[size_t(y) * size_t(w) + size_t(x)] = (gain >= 0 ? any : all) ? 1 : 0;
            }
        ink.swap(out);
    };
    if (shift > 0) {
        morph(true);
        morph(false);
    }
    // The spot: the mean of a dot's square of samples around each sample.
    std::vector<int> sums(size_t(w + 1) * size_t(h + 1), 0); // integral image
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sums[size_t(y + 1) * size_t(w + 1) + size_t(x + 1)] = ink[size_t(y) * size_t(w) + size_t(x)] +
                                                                   sums[size_t(y) * size_t(w + 1) + size_t(x + 1)] +
                                                                   sums[size_t(y + 1) * size_t(w + 1) + size_t(x)] -
                                                                   sums[size_t(y) * size_t(w + 1) + size_t(x)];
    QImage out(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar* line = out.scanLine(y);
        const int y0 = std::max(0, y - kSub / 2), y1 = std::min(h, y + kSub / 2);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - kSub / 2), x1 = std::min(w, x + kSub / 2);
            const int n = (x1 - x0) * (y1 - y0);
            const int s = sums[size_t(y1) * size_t(w + 1) + size_t(x1)] - sums[size_t(y0) * size_t(w + 1) + size_t(x1)] -
                          sums[size_t(y1) * size_t(w + 1) + size_t(x0)] + sums[size_t(y0) * size_t(w + 1) + size_t(x0)];
            line[x] = uchar(255 - 255 * s / std::max(1, n));
        }
    }
    return out;
}

bool reads(const QImage& image, const QString& data)
{
    for (const QString& found : decode(image))
        if (found.section(u':', 1).endsWith(data))
            return true;
    return false;
}

} // namespace

// Bars of one dot: a quarter of a dot more or less ink than drawn, which thermal heads give, makes a space half as
// wide as its bar or less, and a scanner's spot then sees grey where the space is. Two dots stand the same either
// way. Measured at 203 dpi on the codes the shops print; the table goes to the log (a UPC-A and a Code 128 of 13
// digits at one dot are not read even as drawn). ITF-14's wide bars (2.5 modules) stand one dot in this model,
// but the rule holds it too: GS1 asks 0.495 mm a module of it, four dots at 203 dpi.
TEST(BarcodeReadability, OneDotModulesDoNotSurviveAPrinterTwoDotsDo)
{
    struct Case {
        Symbology symbology;
        const char* data;
    };
    const Case cases[] = {
        {Symbology::Ean8, "96385074"},          {Symbology::UpcA, "036000291452"},
        {Symbology::Ean13, "7896543002020"},    {Symbology::Code128, "7896543002020"},
        {Symbology::Code128C, "17891234567892"}, {Symbology::Code128, "REF000006-G"},
        {Symbology::Code39, "96385074"},        {Symbology::Code39, "7896543002020"},
        {Symbology::Itf14, "17891234567892"},   {Symbology::QrCode, "7896543002020"},
    };
    const double gains[] = {-0.25, 0, 0.25};
    for (const Case& c : cases) {
        const QString data = QString::fromLatin1(c.data);
        SCOPED_TRACE(symbologyTitle(c.symbology).toStdString() + " " + c.data);
        QString why;
        const auto g = Barcode::encode(c.symbology, data, true, {}, &why);
        ASSERT_TRUE(g) << why.toStdString();
        const bool clean = reads(symbolAt(*g, 1, 203), data);
        std::string line = symbologyTitle(c.symbology).toStdString() + " " + c.data + ": 1 dot clean " +
                           (clean ? "read" : "not read");
        bool oneDotSurvives = true;
        for (int module : {1, 2})
            for (double gain : gains) {
                const bool ok = reads(asPrinted(symbolAt(*g, module, 203), gain), data);
                line += ", " + std::to_string(module) + " dot(s) " + (gain > 0 ? "+" : "") +
                        QString::number(gain).toStdString() + " " + (ok ? "read" : "not read");
                if (module == 2) {
                    EXPECT_TRUE(ok) << "2 dots, ink moved by " << gain << " dot";
                } else {
                    oneDotSurvives = oneDotSurvives && ok;
                }
            }
        std::cout << line << '\n';
        if (c.symbology != Symbology::Itf14) {
            EXPECT_FALSE(oneDotSurvives) << "read at one dot whatever the head does";
        }
    }
}

namespace {

// A 60 x 30 mm shelf label: a Code 128 of the product's code beside its price, as the catalogue's 6 x 3 cm label.
std::unique_ptr<Layout> etiquetaComPreco(double larguraBarras = 31)
{
    return layoutFromJson(QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "teste", "pages": [{"width": 60,
        "height": 30, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "Barras", "left": 1.5, "top": 10, "width": %1, "height": 19,
         "symbology": "code128", "data": "[codigo]", "showText": true},
        {"type": "text", "name": "Preco", "left": 33.5, "top": 10, "width": 25, "height": 12, "text": "[preco]",
         "font": {"family": "Arial", "size": 26, "bold": true}, "align": "right", "valign": "center",
         "wordWrap": false, "shrinkToFit": true}]}]}]})")
                              .arg(larguraBarras)
                              .toUtf8());
}

const PreparedItem* item(const PreparedPage& page, const QString& name)
{
    for (const PreparedItem& i : page.items)
        if (i.name == name)
            return &i;
    return nullptr;
}

} // namespace

// The price beside the bars is kept out of the blank their quiet zone takes: the bars keep their module whatever
// the price says, at 0.25 mm (2 dots at 203 dpi, 3 at 300), and the price still fits whole.
TEST(BarcodeModule, ThePriceBesideTheBarsNeverChangesTheirModule)
{
    auto layout = etiquetaComPreco();
    layout->setVariable(QStringLiteral("codigo"), QStringLiteral("7896543002020"));
    for (int dpi : {203, 300}) {
        std::vector<int> modulos;
        for (const char* preco : {"R$ 9,90", "R$ 1.234,50", "R$ 99.999,99"}) {
            SCOPED_TRACE(std::string(preco) + " at " + std::to_string(dpi) + " dpi");
            layout->setVariable(QStringLiteral("preco"), QString::fromUtf8(preco));
            const PreparedReport& r = layout->prepare();
            ASSERT_EQ(r.pages.size(), 1u);
            const PreparedPage& page = r.pages.front();
            const std::vector<int> m = PageRenderer::barcodeModules(page, dpi / 25.4);
            const PreparedItem* barras = item(page, QStringLiteral("Barras"));
            const PreparedItem* precoItem = item(page, QStringLiteral("Preco"));
            ASSERT_TRUE(barras && precoItem);
            const int modulo = m[size_t(barras - page.items.data())];
            EXPECT_GE(modulo, int(std::ceil(kReadableModuleMm * dpi / 25.4 - 1e-6)));
            modulos.push_back(modulo);
            EXPECT_TRUE(textFits(*precoItem)) << precoItem->text.toStdString();
            EXPECT_EQ(precoItem->text, QString::fromUtf8(preco));
            EXPECT_TRUE(unreadableBarcodes(r, dpi).isEmpty()) << unreadableBarcodes(r, dpi).toStdString();
            // Read back from the page, the price's ink clear of the bars' quiet zone.
            EXPECT_TRUE(reads(layout->renderPage(0, dpi), QStringLiteral("7896543002020")));
        }
        EXPECT_EQ(std::count(modulos.begin(), modulos.end(), modulos.front()), std::ptrdiff_t(modulos.size()));
    }
}

// A symbol that only one-dot bars fit at a printer's resolution is not sent there, with a message naming the
// code; at a finer printer the same label goes.
TEST(BarcodeCheck, OneDotBarsAreRefusedNamingTheCode)
{
    // A 23 x 20 mm tag: 20 mm hold the Code 128 of 13 digits (143 modules with its quiet zones) at one dot of
    // 203 dpi, not at two.
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "teste", "pages": [{"width": 23,
        "height": 20, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "Barras", "left": 1.5, "top": 4, "width": 20, "height": 12,
         "symbology": "code128", "data": "[codigo]", "showText": true}]}]}]})");
    layout->setVariable(QStringLiteral("codigo"), QStringLiteral("7896543002020"));
    const PreparedReport& r = layout->prepare();
    const QString message = unreadableBarcodes(r, 203);
    EXPECT_TRUE(message.contains(QStringLiteral("\"7896543002020\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("203 dpi"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Nada foi impresso"))) << message.toStdString();
    EXPECT_EQ(unreadableBarcodes(r, 600), QString());
    // A product without a barcode prints without one.
    layout->setVariable(QStringLiteral("codigo"), QString());
    EXPECT_EQ(unreadableBarcodes(layout->prepare(), 203), QString());
}

// Three tags 35.3 mm wide across a 106 mm strip, each with a Code 39 box of 33.9 mm: the products' codes differ in
// length. The three print with one module, the widest every box holds (two dots at 300 dpi for codes of 8 and 12
// digits, and 13 in the middle tag); a code that only one-dot bars fit refuses the strip, naming that code.
TEST(BarcodeModule, AStripPrintsOneModuleTheWidestEveryBoxHolds)
{
    QByteArray objects;
    for (int i = 0; i < 3; ++i)
        objects += QStringLiteral(R"(%1{"type": "barcode", "name": "B%2", "left": %3, "top": 9.9, "width": 33.93,
            "height": 10.8, "symbology": "code39", "data": "[codigo%2]", "showText": false})")
                       .arg(i ? "," : "")
                       .arg(i + 1)
                       .arg(0.7 + 35.335 * i)
                       .toUtf8();
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "tira", "pages": [{"width": 106,
        "height": 21, "bands": [{"kind": "page", "objects": [)" +
                                 objects + "]}]}]}");
    auto com = [&](const char* a, const char* b, const char* c) -> const PreparedReport& {
        layout->setVariable(QStringLiteral("codigo1"), QString::fromLatin1(a));
        layout->setVariable(QStringLiteral("codigo2"), QString::fromLatin1(b));
        layout->setVariable(QStringLiteral("codigo3"), QString::fromLatin1(c));
        return layout->prepare();
    };
    const PreparedReport& curtos = com("78000018", "034000000005", "78000018");
    const std::vector<int> m = PageRenderer::barcodeModules(curtos.pages.front(), 300 / 25.4);
    EXPECT_EQ(m, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(unreadableBarcodes(curtos, 300), QString());
    const QImage faixa = layout->renderPage(0, 300);
    for (const char* codigo : {"78000018", "034000000005"})
        EXPECT_TRUE(reads(faixa, QString::fromLatin1(codigo))) << codigo;

    // 13 digits in the middle tag hold two dots there, with the blank of both gaps for their quiet zones; at the
    // strip's end, 0.7 mm from the edge, only one.
    const PreparedReport& meio = com("78000018", "7891010000011", "78000018");
    EXPECT_EQ(PageRenderer::barcodeModules(meio.pages.front(), 300 / 25.4), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(unreadableBarcodes(meio, 300), QString());
    EXPECT_TRUE(reads(layout->renderPage(0, 300), QStringLiteral("7891010000011")));
    const QString recusa = unreadableBarcodes(com("7891010000011", "78000018", "78000018"), 300);
    EXPECT_TRUE(recusa.contains(QStringLiteral("\"7891010000011\""))) << recusa.toStdString();
}
