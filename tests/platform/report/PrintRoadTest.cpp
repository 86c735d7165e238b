// What a border would cut, as the print road names it: a text is ink wherever its dots differ from what lies
// under them, whatever their colours, so white letters on the shop's black background are asked about when a
// printer's border cuts them, on the catalogue's own black-background gondola and on a Brother QL-570's PPD.
#include "ReportTestTools.h"

#include "platform/report/Layout.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

PreparedItem text(const QString& what, const QRectF& rectMm, const QColor& color, const QColor& fill = {})
{
    PreparedItem item;
    item.kind = ObjectKind::Text;
    item.text = what;
    item.rectMm = rectMm;
    item.color = color;
    item.fill = fill;
    item.font.size = 12;
    item.font.bold = true;
    return item;
}

// What a Brother QL-570 (its driver's PPD) asks before printing `report`, the question declined.
QStringList askedOnAQl(const PreparedReport& report)
{
    QueueFacts facts;
    facts.ppd = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd"));
    const QueueCapabilities ql(facts);
    QStringList asked;
    const ScopedPrintQuestion no([&](const QString& question) {
        asked << question;
        return false;
    });
    EXPECT_THROW(PrintRoad::drawingFor(report, &ql, QStringLiteral("QL-570")), DeclinedLabel);
    return asked;
}

PreparedItem background(const QColor& fill)
{
    PreparedItem item;
    item.kind = ObjectKind::Rectangle;
    item.rectMm = QRectF(0, 0, 100, 29);
    item.fill = fill;
    return item;
}

} // namespace

TEST(PrintRoadContent, ATextIsInkWhereverItsDotsDifferFromWhatLiesUnderThem)
{
    struct Case {
        const char* what;
        QColor background; // the page's rectangle under the text; invalid: none
        QColor color, fill;
        bool named;
    };
    const Case cases[] = {
        {"black on white", {}, Qt::black, {}, true},
        {"white on the shop's black background", Qt::black, Qt::white, {}, true},
        {"white on its own black fill", {}, Qt::white, Qt::black, true},
        {"white on a grey background", Qt::gray, Qt::white, {}, true},
        {"white on white", {}, Qt::white, {}, false},
        {"black on a black background", Qt::black, Qt::black, {}, false},
    };
    const QRectF end(0, 0, 3, 29); // the left end a QL's border cuts on a turned label
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedPage page{{100, 29}, {}};
        if (c.background.isValid())
            page.items.push_back(background(c.background));
        page.items.push_back(text(QStringLiteral("UN"), QRectF(0.5, 20, 10, 6), c.color, c.fill));
        // A frame line in the cut area is no content, whatever its colour.
        PreparedItem frame = background(QColor());
        frame.frame.left = true;
        frame.frame.color = Qt::white;
        frame.frame.width = Distance::mm(0.5);
        page.items.push_back(frame);
        const QStringList named = PrintRoad::contentIn(page, {end}, 300);
        EXPECT_EQ(named, c.named ? QStringList{QStringLiteral("o texto \"UN\"")} : QStringList()) << named.join(u';').toStdString();
    }
}

// The catalogue's black-background gondola, 100 x 29 mm, which a QL-570 prints turned along its 29 mm tape, its
// border at the label's ends: the unit and the price's last digit lie there, white on black, and are asked about.
TEST(PrintRoadContent, TheBlackGondolaOnAQlIsAskedAboutWhatItsEndsLose)
{
    auto layout = Layout::fromFile(testsupport::sourceDir() +
                                   QStringLiteral("/forms/layouts/TFImprimeEtiqueta/frxRSemCBGondolaMOD02.json"));
    ASSERT_TRUE(layout);
    auto produto = productRow(QStringLiteral("BISCOITO RECHEADO CHOCOLATE 140G"), 4.99, QString(), 1234,
                              QStringLiteral("UN"));
    layout->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    const PreparedReport& report = layout->prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    const QStringList asked = askedOnAQl(report);
    ASSERT_EQ(asked.size(), 1);
    // Every text the ends cut, the date the fourth of them.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    for (const QString& said : {QStringLiteral("4 textos (\"BISCOITO RECHEADO CHOCOLATE 1…\", \"R$ 4,99\", \"UN\" e \"%1\")")
                                    .arg(today),
                                QStringLiteral("2,96 mm à esquerda")})
        EXPECT_TRUE(asked.front().contains(said)) << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(QStringLiteral("mais "))) << asked.front().toStdString();
}

