// Which barcodes a label printer prints readably: symbols drawn at one and at two dots a module, and with the
// least quiet zones, through a model of a thermal printer and a scanner, read back by zbar (what the print check
// rests on); the check itself on a label at a printer that cannot and one that can print it, and the question it
// asks; and a barcode's module, which the length of the price beside it never changes.
#include "ReportTestTools.h"

#include "platform/report/Barcode.h"
#include "platform/report/BarcodeCheck.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"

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
    EXPECT_TRUE(
        Barcode::paint(p, QRectF(8, 8, width, height), g, Qt::black, Distance::dots(1, dpi), {}, module, false));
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
        const auto g = Barcode::encode(c.symbology, data, true, &why);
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

// Ink right beyond the least quiet zones (leastQuietZoneModules), as a neighbour's bars or a text put there, at two
// dots of 203 dpi through the printer model: read back whatever the head does. The fewest modules of quiet zone
// zbar reads each symbol with, ink beyond them, go to the log: what the least zones leave to spare.
TEST(BarcodeReadability, TheLeastQuietZonesAreReadWithInkRightBeyondThem)
{
    struct Case {
        Symbology symbology;
        const char* data;
    };
    const Case cases[] = {
        {Symbology::Ean13, "7896543002020"},     {Symbology::Ean8, "96385074"},
        {Symbology::UpcA, "036000291452"},       {Symbology::Code128, "7896543002020"},
        {Symbology::Code128C, "17891234567892"}, {Symbology::Code128, "REF000006-G"},
        {Symbology::Code39, "96385074"},         {Symbology::Code39, "7896543002020"},
        {Symbology::Code93, "7896543002020"},
    };
    constexpr int module = 2;
    for (const Case& c : cases) {
        const QString data = QString::fromLatin1(c.data);
        SCOPED_TRACE(symbologyTitle(c.symbology).toStdString() + " " + c.data);
        QString why;
        const auto g = Barcode::encode(c.symbology, data, false, &why);
        ASSERT_TRUE(g) << why.toStdString();
        const QImage whole = symbolAt(*g, module, 203);
        // The symbol with `left` and `right` modules of quiet zone, black beyond.
        auto cut = [&](int left, int right) {
            QImage img = whole;
            QPainter p(&img);
            p.fillRect(0, 0, 8 + (g->quietLeft - left) * module, img.height(), Qt::black);
            const int end = 8 + (g->modulesWide - g->quietRight + right) * module;
            p.fillRect(end, 0, img.width() - end, img.height(), Qt::black);
            return img;
        };
        for (double gain : {-0.25, 0.0, 0.25}) {
            EXPECT_TRUE(reads(asPrinted(cut(g->leastQuietLeft, g->leastQuietRight), gain), data))
                << g->leastQuietLeft << " + " << g->leastQuietRight << " modules of quiet zone, ink moved by " << gain;
        }
        int fewest = 0;
        while (fewest < std::max(g->quietLeft, g->quietRight) &&
               !reads(cut(std::min(fewest, g->quietLeft), std::min(fewest, g->quietRight)), data))
            ++fewest;
        std::cout << symbologyTitle(c.symbology).toStdString() << " " << c.data << ": read with " << fewest
                  << " modules of quiet zone (least printed " << g->leastQuietLeft << " + " << g->leastQuietRight
                  << ", whole " << g->quietLeft << " + " << g->quietRight << ")\n";
    }
}

