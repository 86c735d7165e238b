// What a queue prints across, read from the PPDs this machine's drivers ship (printer-driver-ptouch,
// printer-driver-dymo, CUPS's sample drivers): each PPD as its driver hands it to the print server, its head and
// resolution as the driver really prints them. Where the driver runs here (foomatic-rip, Ghostscript and
// rastertoptch for the Brother P-touch and QL), a page blacker and wider than the head goes through it, and the
// lines it sends the printer are measured dot by dot.
#include "ReportTestTools.h"

#include "platform/report/QueueCapabilities.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace report;
using reporttest::driverPpd;

namespace {

constexpr double kPoint = 25.4 / 72;

QueueCapabilities fromPpd(const QByteArray& ppd)
{
    QueueFacts facts;
    facts.ppd = ppd;
    return QueueCapabilities(facts);
}

struct PpdCase {
    const char* ppd;
    int dpi;
    double widestMm; // the widest paper it takes
    double headMm;   // what its driver prints across
    QSizeF pageMm;   // a page wider than the head
    double fromMm, toMm; // what of it prints across
};

// The 24 mm P-touch: 16 bytes a line at 180 dpi; the 36 mm one, 48 at 360. The QL-570: its 62 mm roll's
// printable 59.04 mm, from 1.52 mm in (its raster line is 90 bytes). The DYMO 4XL: custom sizes to its 308-point
// roll, printing its printable 105.66 mm; the 450: 161.28 points. Zebra ZPL: 8 inches, its listed 209.9 mm label
// no wider; EPL2 and CPCL: 4 inches, CPCL's last point unprinted; the IntelliBar: its 630 points, wider than the
// only label it lists. The LaserJet: an A4 sheet within its border.
const PpdCase kPpds[] = {
    {"ptouch:0/ppd/ptouch-driver/Brother-PT-2430PC-ptouch-pt.ppd", 180, 23.99, 18.06, {24, 30}, 0, 18.06},
    {"ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd", 360, 35.98, 27.09, {36, 40}, 0, 27.09},
    {"ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd", 300, 62.09, 59.04, {62.09, 100}, 1.52, 60.56},
    {"dymo:0/cups/model/lw4xl.ppd", 300, 108.66, 105.66, {110, 50}, 0, 105.66},
    {"dymo:0/cups/model/lw450.ppd", 300, 56.9, 56.9, {60, 40}, 0, 56.8},
    {"drv:///sample.drv/zebra.ppd", 203, 203.2, 203.2, {209.9, 25.4}, 0, 203.2},
    {"drv:///sample.drv/zebraep2.ppd", 203, 101.6, 101.6, {106, 20}, 0, 101.6},
    {"drv:///sample.drv/zebracpl.ppd", 203, 101.6, 101.25, {106, 20}, 0, 101.25},
    {"drv:///sample.drv/intelbar.ppd", 300, 222.25, 222.25, {230, 50}, 0, 222.25},
    {"drv:///sample.drv/laserjet.ppd", 300, 297.04, 284.34, {210, 297}, 6.35, 203.55},
};

} // namespace

TEST(QueuePpd, EachDriversHeadAndResolutionAreWhatItsPpdStates)
{
    for (const PpdCase& c : kPpds) {
        SCOPED_TRACE(c.ppd);
        const QueueCapabilities queue = fromPpd(driverPpd(QString::fromLatin1(c.ppd)));
        EXPECT_EQ(queue.resolution(), c.dpi);
        EXPECT_NEAR(queue.widestMm(), c.widestMm, 0.01);
        EXPECT_NEAR(queue.headMm(), c.headMm, 0.01);
        const PrintedSpan span = queue.printedAcross(c.pageMm);
        EXPECT_NEAR(span.from, c.fromMm, 0.01);
        EXPECT_NEAR(span.to, c.toMm, 0.01);
    }
}