// A black gondola's barcode in its white box, which reaches the QL's ends: the border cuts the box and, by a
// third of a dot, the digits' last row, which prints; the code is not named, the texts the ends cut are.
TEST(PrintRoadContent, ACodeWhoseInkPrintsIsNotNamed)
{
    auto layout = Layout::fromFile(testsupport::sourceDir() +
                                   QStringLiteral("/forms/layouts/TFImprimeEtiqueta/frxREAN14GondolaMOD02.json"));
    ASSERT_TRUE(layout);
    auto produto = productRow(QStringLiteral("BISCOITO RECHEADO CHOCOLATE 140G"), 15.49, QStringLiteral("7891234567895"));
    for (const char* source : {"frxDBDataset1", "frxDBDataset2"})
        layout->setDataSource(QLatin1String(source), produto.get());
    const PreparedReport& report = layout->prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    const QStringList asked = askedOnAQl(report);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("\"R$ 15,49\""))) << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(QStringLiteral("código de barras"))) << asked.front().toStdString();
}

// A text whose box reaches into a cut end while its letters lie far from it is not named, whatever the letters
// of another item cut there: each look at the end paints the same dots from the same origin, where a part
// painted from its own corner came out some grey levels apart on the cut letters and named the far text too.
TEST(PrintRoadContent, OnlyWhatLosesDotsIsNamedWhereaCutEndIsPaintedAgain)
{
    const QRectF end(0, 0, 3, 29);
    int looked = 0;
    for (const int dpi : {203, 300, 600})
        for (double top = 16.5; top < 22; top += 0.45) {
            SCOPED_TRACE(QStringLiteral("%1 dpi, far text's box from %2 mm down").arg(dpi).arg(top).toStdString());
            PreparedPage page{{100, 29}, {}};
            page.items.push_back(text(QStringLiteral("UN 7"), QRectF(0.4, 17.3, 10, 5), Qt::black));
            // Centred in a box that begins in the cut end, level with the cut letters: its own letters lie
            // around 30 mm.
            PreparedItem far = text(QStringLiteral("PRECO"), QRectF(1.3, top, 60, 6), Qt::black);
            far.hAlign = HAlign::Center;
            page.items.push_back(far);
            EXPECT_EQ(PrintRoad::contentIn(page, {end}, dpi), QStringList{QStringLiteral("o texto \"UN 7\"")});
            ++looked;
        }
    EXPECT_GT(looked, 0);
}

// A text's frame lies on its box whatever the text and the resolution: it was drawn in the text's own scale (half
// its size at 300 dpi, twice at 1200), so the same frame printed differently with and without its letters.
TEST(PrintRoadContent, ATextsFrameLiesOnItsBoxWithItsLetters)
{
    for (const int dpi : {203, 300, 600})
        for (const QString& what : {QString(), QStringLiteral("CAFE")}) {
            SCOPED_TRACE(QStringLiteral("%1 dpi, text \"%2\"").arg(dpi).arg(what).toStdString());
            PreparedItem framed = text(what, QRectF(10, 5, 60, 15), Qt::black);
            framed.frame.left = framed.frame.top = framed.frame.right = framed.frame.bottom = true;
            framed.frame.width = Distance::mm(0.5);
            const PreparedPage page{{100, 29}, {framed}};
            const QRectF drawn = PrintRoad::drawnMm(page, dpi);
            EXPECT_NEAR(drawn.left(), 9.75, 0.15);
            EXPECT_NEAR(drawn.top(), 4.75, 0.15);
            EXPECT_NEAR(drawn.right(), 70.25, 0.15);
            EXPECT_NEAR(drawn.bottom(), 20.25, 0.15);
        }
}

namespace {

PreparedItem ean13(const QString& digits, const QRectF& rectMm)
{
    PreparedItem item;
    item.kind = ObjectKind::Barcode;
    item.symbology = Symbology::Ean13;
    item.barcodeData = digits;
    item.rectMm = rectMm;
    item.color = Qt::black;
    QString reason;
    item.barcode = Barcode::encode(Symbology::Ean13, digits, true, &reason);
    return item;
}

} // namespace