namespace {

// A 60 x 30 mm shelf label: a Code 128 of the product's code beside its price, as the catalogue's 6 x 3 cm label,
// its box wide enough for the bars of 13 digits at 0.25 mm (31.2 mm at 300 dpi).
std::unique_ptr<Layout> etiquetaComPreco(double larguraBarras = 34)
{
    return layoutFromJson(QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "teste", "pages": [{"width": 60,
        "height": 30, "bands": [{"kind": "page", "objects": [
        {"type": "barcode", "name": "Barras", "left": 1.5, "top": 10, "width": %1, "height": 19,
         "symbology": "code128", "data": "[codigo]", "showText": true},
        {"type": "text", "name": "Preco", "left": 36.5, "top": 10, "width": 22, "height": 12, "text": "[preco]",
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
            EXPECT_GE(modulo, int(std::ceil(kReadableModule.toDots(dpi) - 1e-6)));
            modulos.push_back(modulo);
            EXPECT_TRUE(textFits(*precoItem)) << precoItem->text.toStdString();
            EXPECT_EQ(precoItem->text, QString::fromUtf8(preco));
            EXPECT_TRUE(missingBarcodes(r, dpi).isEmpty()) << missingBarcodes(r, dpi).toStdString();
            // Read back from the page, the price's ink clear of the bars' quiet zone.
            EXPECT_TRUE(reads(layout->renderPage(0, dpi), QStringLiteral("7896543002020")));
        }
        EXPECT_EQ(std::count(modulos.begin(), modulos.end(), modulos.front()), std::ptrdiff_t(modulos.size()));
    }
}

// The narrowest module sent is two of the printer's dots and 0.127 mm: the same rule in dots and in millimetres
// at every resolution (a 0.085 mm module is one dot at 300 dpi and two at 600: refused at both).
TEST(BarcodeCheck, TheNarrowestModuleIsTwoDotsAndFiveThousandthsOfAnInch)
{
    const struct {
        int dpi;
        int dots;
    } cases[] = {{203, 2}, {300, 2}, {600, 3}, {1200, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(readableUnits(Distance::dots(1, c.dpi)), c.dots);
        EXPECT_GE(Distance::dots(c.dots, c.dpi), kNarrowestModule - Distance::mm(1e-9));
    }
}

namespace {

// A 23 x 20 mm tag: the Code 128 of 13 digits takes 35.3 mm with its least quiet zones at two dots of 203 dpi
// (and 23.9 mm at 300); at 600 dpi its 0.127 mm modules and whole quiet zones take 18.2 mm of the 20 mm box.
std::unique_ptr<Layout> tagForSixHundred()
{
    return layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "frxTeste", "pages": [{"width": 23,
        "height": 20, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "Preco", "left": 1.5, "top": 0.5, "width": 20, "height": 3, "text": "R$ 9,90",
         "font": {"family": "Arial", "size": 8}},
        {"type": "barcode", "name": "Barras", "left": 1.5, "top": 4, "width": 20, "height": 12,
         "symbology": "code128", "data": "[codigo]", "showText": true}]}]}]})");
}

} // namespace

// A symbol that no readable module fits at a printer's resolution is asked about in the shop's words: the code,
// the printer's dots and the printer that would print it, never the layout's own name nor modules. A "no" refuses the label as the user's own answer, saying
// nothing was printed; a "yes" prints it without the barcode. At a finer printer the same label prints with it.
TEST(BarcodeCheck, ABarcodeNoReadableModuleFitsIsAskedAboutAndLeftOut)
{
    auto layout = tagForSixHundred();
    layout->setVariable(QStringLiteral("codigo"), QStringLiteral("7896543002020"));
    const PreparedReport& r = layout->prepare();
    const QString missing = missingBarcodes(r, 203);
    EXPECT_EQ(missing, QStringLiteral("O código de barras 7896543002020 não cabe nesta etiqueta na impressora de 203 "
                                      "dpi (precisa de 600 dpi)."));
    QStringList asked;
    {
        ScopedPrintQuestion no([&](const QString& q) {
            asked << q;
            return false;
        });
        try {
            askAboutMissingBarcodes(r, 203);
            ADD_FAILURE() << "declined, yet not refused";
        } catch (const DeclinedLabel& e) {
            EXPECT_EQ(e.message(), missing + QStringLiteral(" Nada foi impresso."));
        }
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), missing + QStringLiteral("\n\nImprimir sem o código de barras?"));
    {
        ScopedPrintQuestion yes([](const QString&) { return true; });
        EXPECT_NO_THROW(askAboutMissingBarcodes(r, 203));
    }
    // What prints then: the price, and where the bars would be no bars but the code's own line of text, which
    // on some tags (a clothes reference) is the only place the code prints.
    const QImage page = layout->renderPage(0, 203);
    EXPECT_GT(inkPixels(cropMm(page, 203, QRectF(1.5, 0.5, 20, 3))), 0);
    const QImage box = cropMm(page, 203, QRectF(0, 4, 23, 12));
    EXPECT_TRUE(decode(box).isEmpty());
    const BarInk text = measureBars(box);
    ASSERT_GE(text.first, 0) << "the code's text is not printed";
    int top = box.height(), bottom = -1;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (qGray(box.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LE(bottom - top, int(3.5 * 203 / 25.4)) << "taller than a line of text";

    EXPECT_EQ(missingBarcodes(r, 600), QString());
    EXPECT_TRUE(reads(layout->renderPage(0, 600), QStringLiteral("7896543002020")));
    // A product without a barcode prints without one, unasked.
    layout->setVariable(QStringLiteral("codigo"), QString());
    EXPECT_EQ(missingBarcodes(layout->prepare(), 203), QString());
}

// One print the user started asks once, naming the model as chosen, however many jobs it sends (three rows of
// a strip, a stock run's products); its answer holds for them all, a print opened inside it joins it, another
// printer's dots are another question, and the next print asks again.
TEST(BarcodeCheck, OnePrintAsksOnceNamingItsModel)
{
    auto layout = tagForSixHundred();
    layout->setVariable(QStringLiteral("codigo"), QStringLiteral("7896543002020"));
    const PreparedReport& r = layout->prepare();
    const QString model = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 17");
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        QStringList asked;
        ScopedPrintQuestion question([&](const QString& q) {
            asked << q;
            return answer;
        });
        int refused = 0;
        auto job = [&](int dpi) {
            try {
                askAboutMissingBarcodes(r, dpi);
            } catch (const DeclinedLabel&) {
                ++refused;
            }
        };
        {
            const ScopedPrintRun run(model);
            for (int i = 0; i < 3; ++i) {
                const ScopedPrintRun inner(QStringLiteral("outro modelo"));
                job(203);
            }
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.front().startsWith(QStringLiteral("O código de barras 7896543002020 não cabe na "
                                                                "etiqueta \"%1\" na impressora de 203 dpi")
                                                     .arg(model)))
                << asked.front().toStdString();
            EXPECT_FALSE(asked.front().contains(QStringLiteral("frxTeste")));
            job(300);
            ASSERT_EQ(asked.size(), 2);
            EXPECT_TRUE(asked.back().contains(QStringLiteral("na impressora de 300 dpi (precisa de 600 dpi)")));
        }
        EXPECT_EQ(refused, answer ? 0 : 4);
        job(203);
        EXPECT_EQ(asked.size(), 3);
        EXPECT_TRUE(asked.back().contains(QStringLiteral("nesta etiqueta")));
    }
}