// A label whose text reaches past the head is asked about in the head's numbers, with what it loses; one whose
// ink stays within the head prints unasked.
TEST(QueuePpd, TextPastTheHeadIsAskedAboutInItsNumbers)
{
    struct Case {
        const char* ppd;
        QSizeF pageMm;
        QRectF inkMm;
        const char* question; // empty: printed unasked
    };
    const Case cases[] = {
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd", {36, 40}, {1, 1, 33, 38},
         "ficariam de fora 7 mm na largura, onde há o texto \"R$ 4,99\", porque a impressora imprime até 27,09 mm"},
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd", {36, 40}, {1, 1, 25, 38}, ""},
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-2430PC-ptouch-pt.ppd", {24, 30}, {1, 1, 22, 28},
         "imprime até 18,06 mm de largura"},
        {"dymo:0/cups/model/lw4xl.ppd", {110, 50}, {1, 1, 108, 48}, "imprime até 105,66 mm de largura"},
        {"dymo:0/cups/model/lw4xl.ppd", {110, 50}, {1, 1, 104, 48}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ppd) + " " + std::to_string(c.inkMm.right()));
        const QueueCapabilities queue = fromPpd(driverPpd(QString::fromLatin1(c.ppd)));
        const QueueCapabilities::PageDrawing drawing{[&] { return c.inkMm; }, [](const std::vector<QRectF>&) {
                                                         return QStringList{QStringLiteral("o texto \"R$ 4,99\"")};
                                                     }};
        const auto placed = queue.place(c.pageMm, drawing, QStringLiteral("Etiquetas"), queue.resolution());
        EXPECT_TRUE(placed.refusal.isEmpty()) << placed.refusal.toStdString();
        if (*c.question == 0)
            EXPECT_TRUE(placed.question.isEmpty()) << placed.question.toStdString();
        else
            EXPECT_TRUE(placed.question.contains(QString::fromUtf8(c.question))) << placed.question.toStdString();
    }
}

// A page wider than the widest roll the printer takes (by more than a roll's liner) is refused in the numbers
// its questions use: what its head prints across, then the roll it takes. One a little wider than its roll is
// its label cut: not refused, asked about in the head's numbers.
TEST(QueuePpd, ARefusalSaysWhatTheHeadPrintsAndTheRollItTakes)
{
    struct Case {
        const char* ppd;
        QSizeF pageMm;
        const char* refusal; // empty: not refused
    };
    const Case cases[] = {
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd", {50, 40},
         "\"PT9600\", que imprime até 27,09 mm de largura e leva rolos de até 35,98 mm. Nada foi impresso."},
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd", {40, 40}, ""},
        {"ptouch:0/ppd/ptouch-driver/Brother-PT-2430PC-ptouch-pt.ppd", {40, 30},
         "imprime até 18,06 mm de largura e leva rolos de até 23,99 mm."},
        {"ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd", {75, 70},
         "imprime até 59,04 mm de largura e leva rolos de até 62,09 mm."},
        {"dymo:0/cups/model/lw4xl.ppd", {120, 50}, "imprime até 105,66 mm de largura e leva rolos de até 108,66 mm."},
        {"dymo:0/cups/model/lw4xl.ppd", {110, 24}, ""},
        {"drv:///sample.drv/zebraep2.ppd", {110, 24}, "imprime até 101,6 mm de largura e leva rolos de até 108 mm."},
        {"drv:///sample.drv/zebracpl.ppd", {110, 24}, "imprime até 101,25 mm de largura e leva rolos de até 108 mm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ppd) + " " + std::to_string(c.pageMm.width()));
        const QueueCapabilities queue = fromPpd(driverPpd(QString::fromLatin1(c.ppd)));
        const QString refused = queue.refusal(c.pageMm, QStringLiteral("PT9600"));
        if (*c.refusal == 0) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            const auto placed = queue.place(c.pageMm, {[&] { return QRectF(QPointF(0.5, 0.5), c.pageMm - QSizeF(1, 1)); },
                                                       [](const std::vector<QRectF>&) { return QStringList{"o texto \"X\""}; }},
                                            QStringLiteral("PT9600"), queue.resolution());
            EXPECT_TRUE(placed.question.contains(QStringLiteral("imprime até %1 de largura")
                                                     .arg(QueueCapabilities::length(queue.headMm()))))
                << placed.question.toStdString();
        } else {
            EXPECT_TRUE(refused.contains(QString::fromUtf8(c.refusal))) << refused.toStdString();
        }
    }
}