// A barcode a border cuts is named by what of it is lost: its bars, its digits, or both; a code of the same
// digits as another on the page by where it lies, each of them.
TEST(PrintRoadContent, ACutCodeIsNamedByWhatItLosesAndWhereItLies)
{
    const QString code = QStringLiteral("7891234567895");
    const PreparedPage one{{100, 29}, {ean13(code, QRectF(30, 3, 40, 22))}};
    struct Case {
        const char* what;
        QRectF area;
        const char* named;
    };
    const Case cases[] = {
        {"the bars' top", QRectF(0, 0, 100, 8), "as barras do código de barras 7891234567895"},
        {"the digits' foot", QRectF(0, 24.2, 100, 4.8), "os dígitos do código de barras 7891234567895"},
        {"its left end", QRectF(0, 0, 40, 29), "as barras e os dígitos do código de barras 7891234567895"},
    };
    for (const int dpi : {203, 300, 600})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 dpi").arg(QLatin1String(c.what)).arg(dpi).toStdString());
            EXPECT_EQ(PrintRoad::contentIn(one, {c.area}, dpi).join(u';').toStdString(), c.named);
        }

    // Three labels across a 106 mm strip, each with the same code: the head cuts the right one, a border both
    // ends.
    PreparedPage strip{{106, 21}, {}};
    for (const double left : {2.0, 37.3, 72.6})
        strip.items.push_back(ean13(code, QRectF(left, 2, 31.4, 17)));
    const QStringList right = PrintRoad::contentIn(strip, {QRectF(96, 0, 10, 21)}, 300);
    ASSERT_EQ(right.size(), 1) << right.join(u';').toStdString();
    EXPECT_TRUE(right.front().endsWith(QStringLiteral("7891234567895 à direita"))) << right.front().toStdString();
    const QStringList ends = PrintRoad::contentIn(strip, {QRectF(0, 0, 10, 21), QRectF(96, 0, 10, 21)}, 300);
    EXPECT_EQ(ends.size(), 2) << ends.join(u';').toStdString();
    const QString said = QueueCapabilities::thingsSaid(ends);
    for (const QString& where : {QStringLiteral("7891234567895 à esquerda"), QStringLiteral("7891234567895 à direita")})
        EXPECT_TRUE(said.contains(where)) << said.toStdString();
}

// A job whose pages lose different things at a QL-570's ends is asked about once, naming every thing any page
// loses, how many pages lose some; a page that loses nothing adds nothing.
TEST(PrintRoadContent, AJobsQuestionNamesWhatEveryPageLoses)
{
    // Each page framed at both ends, so its drawing has no room to move clear of them.
    PreparedItem ends = background(QColor());
    ends.frame.left = ends.frame.right = true;
    ends.frame.color = Qt::black;
    ends.frame.width = Distance::mm(0.3);
    PreparedReport report;
    report.pages.push_back({{100, 29}, {ends, text(QStringLiteral("UN"), QRectF(0.5, 20, 10, 6), Qt::black)}});
    report.pages.push_back({{100, 29},
                            {ends, text(QStringLiteral("KG"), QRectF(0.5, 2, 10, 6), Qt::black),
                             text(QStringLiteral("R$ 4,99"), QRectF(0.5, 10, 30, 6), Qt::black)}});
    report.pages.push_back({{100, 29}, {ends, text(QStringLiteral("CAFE"), QRectF(20, 10, 30, 6), Qt::black)}});
    const QStringList asked = askedOnAQl(report);
    ASSERT_EQ(asked.size(), 1);
    for (const QString& said : {QStringLiteral("3 textos (\"UN\", \"KG\" e \"R$ 4,99\")"),
                                QStringLiteral("(em 2 das 3 páginas deste trabalho). Imprimir")})
        EXPECT_TRUE(asked.front().contains(said)) << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(QStringLiteral("CAFE"))) << asked.front().toStdString();
    EXPECT_EQ(asked.front().count(QStringLiteral("sairia cortada")), 1) << asked.front().toStdString();
}