namespace {

// Three tags 35.3 mm wide across a 106 mm strip, each with a Code 39 box of 33.9 mm, as the shops' 3 x 2 cm
// price tags.
std::unique_ptr<Layout> tiraDeTres()
{
    QByteArray objects;
    for (int i = 0; i < 3; ++i)
        objects += QStringLiteral(R"(%1{"type": "barcode", "name": "B%2", "left": %3, "top": 9.9, "width": 33.93,
            "height": 10.8, "symbology": "code39", "data": "[codigo%2]", "showText": false})")
                       .arg(i ? "," : "")
                       .arg(i + 1)
                       .arg(0.7 + 35.335 * i)
                       .toUtf8();
    return layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "tira", "pages": [{"width": 106,
        "height": 21, "bands": [{"kind": "page", "objects": [)" +
                          objects + "]}]}]}");
}

} // namespace

// The products' codes on the strip differ in length. Each prints the widest module its own box holds: two dots at
// 300 dpi for all of these, as no Code 39 of 8 digits and more fits at three; a code of 13 digits at the strip's
// end, 0.7 mm from its edge, prints at two dots too, with the quiet zones there are (no fewer than its least, 7
// modules), and is read back, its neighbour's bars beside it; one that not even that holds is asked about.
TEST(BarcodeModule, EachTagOfAStripPrintsTheWidestModuleItsBoxHolds)
{
    auto layout = tiraDeTres();
    auto com = [&](const char* a, const char* b, const char* c) -> const PreparedReport& {
        layout->setVariable(QStringLiteral("codigo1"), QString::fromLatin1(a));
        layout->setVariable(QStringLiteral("codigo2"), QString::fromLatin1(b));
        layout->setVariable(QStringLiteral("codigo3"), QString::fromLatin1(c));
        return layout->prepare();
    };
    const PreparedReport& curtos = com("78000018", "034000000005", "78000018");
    const std::vector<int> m = PageRenderer::barcodeModules(curtos.pages.front(), 300 / 25.4);
    EXPECT_EQ(m, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(missingBarcodes(curtos, 300), QString());
    const QImage faixa = layout->renderPage(0, 300);
    for (const char* codigo : {"78000018", "034000000005"})
        EXPECT_TRUE(reads(faixa, QString::fromLatin1(codigo))) << codigo;

    for (const char* treze : {"7891010000011", "7896543002020"}) {
        SCOPED_TRACE(treze);
        const PreparedReport& ponta = com(treze, "78000018", "78000018");
        EXPECT_EQ(PageRenderer::barcodeModules(ponta.pages.front(), 300 / 25.4), (std::vector<int>{2, 2, 2}));
        EXPECT_EQ(missingBarcodes(ponta, 300), QString());
        // The first tag with its neighbour's bars, and its quiet zones as drawn.
        const int least = leastQuietZoneModules(Symbology::Code39).first;
        const QImage pagina = layout->renderPage(0, 300);
        const QImage tag = cropMm(pagina, 300, QRectF(0, 9.9, 40, 10.8));
        const BarInk ink = measureBars(tag.copy(0, 0, int(34.63 * 300 / 25.4), tag.height()));
        ASSERT_EQ(ink.module, 2);
        EXPECT_GE(ink.first, least * 2);
        int blank = 0;
        for (int x = ink.last + 1; x < tag.width() && qGray(tag.pixel(x, ink.row)) >= 128; ++x)
            ++blank;
        EXPECT_GE(blank, least * 2);
        EXPECT_TRUE(reads(tag, QString::fromLatin1(treze)));
    }
    // 14 digits take 35 mm of bars at two dots: no quiet zone left beside them.
    const QString pergunta = missingBarcodes(com("17891234567892", "78000018", "78000018"), 300);
    EXPECT_TRUE(pergunta.contains(QStringLiteral("17891234567892"))) << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(QStringLiteral("78000018"))) << pergunta.toStdString();
}