// On a continuous roll whose driver takes custom sizes, a label wider than the head whose short side fits it goes
// turned along the roll, on a paper of its own size turned, and what the border the driver leaves at the cut ends
// would take (2,96 mm on the QL-570) is asked about as on the 100 x 29 gondola the driver turns itself. A die-cut
// roll (the queue's settings or its PPD's default say "Labels") and a tape printer whose PPD says nothing of its
// media keep the rule of a page upright: refused wider than the roll, asked about what the head cuts.
TEST(QueuePpd, AContinuousRollTakesALabelTurnedAndADieCutOneDoesNot)
{
    const QByteArray ql = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd"));
    const QByteArray qlDieCut = QByteArray(ql).replace("*DefaultMediaType: Tape", "*DefaultMediaType: Labels");
    ASSERT_NE(qlDieCut, ql);
    const QByteArray pt9600 = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd"));
    const QHash<QString, QString> labels{{QStringLiteral("mediatype"), QStringLiteral("Labels")}};
    struct Case {
        const char* what;
        QByteArray ppd;
        QHash<QString, QString> settings;
        QSizeF pageMm;
        QRectF inkMm;
        bool turned;
        const char* said; // what its refusal or question says; empty for neither
        bool refused;
    };
    const Case cases[] = {
        {"100 x 30, clear of its ends", ql, {}, {100, 30}, {3.5, 2, 93, 26}, true, "", false},
        {"100 x 30, its title at its ends", ql, {}, {100, 30}, {1, 2, 98, 26}, true,
         "A etiqueta de 100 x 30 mm sairia cortada na impressora \"QL570\": ficariam de fora 4,3 mm na largura, "
         "onde há o texto \"CAFE\", porque a impressora deixa sem imprimir 2,96 mm à esquerda e 2,96 mm à direita.",
         false},
        {"80 x 55", ql, {}, {80, 55}, {4, 3, 72, 49}, true, "", false},
        {"the gondola's 100 x 29, which the driver turns", ql, {}, {100, 29}, {3.5, 2, 93, 25}, false, "", false},
        {"100 x 61, taller than the head", ql, {}, {100, 61}, {4, 4, 92, 53}, false, "leva rolos de até 62,09 mm",
         true},
        {"on die-cut labels chosen in the queue's settings", ql, labels, {100, 30}, {3.5, 2, 93, 26}, false,
         "A etiqueta de 100 x 30 mm não cabe na impressora \"QL570\", que imprime até 59,04 mm de largura e leva "
         "rolos de até 62,09 mm. Nada foi impresso.",
         true},
        {"on die-cut labels the PPD's default", qlDieCut, {}, {100, 30}, {3.5, 2, 93, 26}, false,
         "leva rolos de até 62,09 mm", true},
        {"on a P-touch, whose PPD names no media", pt9600, {}, {40, 20}, {1, 1, 38, 18}, false,
         "imprime até 27,09 mm de largura", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueueFacts facts;
        facts.ppd = c.ppd;
        facts.settings = c.settings;
        const QueueCapabilities queue(facts);
        const QueueCapabilities::PageDrawing drawing{[&] { return c.inkMm; }, [](const std::vector<QRectF>&) {
                                                         return QStringList{QueueCapabilities::textNamed(QStringLiteral("CAFE"))};
                                                     }};
        const auto placed = queue.place(c.pageMm, drawing, QStringLiteral("QL570"), queue.resolution());
        EXPECT_EQ(placed.refusal.isEmpty(), !c.refused) << placed.refusal.toStdString();
        EXPECT_EQ(placed.turned, c.turned);
        if (c.turned) {
            EXPECT_EQ(placed.paperMm, c.pageMm.transposed());
        }
        const QString said = c.refused ? placed.refusal : placed.question;
        if (*c.said == 0)
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        else
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

// A refusal and a question over a page a little wider than the printer say the same width, what it prints
// across the paper the page goes on: a DYMO 450's head in whole points (56,8 mm), a QL's 62 mm roll less its
// border, a P-touch's head.
TEST(QueuePpd, ARefusalAndAQuestionSayOneWidth)
{
    static const QRegularExpression width(QStringLiteral("imprime até ([0-9,]+ mm) de largura"));
    for (const PpdCase& c : kPpds) {
        if (!QueueCapabilities::standardSheet(c.pageMm).isEmpty())
            continue;
        SCOPED_TRACE(c.ppd);
        const QueueCapabilities queue = fromPpd(driverPpd(QString::fromLatin1(c.ppd)));
        // As tall as the table's page: taller than a roll's head, which would take it turned.
        const QString refused = queue.refusal({c.widestMm + 20, c.pageMm.height()}, QStringLiteral("Etiquetas"));
        const QSizeF wider(c.widestMm + 2, c.pageMm.height());
        const auto placed = queue.place(wider, {[&] { return QRectF(QPointF(0, 0), wider); },
                                                [](const std::vector<QRectF>&) { return QStringList{"o texto \"X\""}; }},
                                        QStringLiteral("Etiquetas"), queue.resolution());
        const auto inRefusal = width.match(refused), inQuestion = width.match(placed.question);
        ASSERT_TRUE(inRefusal.hasMatch()) << refused.toStdString();
        ASSERT_TRUE(inQuestion.hasMatch()) << placed.question.toStdString();
        EXPECT_EQ(inRefusal.captured(1), inQuestion.captured(1)) << refused.toStdString() << "\n"
                                                                 << placed.question.toStdString();
    }
}

// A question over a page that loses more than three things names each of them, the codes first, several of a
// kind together by their number.
TEST(QueuePpd, AQuestionNamesEveryThingItCuts)
{
    const QueueCapabilities queue = fromPpd(driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd")));
    const QStringList cut = {QueueCapabilities::textNamed(QStringLiteral("UN")),
                             QueueCapabilities::textNamed(QStringLiteral("BISCOITO RECHEADO")),
                             QueueCapabilities::pictureNamed(QStringLiteral("logo")),
                             QueueCapabilities::barcodeNamed(QStringLiteral("7891234567895")),
                             QueueCapabilities::textNamed(QStringLiteral("R$ 4,99")),
                             QueueCapabilities::textNamed(QStringLiteral("17/12")),
                             QueueCapabilities::barcodeNamed(QStringLiteral("7890000000017"))};
    const auto placed = queue.place({100, 29}, {[] { return QRectF(0.2, 0.2, 99.6, 28.6); },
                                                [&](const std::vector<QRectF>&) { return cut; }},
                                    QStringLiteral("QL-570"), queue.resolution());
    EXPECT_TRUE(placed.question.contains(
        QStringLiteral("onde há 2 códigos de barras (7891234567895 e 7890000000017), 4 textos (\"UN\", \"BISCOITO "
                       "RECHEADO\", \"R$ 4,99\" e \"17/12\") e a imagem logo, porque a impressora")))
        << placed.question.toStdString();
    EXPECT_EQ(QueueCapabilities::thingsSaid({cut[4], cut[3]}),
              QStringLiteral("o código de barras 7891234567895 e o texto \"R$ 4,99\""));
}

// A driver file that states what its driver will act on and the program cannot trust refuses the queue before
// anything is sent, naming the queue, the file's line and what to do, and inventing no roll: a raster line of 1
// byte (a head of 0,68 mm: a blank label) or of 300000000 bytes (the driver stops the job), a default resolution
// the file does not list (the driver renders at 600 dpi for a printer of 203 or 300), a file cut short (its driver
// would print without the rest). Its sound numbers stand: a sound line is the head, a listed default the
// resolution, and a default the queue's own settings override is no fault.
TEST(QueuePpd, ADriverFileTheProgramCannotTrustRefusesTheQueue)
{
    auto foomatic = [](const char* bytesPerLine) {
        return QByteArray("*PPD-Adobe: \"4.3\"\n*DefaultResolution: 300dpi\n"
                          "*PaperDimension 62mm/62mm: \"176 284\"\n*ImageableArea 62mm/62mm: \"4.32 8.40 171.68 275.60\"\n"
                          "*FoomaticRIPOptionSetting Resolution=300dpi: \" -r300x300\"\n"
                          "*DefaultBytesPerLine: B\n*FoomaticRIPOptionSetting BytesPerLine=B: \" BytesPerLine=") +
               bytesPerLine + "\"\n";
    };
    const QByteArray listing = "*PPD-Adobe: \"4.3\"\n*OpenUI *Resolution: PickOne\n*DefaultResolution: 600dpi\n"
                               "*Resolution 203dpi/203 dpi: \"\"\n*Resolution 300dpi/300 dpi: \"\"\n"
                               "*CloseUI: *Resolution\n*PaperDimension w288h432/4 x 6: \"288 432\"\n"
                               "*ImageableArea w288h432/4 x 6: \"0 0 288 432\"\n";
    const QByteArray sound = QByteArray(listing).replace("Resolution: 600dpi", "Resolution: 203dpi");
    // The P-touch's own file, cut short where its raster line was still to come.
    const QByteArray pt9600 = driverPpd(QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-PT-9600-ptouch-pt.ppd"));
    const QByteArray cut = pt9600.left(pt9600.indexOf("*FoomaticRIPOption BytesPerLine"));
    struct Case {
        const char* what;
        QByteArray ppd;
        std::vector<int> serverDpi; // printer-resolution-supported
        QHash<QString, QString> settings;
        const char* refusal; // empty: not refused; then its resolution and head
        int dpi;
        double headMm;
    };
    const Case cases[] = {
        {"a line of 1 byte", foomatic("1"), {}, {},
         "na linha 7 (\"*FoomaticRIPOptionSetting BytesPerLine=B: \" BytesPerLine=1\"\"), manda o driver enviar 1 byte "
         "em cada linha de pontos, uma linha de 0,68 mm de largura",
         0, 0},
        {"a line of 300000000 bytes", foomatic("300000000"), {}, {},
         "enviar 300000000 bytes em cada linha de pontos, e o driver aceita de 1 a 255", 0, 0},
        {"a line whose bits wrap to 8", foomatic("536870913"), {}, {}, "e o driver aceita de 1 a 255", 0, 0},
        {"a line beyond any count", foomatic("99999999999999999999"), {}, {}, "e o driver aceita de 1 a 255", 0, 0},
        {"a line of no byte", foomatic("0"), {}, {}, "uma linha de 0 mm de largura", 0, 0},
        {"a sound line", foomatic("90"), {}, {}, "", 300, 59.04},
        {"a narrower sound line", foomatic("64"), {}, {}, "", 300, 43.35},
        {"a default resolution it does not list", listing, {}, {},
         "na linha 3 (\"*DefaultResolution: 600dpi\"), dá 600 dpi como a resolução de cada trabalho, e ela não está "
         "entre as que o arquivo lista (203 e 300 dpi)",
         0, 0},
        {"... the server supporting one", listing, {203}, {}, "na linha 3", 0, 0},
        {"... the queue's settings choosing one", listing, {}, {{QStringLiteral("resolution"), QStringLiteral("203dpi")}},
         "", 203, 101.6},
        {"a listed default", QByteArray(listing).replace("Resolution: 600dpi", "Resolution: 300dpi"), {}, {}, "", 300,
         101.6},
        {"a file cut short", cut, {}, {},
         "termina na linha 238 sem fechar o grupo \"Finishing\" aberto na linha 146: está incompleto", 0, 0},
        {"a value cut short", listing + "*FoomaticRIPCommandLine: \"gs -q -dBATCH&&\n-sDEVICE=cups", {203}, {},
         "termina na linha 10 sem fechar o valor de \"*FoomaticRIPCommandLine\" aberto na linha 9", 0, 0},
        {"the same file whole", pt9600, {}, {}, "", 360, 27.09},
        {"a custom width of 1 point", sound + "*MaxMediaWidth: \"1\"\n", {}, {}, "", 203, 101.6},
        {"a custom width of 3 inches", sound + "*MaxMediaWidth: \"216\"\n", {}, {}, "", 203, 76.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueueFacts facts;
        facts.ppd = c.ppd;
        facts.supportedDpi = c.serverDpi;
        facts.settings = c.settings;
        const QueueCapabilities queue(facts);
        const QString refused = queue.refusal({24, 20}, QStringLiteral("Etiquetas"));
        if (*c.refusal == 0) {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            EXPECT_EQ(queue.resolution(), c.dpi);
            EXPECT_NEAR(queue.headMm(), c.headMm, 0.01);
            continue;
        }
        EXPECT_TRUE(refused.startsWith(
            QStringLiteral("A fila \"Etiquetas\" não pode imprimir: o arquivo do driver (PPD) dela")))
            << refused.toStdString();
        EXPECT_TRUE(refused.contains(QString::fromUtf8(c.refusal))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("no servidor de impressão (CUPS), escolhendo o driver dela")))
            << refused.toStdString();
        EXPECT_FALSE(refused.contains(QStringLiteral("rolos"))) << refused.toStdString();
        // Whatever is asked of it, the queue is refused first.
        const auto placed =
            queue.place({24, 20}, {[] { return QRectF(1, 1, 22, 18); }, {}}, QStringLiteral("Etiquetas"), 203);
        EXPECT_EQ(placed.refusal, refused);
    }
    // A border below nothing or of a foot is not the border of the custom sizes; one of a few points is.
    for (const auto& [border, left] : {std::pair{"-20 0 -20 0", 0.0}, {"900 0 900 0", 0.0}, {"5.76 0 5.76 0", 2.03}}) {
        SCOPED_TRACE(border);
        QueueFacts facts;
        facts.ppd = sound + "*CustomPageSize True: \"pop pop pop\"\n*HWMargins: " + border + "\n";
        EXPECT_NEAR(QueueCapabilities(facts).marginsFor({50, 30}).left, left, 0.01);
    }
}

// No driver file this machine's drivers ship is taken for a broken one: every Brother P-touch and QL, DYMO, CUPS
// sample and installed PPD opens and closes what it opens, lists its default resolution and states a raster line
// its driver takes.
TEST(QueuePpd, NoDriverFileThisMachineShipsIsRefused)
{
    QStringList names;
    for (const char* driver : {"ptouch", "dymo"}) {
        QProcess list;
        list.start(QStringLiteral("/usr/lib/cups/driver/") + QLatin1String(driver), {QStringLiteral("list")});
        ASSERT_TRUE(list.waitForFinished(60000) && list.exitCode() == 0) << driver;
        static const QRegularExpression name(QStringLiteral("^\"([^\"]+)\""), QRegularExpression::MultilineOption);
        for (auto it = name.globalMatch(QString::fromUtf8(list.readAllStandardOutput())); it.hasNext();)
            names << it.next().captured(1);
    }
    QFile sample(QStringLiteral("/usr/share/cups/drv/sample.drv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    static const QRegularExpression pcFile(QStringLiteral("PCFileName\\s+\"([^\"]+)\""));
    for (auto it = pcFile.globalMatch(QString::fromLatin1(sample.readAll())); it.hasNext();)
        names << QStringLiteral("drv:///sample.drv/") + it.next().captured(1).toLower();
    ASSERT_GT(names.size(), 40);
    // Each made by its driver, a few at a time.
    std::vector<std::pair<QString, QByteArray>> ppds;
    std::deque<std::pair<QString, std::unique_ptr<QProcess>>> making;
    auto finish = [&] {
        auto& [name, process] = making.front();
        EXPECT_TRUE(process->waitForFinished(180000) && process->exitCode() == 0) << name.toStdString();
        ppds.emplace_back(name, process->readAllStandardOutput());
        making.pop_front();
    };
    for (const QString& name : names) {
        if (making.size() == 4)
            finish();
        auto process = std::make_unique<QProcess>();
        process->setStandardErrorFile(QProcess::nullDevice());
        const QString driver = name.startsWith(QLatin1String("drv:///"))
                                   ? QStringLiteral("/usr/lib/cups/daemon/cups-driverd")
                                   : QStringLiteral("/usr/lib/cups/driver/") + name.section(u':', 0, 0);
        process->start(driver, {QStringLiteral("cat"), name});
        making.emplace_back(name, std::move(process));
    }
    while (!making.empty())
        finish();
    QDirIterator installed(QStringLiteral("/usr/share/ppd"), {QStringLiteral("*.ppd")}, QDir::Files,
                           QDirIterator::Subdirectories);
    while (installed.hasNext()) {
        QFile file(installed.next());
        if (file.open(QIODevice::ReadOnly))
            ppds.emplace_back(file.fileName(), file.readAll());
    }
    for (const auto& [name, ppd] : ppds) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(ppd.isEmpty());
        QueueFacts facts;
        facts.ppd = ppd;
        const QString refused = QueueCapabilities(facts).refusal({10, 10}, QStringLiteral("Etiquetas"));
        EXPECT_FALSE(refused.contains(QStringLiteral("arquivo do driver"))) << refused.toStdString();
    }
}

namespace {

// The lines a Brother raster stream sends (rastertoptch's output): 'G' with a PackBits line, 'g' with a plain
// one, 'Z' for a blank one.
std::vector<QByteArray> brotherLines(const QByteArray& stream)
{
    std::vector<QByteArray> lines;
    qsizetype i = stream.indexOf("\x1b@");
    if (i < 0)
        return lines;
    i += 2;
    auto at = [&](qsizetype k) { return k < stream.size() ? uchar(stream[k]) : uchar(0); };
    while (i < stream.size()) {
        const uchar c = at(i);
        if (c == 0x1b && at(i + 1) == 'i') { // ESC i and its arguments
            static const std::map<uchar, int> arguments{{'R', 1}, {'M', 1}, {'K', 1}, {'A', 1}, {'d', 2},
                                                        {'z', 10}, {'c', 5}, {'S', 0}, {'U', 15}};
            const auto known = arguments.find(at(i + 2));
            if (known == arguments.end()) {
                ADD_FAILURE() << "unknown command ESC i " << int(at(i + 2));
                break;
            }
            i += 3 + known->second;
        } else if (c == 0x1b) {
            i += 2;
        } else if (c == 'M') {
            i += 2;
        } else if (c == 'G') {
            const int n = at(i + 1) | at(i + 2) << 8;
            QByteArray line;
            for (qsizetype k = i + 3; k < i + 3 + n;) {
                const int count = at(k++);
                if (count < 128) {
                    line += stream.mid(k, count + 1);
                    k += count + 1;
                } else if (count > 128) {
                    line += QByteArray(257 - count, char(at(k++)));
                }
            }
            lines.push_back(line);
            i += 3 + n;
        } else if (c == 'g') {
            const int n = at(i + 2);
            lines.push_back(stream.mid(i + 3, n));
            i += 3 + n;
        } else if (c == 'Z') {
            lines.emplace_back();
            ++i;
        } else if (c == 0x0c || c == 0x1a) {
            ++i;
        } else {
            ADD_FAILURE() << "unknown byte " << int(c) << " at " << i;
            break;
        }
    }
    return lines;
}

int dotsSet(const QByteArray& line)
{
    int n = 0;
    for (const char byte : line)
        n += __builtin_popcount(uchar(byte));
    return n;
}

} // namespace

// A page all black, wider than the head, through the driver: the widest line it sends holds the head's dots and
// its lines come at the resolution the program draws at, less the border at the ends.
TEST(QueuePpd, ABrotherDriverPrintsTheHeadAndResolutionTheProgramTakes)
{
    QTemporaryDir dir;
    for (const PpdCase& c : kPpds) {
        if (!QByteArray(c.ppd).startsWith("ptouch:"))
            continue;
        SCOPED_TRACE(c.ppd);
        const QByteArray ppd = driverPpd(QString::fromLatin1(c.ppd));
        const QueueCapabilities queue = fromPpd(ppd);
        const QString ppdPath = dir.filePath(QStringLiteral("queue.ppd"));
        QFile ppdFile(ppdPath);
        ASSERT_TRUE(ppdFile.open(QIODevice::WriteOnly) && ppdFile.write(ppd) == ppd.size());
        ppdFile.close();
        // The widest paper it lists, all black, 70 mm long: longer than a roll's head, which takes a shorter page
        // turned.
        const double widthPt = std::round(c.widestMm / kPoint), lengthPt = std::round(70 / kPoint);
        const QString ps = dir.filePath(QStringLiteral("page.ps"));
        QFile psFile(ps);
        ASSERT_TRUE(psFile.open(QIODevice::WriteOnly));
        psFile.write(QStringLiteral("%!PS\n<</PageSize[%1 %2]>>setpagedevice 0 0 %1 %2 rectfill showpage\n")
                         .arg(widthPt)
                         .arg(lengthPt)
                         .toLatin1());
        psFile.close();
        QProcess rip;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PPD"), ppdPath);
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/lib/cups/filter:") + env.value(QStringLiteral("PATH")));
        rip.setProcessEnvironment(env);
        rip.start(QStringLiteral("/usr/lib/cups/filter/foomatic-rip"),
                  {QStringLiteral("1"), QStringLiteral("teste"), QStringLiteral("faixa"), QStringLiteral("1"),
                   QString(), ps});
        ASSERT_TRUE(rip.waitForFinished(120000) && rip.exitCode() == 0) << rip.readAllStandardError().toStdString();
        const std::vector<QByteArray> lines = brotherLines(rip.readAllStandardOutput());
        ASSERT_FALSE(lines.empty());
        int ink = 0;
        for (const QByteArray& line : lines)
            ink = std::max(ink, dotsSet(line));
        const double headDots = queue.headMm() / 25.4 * queue.resolution();
        EXPECT_LE(ink, std::ceil(headDots)) << "the driver burns more dots than the head the program takes";
        EXPECT_GE(ink, std::floor(headDots) - 8) << "the driver burns fewer dots than the head the program takes";
        const PaperMargins border = queue.marginsFor(QSizeF(widthPt * kPoint, lengthPt * kPoint));
        const double printedLines = (lengthPt * kPoint - border.top - border.bottom) / 25.4 * queue.resolution();
        EXPECT_NEAR(double(lines.size()), printedLines, 2);
    }
}
