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
    QueueFacts facts;
    facts.ppd = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd"));
    const QueueCapabilities ql(facts);
    QStringList asked;
    const ScopedPrintQuestion no([&](const QString& question) {
        asked << question;
        return false;
    });
    EXPECT_THROW(PrintRoad::drawingFor(report, &ql, QStringLiteral("QL-570")), DeclinedLabel);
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
    QueueFacts facts;
    facts.ppd = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd"));
    const QueueCapabilities ql(facts);
    QStringList asked;
    const ScopedPrintQuestion no([&](const QString& question) {
        asked << question;
        return false;
    });
    EXPECT_THROW(PrintRoad::drawingFor(report, &ql, QStringLiteral("QL-570")), DeclinedLabel);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains(QStringLiteral("\"R$ 15,49\""))) << asked.front().toStdString();
    EXPECT_FALSE(asked.front().contains(QStringLiteral("código de barras"))) << asked.front().toStdString();
}
