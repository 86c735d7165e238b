// What a label printer's driver receives. A job printed by the program to a queue of each kind a shop uses is
// held on the test server, taken back from it and run through that queue's own filters with its PPD
// (cupsfilter) to the raster the driver's last filter gets, which libcups reads back dot by dot. The queues:
// IPP Everywhere queues made from ZPL and EPL2 printers served by lprint (2- and 4-inch, 203, 300 and 600 dpi:
// PWG raster, which lprint turns line by line into the printer's language); CUPS's sample drivers (Zebra ZPL at
// 203 and 300 dpi, EPL2 page mode, EPL line mode, CPCL, Intellitech IntelliBar: CUPS raster, before
// rastertolabel); the DYMO LabelWriter 4XL and 450 (before raster2dymolw); a Brother QL-570 (printer-driver-
// ptouch, whose foomatic-rip runs Ghostscript's cups device and rastertoptch: the same raster from gstoraster,
// before rastertoptch). Ghostscript renders only a PPD's printable area, so what a driver's border would cut is
// missing from its raster.
// Checked on each: every label prints whole (the raster's ink is the label's drawing, its first and last letters
// and digits, and every barcode decodes), one-module bars and spaces are the same whole number of dots, copies
// are pages; a 4-inch head takes the 106 mm three-across strip and asks before cutting a text drawn past 101.6 mm;
// a border or a width that would cut a text or bars is never passed without a word, one that cuts only blank or
// frame lines prints; A4 sheets print on office queues, and a label on them lies in the middle of the sheet,
// clear of its border; the DYMO 450's 56.9 mm head takes a wider label upright; a roll too wide is refused
// before anything is asked; digits beside a driver's border keep every dot row; a queue changed at the server is
// seen by the next job.
#include "CupsJobs.h"
#include "ReportTestTools.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cups/raster.h>
#include <deque>
#include <fcntl.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace report;
using namespace reporttest;

namespace {

// A page as the driver gets it: every dot black or white.
struct RasterPage {
    QImage dots; // Format_Grayscale8, 0 where the printer burns a dot
    int dpi = 0;
    int copies = 0; // the printer's own count of this page (NumCopies)
};

bool darkDot(const cups_page_header2_t& h, const unsigned char* line, unsigned x)
{
    if (h.cupsBitsPerPixel == 1) {
        const bool set = (line[x / 8] >> (7 - x % 8)) & 1;
        return h.cupsColorSpace == CUPS_CSPACE_K ? set : !set;
    }
    const unsigned char v = line[x * (h.cupsBitsPerPixel / 8)]; // the first colour of the dot
    return h.cupsColorSpace == CUPS_CSPACE_K ? v >= 128 : v < 128;
}

// The pages of a CUPS or PWG raster file.
std::vector<RasterPage> readRaster(const QString& path)
{
    std::vector<RasterPage> pages;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return pages;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t h;
    while (raster && cupsRasterReadHeader2(raster, &h)) {
        RasterPage page{QImage(int(h.cupsWidth), int(h.cupsHeight), QImage::Format_Grayscale8), int(h.HWResolution[0]),
                        int(h.NumCopies)};
        std::vector<unsigned char> line(h.cupsBytesPerLine);
        for (unsigned y = 0; y < h.cupsHeight; ++y) {
            if (cupsRasterReadPixels(raster, line.data(), h.cupsBytesPerLine) != h.cupsBytesPerLine)
                break;
            uchar* out = page.dots.scanLine(int(y));
            for (unsigned x = 0; x < h.cupsWidth; ++x)
                out[x] = darkDot(h, line.data(), x) ? 0 : 255;
        }
        pages.push_back(std::move(page));
    }
    cupsRasterClose(raster);
    ::close(fd);
    return pages;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A queue of the test: how it is made and what its printer prints.
struct QueueKind {
    const char* name;
    const char* lprintDriver; // an lprint printer behind an IPP Everywhere queue, or nullptr
    const char* model;        // the PPD of a driver queue (lpadmin -m)
    const char* option;       // a PPD option of the queue, or nullptr
    int dpi;
    double headMm;   // the widest line the printer burns
    double borderMm; // what its driver leaves unprinted at the label's top and bottom
};

// The widths: lprint's 2- and 4-inch heads; the sample ZPL driver's 8 inches, its EPL and CPCL drivers' 4 and
// the IntelliBar's 630 points (PPD MaxMediaWidth); the DYMO 4XL's roll's printable 105.66 mm (its driver ends
// each line at dot 1248) and the 450's widest custom size (161.28 points); the QL's 62 mm roll. Borders: the IntelliBar PPD's HWMargins (5.76 points) and the QL's (8.4 points).
constexpr QueueKind kQueues[] = {
    {"LprintZpl203", "zpl_4inch-203dpi-dt", nullptr, nullptr, 203, 101.6, 0},
    {"LprintZpl300", "zpl_4inch-300dpi-dt", nullptr, nullptr, 300, 101.6, 0},
    {"LprintZpl600", "zpl_4inch-600dpi-tt", nullptr, nullptr, 600, 101.6, 0},
    {"LprintZpl2pol203", "zpl_2inch-203dpi-dt", nullptr, nullptr, 203, 50.8, 0},
    {"LprintZpl2pol300", "zpl_2inch-300dpi-dt", nullptr, nullptr, 300, 50.8, 0},
    {"LprintZpl2pol600", "zpl_2inch-600dpi-tt", nullptr, nullptr, 600, 50.8, 0},
    {"LprintEpl203", "epl2_4inch-203dpi-dt", nullptr, nullptr, 203, 101.6, 0},
    {"LprintEpl300", "epl2_4inch-300dpi-dt", nullptr, nullptr, 300, 101.6, 0},
    {"LprintEpl2pol203", "epl2_2inch-203dpi-dt", nullptr, nullptr, 203, 50.8, 0},
    {"LprintEpl2pol300", "epl2_2inch-300dpi-dt", nullptr, nullptr, 300, 50.8, 0},
    {"Zebra203", nullptr, "drv:///sample.drv/zebra.ppd", nullptr, 203, 203.2, 0},
    {"Zebra300", nullptr, "drv:///sample.drv/zebra.ppd", "Resolution=300dpi", 300, 203.2, 0},
    {"ZebraEpl2", nullptr, "drv:///sample.drv/zebraep2.ppd", nullptr, 203, 101.6, 0},
    {"ZebraEplLinha", nullptr, "drv:///sample.drv/zebraep1.ppd", nullptr, 203, 101.6, 0},
    {"ZebraCpcl", nullptr, "drv:///sample.drv/zebracpl.ppd", nullptr, 203, 101.6, 0},
    {"IntelliBar", nullptr, "drv:///sample.drv/intelbar.ppd", nullptr, 300, 222.25, 2.03},
    {"Dymo4XL", nullptr, "dymo:0/cups/model/lw4xl.ppd", nullptr, 300, 105.66, 0},
    {"Dymo450", nullptr, "dymo:0/cups/model/lw450.ppd", nullptr, 300, 56.9, 0},
    {"BrotherQL570", nullptr, "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd", nullptr, 300, 62, 2.96},
};

// Office queues for A4 sheets: a driverless PWG-raster queue at 300 dpi that prints the whole sheet (its PPD as
// cups-filters writes one for an IPP Everywhere office printer, below), and CUPS's HP LaserJet PCL driver, whose
// border is 6.35 mm at the sides and 12.7 mm at top and bottom.
constexpr QueueKind kSheetQueues[] = {
    {"DriverlessA4", nullptr, nullptr, nullptr, 300, 210, 0},
    {"LaserJet", nullptr, "drv:///sample.drv/laserjet.ppd", nullptr, 300, 210, 12.7},
};

constexpr const char* kDriverlessA4Ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "2.4"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*FileSystem: False
*PCFileName: "drvless.ppd"
*Manufacturer: "Teste"
*ModelName: "Teste A4 driverless"
*Product: "(Teste A4 driverless)"
*NickName: "Teste A4 driverless, driverless"
*ShortNickName: "Teste A4 driverless"
*ColorDevice: False
*cupsVersion: 2.4
*cupsLanguages: "en"
*cupsFilter2: "image/pwg-raster image/pwg-raster 0 -"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: iso_a4_210x297mm
*PageSize iso_a4_210x297mm/A4: "<</PageSize[595.275590551181 841.889763779528]>>setpagedevice"
*PageSize na_letter_8.5x11in/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: iso_a4_210x297mm
*PageRegion iso_a4_210x297mm/A4: "<</PageSize[595.275590551181 841.889763779528]>>setpagedevice"
*PageRegion na_letter_8.5x11in/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: iso_a4_210x297mm
*DefaultPaperDimension: iso_a4_210x297mm
*ImageableArea iso_a4_210x297mm: "0 0 595.275590551181 841.889763779528"
*PaperDimension iso_a4_210x297mm: "595.275590551181 841.889763779528"
*ImageableArea na_letter_8.5x11in: "0 0 612 792"
*PaperDimension na_letter_8.5x11in: "612 792"
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: Gray
*ColorModel Gray/Grayscale: "<</cupsColorSpace 18/cupsBitsPerColor 8/cupsColorOrder 0/cupsCompression 0>>setpagedevice"
*CloseUI: *ColorModel
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
)ppd";

// A queue on the test server, its jobs held, and the PPD its filters follow.
struct Queue {
    QueueKind kind;
    QString name, ppd;
    bool pwg() const { return kind.lprintDriver != nullptr || kind.model == nullptr; }
    bool narrow() const { return kind.headMm < 100; }
    bool fourInch() const { return qFuzzyCompare(kind.headMm, 101.6); }
};

// A job the program printed (or refused) and the raster its queue's driver gets.
struct Job {
    const Queue* queue = nullptr;
    QString title;
    QString refusal; // the program's message when it sent nothing
    bool sent = false;
    QString pdf, raster, media;
    int copies = 0;
    std::vector<RasterPage> pages;
};

// Dark where a printer burns a dot.
bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

QRect inkBox(const QImage& image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What is wrong with `printed` (a page as the driver gets it) against `drawn` (the label drawn at the queue's
// dots): empty when it holds the whole drawing, within the printer's width, and zbar reads every one of `codes`
// in it ("EAN-13:7891234567895", as often as the label holds it). The drawing may stand elsewhere on the page
// (moved clear of a border): it is found by its ink.
QString wholeProblem(const QImage& drawn, const QImage& printed, const QueueKind& kind, const QStringList& codes)
{
    const QRect want = inkBox(drawn), got = inkBox(printed);
    if (got.isNull())
        return QStringLiteral("nothing printed");
    const int slack = std::max(2, kind.dpi / 120);
    QString problem;
    if (std::abs(got.width() - want.width()) > slack || std::abs(got.height() - want.height()) > slack)
        problem += QStringLiteral("the drawing's %1 x %2 dots reach the driver as %3 x %4 (at %5,%6 of %7,%8); ")
                       .arg(want.width())
                       .arg(want.height())
                       .arg(got.width())
                       .arg(got.height())
                       .arg(got.left())
                       .arg(got.top())
                       .arg(want.left())
                       .arg(want.top());
    if (got.right() + 1 > qRound(kind.headMm * kind.dpi / 25.4) + 1)
        problem += QStringLiteral("ink beyond the head's %1 mm; ").arg(kind.headMm);
    const QImage a = drawn.copy(want), b = printed.copy(QRect(got.topLeft(), want.size()));
    const double drawnFound = inkAgreement(a, b), printedFound = inkAgreement(b, a);
    if (drawnFound < 0.97 || printedFound < 0.97)
        problem += QStringLiteral("%1% of the drawing's ink printed, %2% of the printed ink drawn; ")
                       .arg(drawnFound * 100, 0, 'f', 1)
                       .arg(printedFound * 100, 0, 'f', 1);
    QStringList read = decode(printed);
    for (const QString& code : codes)
        if (!read.removeOne(code))
            problem += QStringLiteral("%1 does not decode; ").arg(code);
    return problem;
}

// What is wrong with the barcode in `bars`: empty when its one-module bars and spaces are the same whole number
// of dots, at least 0.25 mm.
QString moduleProblem(const QImage& bars, int dpi)
{
    const BarInk m = measureBars(bars);
    const std::vector<int> runs = barRuns(bars, m);
    if (runs.size() <= 20)
        return QStringLiteral("no barcode where it was drawn");
    int narrowestBar = 1000, narrowestSpace = 1000;
    for (size_t i = 0; i < runs.size(); ++i)
        (i % 2 == 0 ? narrowestBar : narrowestSpace) = std::min(i % 2 == 0 ? narrowestBar : narrowestSpace, runs[i]);
    QString problem;
    if (narrowestBar != narrowestSpace)
        problem += QStringLiteral("bars grow at the printer: the narrowest bar %1 dots, the narrowest space %2; ")
                       .arg(narrowestBar)
                       .arg(narrowestSpace);
    if (narrowestBar < int(std::ceil(0.25 * dpi / 25.4 - 0.05)))
        problem += QStringLiteral("a module of %1 dots; ").arg(narrowestBar);
    QStringList odd;
    for (int w : runs)
        if (w % narrowestBar != 0)
            odd << QString::number(w);
    if (!odd.isEmpty())
        problem +=
            QStringLiteral("bars and spaces of %1 dots with a module of %2; ").arg(odd.join(u' ')).arg(narrowestBar);
    return problem;
}

// Runs check(i) for i below n on a few threads: zbar and the dot by dot comparisons take most of the test's time.
template <typename Check> void inParallel(size_t n, const Check& check)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < n; i = next++)
                check(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

// A label from its objects (JSON), `mm` wide and high.
std::unique_ptr<Layout> label(const QSizeF& mm, const QString& objects)
{
    return layoutFromJson(QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "Rasters",
        "pages": [{"width": %1, "height": %2, "bands": [{"kind": "page", "name": "P", "objects": [%3]}]}]})")
                              .arg(mm.width())
                              .arg(mm.height())
                              .arg(objects)
                              .toUtf8());
}

QString text(const char* name, const QRectF& box, const QString& value, double size, const char* align)
{
    return QStringLiteral(R"({"type": "text", "name": "%1", "left": %2, "top": %3, "width": %4, "height": %5,
        "text": "%6", "font": {"family": "Arial", "size": %7, "bold": true}, "align": "%8", "valign": "center",
        "wordWrap": false})")
        .arg(QLatin1String(name))
        .arg(box.left())
        .arg(box.top())
        .arg(box.width())
        .arg(box.height())
        .arg(value)
        .arg(size)
        .arg(QLatin1String(align));
}

QString barcode(const char* symbology, const char* data, const QRectF& box)
{
    return QStringLiteral(R"({"type": "barcode", "name": "B", "left": %1, "top": %2, "width": %3, "height": %4,
        "symbology": "%5", "data": "%6", "showText": true})")
        .arg(box.left())
        .arg(box.top())
        .arg(box.width())
        .arg(box.height())
        .arg(QLatin1String(symbology), QLatin1String(data));
}

QString line(const char* name, double left, double top, double width)
{
    return QStringLiteral(R"({"type": "line", "name": "%1", "left": %2, "top": %3, "width": %4, "height": 0,
        "lineWidth": 0.3})")
        .arg(QLatin1String(name))
        .arg(left)
        .arg(top)
        .arg(width);
}

// A shelf label whose title starts and whose price ends 2 mm from the edges, clear of every driver's border:
// 100 x 29 mm, or 50 x 25 mm for a narrow head.
std::unique_ptr<Layout> shelfLabel(bool narrow)
{
    if (narrow)
        return label({50, 25}, text("T", {2, 3.4, 46, 4.5}, QStringLiteral("CAFE TORRADO 500G"), 10, "left") + u',' +
                                   barcode("ean13", "7891234567895", {2, 8.5, 29, 12.5}) + u',' +
                                   text("P", {31, 8.5, 17, 7}, QStringLiteral("15,49"), 16, "right"));
    return label({100, 29}, text("T", {2, 3.5, 96, 6}, QStringLiteral("CAFE TORRADO 500G"), 12, "left") + u',' +
                                barcode("ean13", "7891234567895", {2, 10, 38, 15}) + u',' +
                                text("P", {41, 10, 57, 12}, QStringLiteral("R$ 15,49"), 28, "right"));
}

class RasterChain : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto found = testsupport::cupsPdfQueue();
        if (!found)
            return;
        s_server = found->server;
        s_dir = new QTemporaryDir;
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // The label printers lprint serves, printing to files of their own.
        const QString home = s_dir->filePath(QStringLiteral("lprint"));
        QDir().mkpath(home + QStringLiteral("/tmp"));
        QDir().mkpath(home + QStringLiteral("/saida"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
        const int port = freePort();
        s_lprint = new QProcess;
        s_lprint->setProcessEnvironment(env);
        s_lprint->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_lprint->start(QStringLiteral("lprint"),
                        {QStringLiteral("server"), QStringLiteral("-o"), QStringLiteral("server-port=%1").arg(port),
                         QStringLiteral("-o"), QStringLiteral("listen-hostname=127.0.0.1"), QStringLiteral("-o"),
                         QStringLiteral("server-options=no-web-interface"), QStringLiteral("-o"),
                         QStringLiteral("log-file=%1/lprint.log").arg(home)});
        if (!s_lprint->waitForStarted(10000))
            return;
        // Asked before it answers, lprint starts a server of its own, which would outlive the test.
        for (int i = 0; i < 100; ++i, QThread::msleep(100)) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (probe.waitForConnected(1000))
                break;
        }
        auto lprint = [&](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral("lprint"), args);
            return p.waitForFinished(30000) && p.exitCode() == 0;
        };
        // Each queue on the test server with its jobs held, to be taken back.
        for (const QueueKind& kind : kQueues) {
            Queue q{kind, QLatin1String(kind.name) + u'_' + pid, s_dir->filePath(QLatin1String(kind.name) + ".ppd")};
            QStringList device{QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                               QLatin1String(kind.model ? kind.model : "")};
            if (kind.lprintDriver) {
                const QString printer = QString::fromLatin1(kind.name).toLower();
                // A server that has just opened its port may not take a printer yet.
                for (int attempt = 0;
                     attempt < 20 && !lprint({QStringLiteral("add"), QStringLiteral("-d"), printer,
                                              QStringLiteral("-v"), QStringLiteral("file://%1/saida").arg(home),
                                              QStringLiteral("-m"), QLatin1String(kind.lprintDriver)});
                     ++attempt)
                    QThread::msleep(250);
                device = {QStringLiteral("-v"),
                          QStringLiteral("ipp://127.0.0.1:%1/ipp/print/%2").arg(port).arg(printer),
                          QStringLiteral("-m"), QStringLiteral("everywhere")};
            }
            if (kind.option)
                device << QStringLiteral("-o") << QLatin1String(kind.option);
            // One at a time: cupsd (2.4.2) aborted on a corrupted heap with many queues made at once.
            const QString problem = makeQueue(q, device, port);
            s_queues.push_back(q); // removed again at the end, whole or not
            if (!problem.isEmpty()) {
                s_setupProblem = q.name + QStringLiteral(": ") + problem;
                return;
            }
        }
        for (const QueueKind& kind : kSheetQueues) {
            Queue q{kind, QLatin1String(kind.name) + u'_' + pid, s_dir->filePath(QLatin1String(kind.name) + ".ppd")};
            QStringList device{QStringLiteral("-v"), QStringLiteral("file:///dev/null")};
            if (kind.model) {
                device << QStringLiteral("-m") << QLatin1String(kind.model);
            } else {
                const QString file = s_dir->filePath(QLatin1String(kind.name) + QStringLiteral("-origem.ppd"));
                QFile ppd(file);
                if (!ppd.open(QIODevice::WriteOnly) || ppd.write(kDriverlessA4Ppd) < 0)
                    return;
                device << QStringLiteral("-P") << file;
            }
            const QString problem = makeQueue(q, device, port);
            s_sheetQueues.push_back(q);
            if (!problem.isEmpty()) {
                s_setupProblem = q.name + QStringLiteral(": ") + problem;
                return;
            }
        }
    }

    // The document formats the printer at `resource` on host:port announces (Get-Printer-Attributes).
    static QStringList formatsOf(const QString& host, int port, const QString& resource, const QString& uri)
    {
        QStringList formats;
        http_t* http = httpConnect2(host.toUtf8().constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                                    1, 5000, nullptr);
        if (!http)
            return formats;
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "document-format-supported");
        ipp_t* response = cupsDoRequest(http, request, resource.toUtf8().constData());
        httpClose(http);
        if (ipp_attribute_t* a = ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE))
            for (int i = 0; i < ippGetCount(a); ++i)
                formats << QString::fromUtf8(ippGetString(a, i, nullptr));
        ippDelete(response);
        return formats;
    }

    // Makes the queue and waits until it takes the PDF the program sends; empty, or what never came right.
    // Under load lpadmin made an IPP Everywhere queue that refused every PDF ("Unsupported document-format"): a
    // queue found incomplete is removed and made again, a bounded number of times.
    static QString makeQueue(const Queue& q, const QStringList& device, int lprintPort)
    {
        const QString lprintUri = q.kind.lprintDriver ? device.at(1) : QString();
        QString problem;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0) {
                run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), s_server, QStringLiteral("-x"), q.name});
                QThread::msleep(500);
            }
            // lpadmin writes the PPD from what the printer announces at that moment: wait until it prints raster.
            if (q.kind.lprintDriver) {
                QStringList formats;
                for (int wait = 0; wait < 60; ++wait, QThread::msleep(250)) {
                    formats = formatsOf(QStringLiteral("127.0.0.1"), lprintPort,
                                        lprintUri.section(u'/', 3, -1).prepend(u'/'), lprintUri);
                    if (formats.contains(QStringLiteral("image/pwg-raster")) ||
                        formats.contains(QStringLiteral("application/pdf")))
                        break;
                }
                if (!formats.contains(QStringLiteral("image/pwg-raster")) &&
                    !formats.contains(QStringLiteral("application/pdf"))) {
                    problem = QStringLiteral("lprint's printer %1 never announced image/pwg-raster or application/pdf "
                                             "(document-format-supported: %2)")
                                  .arg(lprintUri, formats.join(u','));
                    continue;
                }
            }
            int exitCode = -1;
            const QString said =
                run(QStringLiteral("/usr/sbin/lpadmin"),
                    QStringList{QStringLiteral("-h"), s_server, QStringLiteral("-p"), q.name, QStringLiteral("-E"),
                                QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")} +
                        device,
                    &exitCode);
            // lpadmin may end before the server shows the queue made from a printer that has just come up.
            problem = QStringLiteral("lpadmin (exit %1: %2) left no queue").arg(exitCode).arg(said.trimmed());
            for (int wait = 0; wait < 40; ++wait, QThread::msleep(250)) {
                if (!fetchPpd(q))
                    continue;
                problem = queueProblem(q);
                if (problem.isEmpty())
                    return {};
            }
        }
        return problem + QStringLiteral(" (after 5 attempts)");
    }

    // What keeps the queue from printing the program's PDF, or empty: its PPD must name a filter to the
    // printer's language and the server must take application/pdf for it.
    static QString queueProblem(const Queue& q)
    {
        QFile file(q.ppd);
        const QByteArray ppd = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (q.pwg() && !ppd.contains("*cupsFilter2: \"image/pwg-raster") && !ppd.contains("*cupsFilter2: \"image/urf") &&
            !ppd.contains("*cupsFilter2: \"application/pdf"))
            return QStringLiteral("its PPD names no raster or PDF filter");
        const QStringList formats = formatsOf(s_server.section(u':', 0, 0), s_server.section(u':', 1).toInt(),
                                              QStringLiteral("/printers/") + q.name,
                                              QStringLiteral("ipp://%1/printers/%2").arg(s_server, q.name));
        if (!formats.contains(QStringLiteral("application/pdf")))
            return QStringLiteral("the server does not take application/pdf for it (document-format-supported: %1)")
                .arg(formats.join(u','));
        return {};
    }

    // The queue's PPD from the server into q.ppd; false when the server has no such queue.
    static bool fetchPpd(const Queue& q)
    {
        QFile ppd(q.ppd);
        http_t* http =
            httpConnect2(s_server.section(u':', 0, 0).toUtf8().constData(), s_server.section(u':', 1).toInt(), nullptr,
                         AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        const bool got =
            http && ppd.open(QIODevice::WriteOnly) &&
            cupsGetFd(http, ("/printers/" + q.name + ".ppd").toUtf8().constData(), ppd.handle()) == HTTP_STATUS_OK;
        if (http)
            httpClose(http);
        if (!got)
            ppd.remove();
        return got;
    }

    static void TearDownTestSuite()
    {
        for (const std::vector<Queue>* list : {&s_queues, &s_sheetQueues})
            for (const Queue& q : *list)
                run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), s_server, QStringLiteral("-x"), q.name});
        s_queues.clear();
        s_sheetQueues.clear();
        s_setupProblem.clear();
        if (s_lprint) {
            s_lprint->terminate();
            if (!s_lprint->waitForFinished(5000))
                s_lprint->kill();
            s_lprint->waitForFinished(5000);
        }
        delete s_lprint;
        s_lprint = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        REQUIRE_CUPS();
        qputenv("CUPS_SERVER", s_server.toUtf8());
        ASSERT_TRUE(s_setupProblem.isEmpty()) << "a test queue never became ready: " << s_setupProblem.toStdString();
        ASSERT_EQ(s_queues.size(), std::size(kQueues));
        for (const Queue& q : s_queues)
            ASSERT_TRUE(QFile::exists(q.ppd)) << "no queue " << q.name.toStdString();
    }

    static testsupport::CupsQueue serverQueue(const Queue& q) { return {s_server, q.name, {}}; }

    // Prints `report` to the queue as the program does and takes the job back from the server; or the
    // program's message when it refused the label (then nothing may have reached the server).
    static Job submit(const Queue& q, const PreparedReport& report, int copies, const QString& tag)
    {
        static int n = 0;
        Job job;
        job.queue = &q;
        job.title = QStringLiteral("%1%2_%3").arg(tag).arg(++n).arg(QCoreApplication::applicationPid());
        const ScopedJobTitle named(job.title);
        try {
            PrinterOutput::print(report, PrintOptions{q.name, copies, false});
        } catch (const Error& e) {
            job.refusal = e.message();
            EXPECT_EQ(serverJob(serverQueue(q), job.title).id, 0) << q.name.toStdString() << ": refused, yet sent";
            return job;
        }
        const ServerJob held = serverJob(serverQueue(q), job.title);
        EXPECT_NE(held.id, 0) << q.name.toStdString() << ": the job is not on the server";
        if (held.id == 0)
            return job;
        job.pdf = s_dir->filePath(job.title + QStringLiteral(".pdf"));
        job.raster = s_dir->filePath(job.title + QStringLiteral(".ras"));
        job.media = held.media;
        job.copies = held.copies;
        job.sent = jobDocument(serverQueue(q), held.id, job.pdf);
        EXPECT_TRUE(job.sent) << q.name.toStdString() << ": no document";
        EXPECT_FALSE(job.media.isEmpty());
        ippDelete(askServer(serverQueue(q), IPP_OP_CANCEL_JOB, held.id));
        return job;
    }

    // Runs every sent job through its queue's filters to the raster its driver gets, a few at a time.
    static void filter(std::vector<Job>& jobs)
    {
        std::deque<std::pair<std::unique_ptr<QProcess>, Job*>> running;
        auto finish = [&] {
            auto& [process, job] = running.front();
            EXPECT_TRUE(process->waitForFinished(120000) && process->exitCode() == 0)
                << job->queue->name.toStdString() << ": cupsfilter failed";
            job->pages = readRaster(job->raster);
            running.pop_front();
        };
        for (Job& job : jobs) {
            if (!job.sent)
                continue;
            if (running.size() == 4)
                finish();
            auto process = std::make_unique<QProcess>();
            process->setStandardOutputFile(job.raster);
            process->setStandardErrorFile(QProcess::nullDevice());
            process->start(
                QStringLiteral("/usr/sbin/cupsfilter"),
                {QStringLiteral("-p"), job.queue->ppd, QStringLiteral("-m"),
                 job.queue->pwg() ? QStringLiteral("image/pwg-raster") : QStringLiteral("application/vnd.cups-raster"),
                 QStringLiteral("-o"), QStringLiteral("media=") + job.media, QStringLiteral("-o"),
                 QStringLiteral("copies=%1").arg(job.copies), QStringLiteral("-o"),
                 QStringLiteral("print-scaling=none"), job.pdf});
            running.emplace_back(std::move(process), &job);
        }
        while (!running.empty())
            finish();
    }

    static const std::vector<Job>& labelJobs();

    // The test's queue of that kind.
    static const Queue& queueNamed(const char* kind)
    {
        for (const std::vector<Queue>* list : {&s_queues, &s_sheetQueues})
            for (const Queue& q : *list)
                if (qstrcmp(q.kind.name, kind) == 0)
                    return q;
        ADD_FAILURE() << "no queue " << kind;
        return s_queues.front();
    }

    static QString s_server;
    static QString s_setupProblem;
    static QTemporaryDir* s_dir;
    static QProcess* s_lprint;
    static std::vector<Queue> s_queues;
    static std::vector<Queue> s_sheetQueues;
};

QString RasterChain::s_server;
QString RasterChain::s_setupProblem;
QTemporaryDir* RasterChain::s_dir = nullptr;
QProcess* RasterChain::s_lprint = nullptr;
std::vector<Queue> RasterChain::s_queues;
std::vector<Queue> RasterChain::s_sheetQueues;

// The label's one page drawn at the queue's dots, as the driver should get it.
QImage drawnAt(const PreparedReport& report, int dpi)
{
    return PageRenderer::toImage(report.pages.front(), dpi);
}

// A message of the program that says by how much, in millimetres ("1,5 mm").
bool saysHowMuch(const QString& message)
{
    static const QRegularExpression amount(QStringLiteral("\\d+(,\\d+)? ?mm"));
    return amount.match(message).hasMatch();
}

} // namespace

namespace {

// The labels every queue prints, one page each: a shelf label, an EAN-8 and a Code 128, 100 x 29 mm or, for a
// narrow head, 50 x 25 mm.
struct Label {
    const char* name;
    PreparedPage page;
    QString code; // what zbar reads of it
};

const std::vector<Label>& labels(bool narrow)
{
    auto make = [](bool narrow) {
        std::vector<Label> made;
        auto add = [&](const char* name, const std::unique_ptr<Layout>& layout, const char* code) {
            made.push_back({name, layout->prepare().pages.front(), QLatin1String(code)});
        };
        add("shelf label", shelfLabel(narrow), "EAN-13:7891234567895");
        const QSizeF mm = narrow ? QSizeF(50, 25) : QSizeF(100, 29);
        add("EAN-8", label(mm, barcode("ean8", "96385074", narrow ? QRectF(5, 5, 40, 15) : QRectF(30, 5, 40, 20))),
            "EAN-8:96385074");
        add("Code 128",
            label(mm, narrow ? barcode("code128", "ETQ-42", {3, 5, 44, 15})
                             : barcode("code128", "ETQ-2024-0042", {5, 4, 90, 20})),
            narrow ? "CODE-128:ETQ-42" : "CODE-128:ETQ-2024-0042");
        return made;
    };
    static const std::vector<Label> wide = make(false), slim = make(true);
    return narrow ? slim : wide;
}

constexpr int kCopies = 2;

} // namespace

// The labels as one job of two copies on every queue, filtered once for the tests that read it: each driver's
// filters start Ghostscript, which takes most of the time.
const std::vector<Job>& RasterChain::labelJobs()
{
    static const std::vector<Job> jobs = [] {
        std::vector<Job> made;
        for (const Queue& q : s_queues) {
            PreparedReport report;
            report.layoutName = QStringLiteral("Rasters");
            for (const Label& l : labels(q.narrow()))
                report.pages.push_back(l.page);
            made.push_back(submit(q, report, kCopies, QStringLiteral("Etiquetas")));
        }
        filter(made);
        return made;
    }();
    return jobs;
}

// Every driver gets every label whole: the title's first letter and the price's last digit, every barcode
// decoding, nothing beyond the head; and a thermal head closes a one-dot space first, so each one-module bar and
// space is the same whole number of dots, at least 0.25 mm (2 dots at 203 dpi, 3 at 300, 6 at 600).
TEST_F(RasterChain, EveryDriverGetsEveryLabelWholeInWholeDotModules)
{
    const std::vector<Job>& jobs = labelJobs();
    struct Page {
        const Job* job;
        const Label* label;
        const RasterPage* raster;
        QImage drawn;
        QString whole, modules;
    };
    std::vector<Page> pages;
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.queue->kind.name);
        EXPECT_TRUE(job.refusal.isEmpty()) << job.refusal.toStdString();
        const std::vector<Label>& printed = labels(job.queue->narrow());
        ASSERT_FALSE(job.pages.empty());
        // Some queues deliver the pages last first: each label is read on the page whose ink is its size.
        for (const Label& l : printed) {
            QImage drawn = PageRenderer::toImage(l.page, job.queue->kind.dpi);
            const QSize want = inkBox(drawn).size();
            const RasterPage* best = nullptr;
            int bestDifference = 0;
            for (const RasterPage& page : job.pages) {
                const QSize got = inkBox(page.dots).size();
                const int difference = std::abs(got.width() - want.width()) + std::abs(got.height() - want.height());
                if (!best || difference < bestDifference)
                    best = &page, bestDifference = difference;
            }
            ASSERT_EQ(best->dpi, job.queue->kind.dpi);
            pages.push_back({&job, &l, best, std::move(drawn), {}, {}});
        }
    }
    inParallel(pages.size(), [&](size_t i) {
        Page& p = pages[i];
        const QueueKind& kind = p.job->queue->kind;
        const QImage& dots = p.raster->dots;
        p.whole = wholeProblem(p.drawn, dots, kind, {p.label->code});
        // The barcode's box where the driver got the drawing.
        QRectF box;
        for (const PreparedItem& item : p.label->page.items)
            if (item.kind == ObjectKind::Barcode)
                box = item.rectMm;
        const QPointF moved = QPointF(inkBox(dots).topLeft() - inkBox(p.drawn).topLeft()) * (25.4 / kind.dpi);
        p.modules = moduleProblem(cropMm(dots, kind.dpi, box.translated(moved)), kind.dpi);
    });
    for (const Page& p : pages) {
        SCOPED_TRACE(std::string(p.job->queue->kind.name) + " " + p.label->name);
        EXPECT_EQ(p.whole.toStdString(), "");
        EXPECT_EQ(p.modules.toStdString(), "");
    }
}

// A driver may take the job's copies for the printer's own count and print one label (the DYMO's does): the
// copies reach every driver as pages of their own, each printed once.
TEST_F(RasterChain, CopiesReachEveryDriverAsLabels)
{
    for (const Job& job : labelJobs()) {
        SCOPED_TRACE(job.queue->kind.name);
        const size_t labelCount = labels(job.queue->narrow()).size();
        ASSERT_EQ(job.pages.size(), labelCount * kCopies);
        // Each label as often as the copies asked, in whichever order the queue delivers its pages.
        std::vector<QImage> distinct;
        for (const RasterPage& page : job.pages) {
            EXPECT_EQ(page.copies, 1);
            if (std::find(distinct.begin(), distinct.end(), page.dots) == distinct.end())
                distinct.push_back(page.dots);
        }
        EXPECT_EQ(distinct.size(), labelCount);
        for (const QImage& label : distinct)
            EXPECT_EQ(std::count_if(job.pages.begin(), job.pages.end(),
                                    [&](const RasterPage& page) { return page.dots == label; }),
                      kCopies);
    }
}

// What is drawn decides what fits a 4-inch head (101.6 mm): the three-across strip has a 106 mm page and draws
// about 101 mm (its last title, at 203 dpi, a little more: asked about), so it prints, its three barcodes
// readable; a 102 mm label is judged against 101.6 mm, not against the queue's 102 x 165 mm paper: drawn to
// 101 mm it prints, a text drawn to 101.9 mm is refused (declined) in the queue's own unit.
TEST_F(RasterChain, AFourInchHeadTakesWhatItsDrawingFitsAndRefusesWhatWouldBeCut)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"));
    report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    codigo.addRow({QStringLiteral("7891234567895")});
    Layout& tira = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREan133por1"));
    tira.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    tira.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &codigo);
    const PreparedReport strip = tira.prepare();
    tira.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    tira.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), nullptr);
    ASSERT_DOUBLE_EQ(strip.pages.front().sizeMm.width(), 106);
    const QString ean = barcode("ean13", "7891234567895", {2, 6, 33, 18});
    const PreparedReport within = label({102, 29}, line("L", 1, 2, 100) + u',' + ean)->prepare();
    const PreparedReport beyond =
        label({102, 29}, text("T", {60, 20, 41.9, 6}, QStringLiteral("TITULO LONGO"), 12, "right") + u',' + ean)
            ->prepare();

    std::vector<Job> jobs;
    std::vector<QStringList> asked;
    for (const Queue& q : s_queues)
        if (q.fourInch()) {
            SCOPED_TRACE(q.kind.name);
            {
                // The strip's last title may pass the head's 101.6 mm by a little: asked, never moved off its labels.
                asked.emplace_back();
                const ScopedPrintQuestion yes([&](const QString& question) {
                    asked.back() << question;
                    return true;
                });
                jobs.push_back(submit(q, strip, 1, QStringLiteral("Tira")));
            }
            jobs.push_back(submit(q, within, 1, QStringLiteral("Cabe")));
            const Job refused = submit(q, beyond, 1, QStringLiteral("Larga"));
            // What it prints across, the same in every word of it: 4 inches, the CPCL driver's last point
            // unprinted.
            const QString across = qstrcmp(q.kind.name, "ZebraCpcl") == 0 ? QStringLiteral("101,25 mm de largura")
                                                                          : QStringLiteral("101,6 mm de largura");
            EXPECT_TRUE(refused.refusal.contains(across)) << '"' << refused.refusal.toStdString() << '"';
            for (const QString& question : asked.back())
                EXPECT_TRUE(question.contains(across)) << question.toStdString();
            EXPECT_FALSE(refused.refusal.contains(QLatin1String("102 mm"))) << refused.refusal.toStdString();
        }
    ASSERT_EQ(jobs.size(), 16u);
    filter(jobs);
    const QString code = QStringLiteral("EAN-13:7891234567895");
    std::vector<QString> whole(jobs.size());
    std::vector<QImage> drawn;
    for (size_t i = 0; i < jobs.size(); ++i)
        drawn.push_back(drawnAt(i % 2 == 0 ? strip : within, jobs[i].queue->kind.dpi));
    for (const QStringList& questions : asked)
        for (const QString& question : questions) {
            EXPECT_TRUE(question.contains(QStringLiteral("o texto \"CAFE TORRADO 500G\""))) << question.toStdString();
            EXPECT_FALSE(question.contains(QStringLiteral("o código de barras"))) << question.toStdString();
        }
    // zbar reports a code it finds several times in one image once: the strip's three labels, which carry the
    // same code, are read one by one.
    inParallel(jobs.size(), [&](size_t i) {
        if (jobs[i].pages.size() != 1)
            return;
        const QImage& dots = jobs[i].pages.front().dots;
        // A strip whose title the head cuts is whole but for that.
        if (i % 2 == 1 || asked[i / 2].isEmpty())
            whole[i] = wholeProblem(drawn[i], dots, jobs[i].queue->kind, {code});
        // Every label's code, the last one's too: its bars take the widest module that keeps them on the head,
        // at every resolution.
        if (i % 2 == 0)
            for (int third = 0; third < 3; ++third)
                if (!decode(dots.copy(third * dots.width() / 3, 0, dots.width() / 3, dots.height())).contains(code))
                    whole[i] += QStringLiteral("the code of label %1 does not decode; ").arg(third + 1);
    });
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(std::string(jobs[i].queue->kind.name) + (i % 2 == 0 ? " strip" : " 102 mm"));
        EXPECT_TRUE(jobs[i].refusal.isEmpty()) << jobs[i].refusal.toStdString();
        ASSERT_EQ(jobs[i].pages.size(), 1u);
        EXPECT_EQ(whole[i].toStdString(), "");
    }
}

// The IntelliBar leaves 2 mm at the label's top and bottom, the QL 3 mm: a label whose text they would cut is
// refused (declined) with how much would be cut, or, where its drawing fits between them, prints whole clear of
// them; never cut without a word.
TEST_F(RasterChain, ALabelDrawnIntoADriversBorderIsNeverCutWithoutAWord)
{
    const PreparedReport movable =
        label({50, 25}, line("L", 2, 0.5, 46) + u',' + barcode("ean8", "96385074", {5, 2.5, 40, 14}))->prepare();
    const PreparedReport tooTall =
        label({50, 25}, text("T", {2, 0.2, 46, 3.2}, QStringLiteral("CAFE"), 9, "left") + u',' +
                            line("M", 2, 24.5, 46) + u',' + barcode("ean8", "96385074", {5, 4, 40, 17}))
            ->prepare();
    std::vector<Job> jobs;
    for (const Queue& q : s_queues)
        if (q.kind.borderMm > 0) {
            SCOPED_TRACE(q.kind.name);
            const Job cut = submit(q, tooTall, 1, QStringLiteral("Borda"));
            EXPECT_TRUE(saysHowMuch(cut.refusal))
                << "a label that loses its top and bottom must be refused: \"" << cut.refusal.toStdString() << '"';
            jobs.push_back(submit(q, movable, 1, QStringLiteral("Afastada")));
        }
    ASSERT_EQ(jobs.size(), 2u);
    filter(jobs);
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.queue->kind.name);
        if (!job.refusal.isEmpty()) {
            EXPECT_TRUE(saysHowMuch(job.refusal)) << job.refusal.toStdString();
            continue;
        }
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_EQ(wholeProblem(drawnAt(movable, job.queue->kind.dpi), job.pages.front().dots, job.queue->kind,
                               {QStringLiteral("EAN-8:96385074")})
                      .toStdString(),
                  "");
    }
}

namespace {

// The A4 sheet of 65 labels (5 x 13 of 38.1 x 21.2 mm) with its first three rows filled, a product each.
PreparedReport sheetOf65()
{
    static const char* const codes[] = {"7891234567895", "7896543210982", "4006381333931"};
    Layout& folha = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREtiquetas65x1"));
    std::vector<std::unique_ptr<MemoryDataSource>> rows;
    for (int slot = 1; slot <= 13; ++slot) {
        if (slot <= 3)
            rows.push_back(productRow(QStringLiteral("PRODUTO %1 DE TESTE").arg(slot), 10.5 * slot,
                                      QLatin1String(codes[slot - 1]), 100 + slot));
        else
            rows.push_back(std::make_unique<MemoryDataSource>(
                QStringLiteral("vazio"), QStringList{QStringLiteral("descricao"), QStringLiteral("preco"),
                                                     QStringLiteral("codproduto"), QStringLiteral("codigobarra")}));
        folha.setDataSource(QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(slot), rows.back().get());
    }
    PreparedReport prepared = folha.prepare();
    for (int slot = 1; slot <= 13; ++slot)
        folha.setDataSource(QStringLiteral("frxDBDProduto%1EtiquetaA4").arg(slot), nullptr);
    return prepared;
}

} // namespace

// An A4 sheet is asked by its name and drawn at its exact size, so the server lays it on the printer's grid: on
// a driverless 300 dpi queue and through the LaserJet's driver, whose 6.35 and 12.7 mm border cuts none of the
// sheet's labels, every label prints whole where it is, its bars and spaces the same whole number of dots.
TEST_F(RasterChain, AnA4SheetPrintsOnOfficeQueuesInWholeDotModules)
{
    const PreparedReport sheet = sheetOf65();
    ASSERT_EQ(sheet.pages.size(), 1u);
    std::vector<Job> jobs;
    for (const Queue& q : s_sheetQueues)
        jobs.push_back(submit(q, sheet, 1, QStringLiteral("Folha")));
    ASSERT_EQ(jobs.size(), 2u);
    filter(jobs);
    std::vector<QRectF> boxes;
    for (const PreparedItem& item : sheet.pages.front().items)
        if (item.kind == ObjectKind::Barcode && item.barcode)
            boxes.push_back(item.rectMm);
    ASSERT_EQ(boxes.size(), 15u);
    struct Result {
        QString whole, modules;
    };
    std::vector<Result> results(jobs.size() * (boxes.size() + 1));
    inParallel(results.size(), [&](size_t i) {
        const Job& job = jobs[i / (boxes.size() + 1)];
        if (job.pages.size() != 1)
            return;
        const QueueKind& kind = job.queue->kind;
        const QImage& dots = job.pages.front().dots;
        const QImage drawn = drawnAt(sheet, kind.dpi);
        const size_t b = i % (boxes.size() + 1);
        if (b == boxes.size()) {
            results[i].whole = wholeProblem(drawn, dots, kind,
                                            {QStringLiteral("EAN-13:7891234567895"), QStringLiteral("EAN-13:7896543210982"),
                                             QStringLiteral("EAN-13:4006381333931")});
            return;
        }
        const QPointF moved = QPointF(inkBox(dots).topLeft() - inkBox(drawn).topLeft()) * (25.4 / kind.dpi);
        results[i].modules = moduleProblem(cropMm(dots, kind.dpi, boxes[b].translated(moved)), kind.dpi);
    });
    for (size_t i = 0; i < results.size(); ++i) {
        const Job& job = jobs[i / (boxes.size() + 1)];
        SCOPED_TRACE(job.queue->kind.name);
        if (i % (boxes.size() + 1) == 0) {
            EXPECT_TRUE(job.refusal.isEmpty()) << job.refusal.toStdString();
            EXPECT_EQ(job.media.toStdString(), "iso_a4_210x297mm");
            ASSERT_EQ(job.pages.size(), 1u);
            EXPECT_EQ(job.pages.front().dpi, 300);
        }
        EXPECT_EQ(results[i].whole.toStdString(), "");
        EXPECT_EQ(results[i].modules.toStdString(), "") << "barcode " << i % (boxes.size() + 1);
    }
}

// A roll wider than the printer takes cannot be loaded: the 110 mm three-across strip is refused on a 4-inch
// head, which takes 108 mm, and nothing is sent. Labels a border cuts into print when the cut holds no text
// nor bars, and are asked about when it does: the 106 mm strip on the DYMO LabelWriter 4XL (1.52 mm at the
// top) and the gondola label on the Brother QL-570 (2.96 mm at top and bottom) print whole where the printer
// prints; declined, they are refused saying what would be cut, and nothing is sent.
TEST_F(RasterChain, WhatABorderCutsDecidesAndAWideRollIsRefused)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"));
    report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    codigo.addRow({QStringLiteral("7891234567895")});
    auto prepared = [&](const char* owner, const char* name) {
        Layout& layout = report::layout(QLatin1String(owner), QLatin1String(name));
        for (const QString& source : {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDataset2")})
            layout.setDataSource(source, produto.get());
        layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &codigo);
        const PreparedReport report = layout.prepare();
        for (const char* source : {"frxDBDataset1", "frxDBDataset2", "frxDBDCodigodeBarra"})
            layout.setDataSource(QLatin1String(source), nullptr);
        return report;
    };
    const PreparedReport wide = prepared("TFImprimeEtiqueta", "frx03Etiquetas3X2CM");
    ASSERT_DOUBLE_EQ(wide.pages.front().sizeMm.width(), 110);
    const PreparedReport strip = prepared("TFImprimeEtiqueta", "frxREan133por1");
    const PreparedReport gondola = prepared("TFEtiquetaNF", "frxREAN13Gondola");

    // Its code beyond the head too: the roll is refused before anything is asked of that code.
    const PreparedReport wideCode = label({110, 24}, barcode("ean13", "7891234567895", {84, 2, 25, 18}))->prepare();
    for (const Queue& q : s_queues)
        if (q.fourInch()) {
            SCOPED_TRACE(q.kind.name);
            QStringList asked;
            const ScopedPrintQuestion yes([&](const QString& question) {
                asked << question;
                return true;
            });
            for (const PreparedReport* report : {&wide, &wideCode}) {
                const Job refused = submit(q, *report, 1, QStringLiteral("Larga"));
                EXPECT_TRUE(refused.refusal.contains(QStringLiteral("rolos de até 108 mm"))) << refused.refusal.toStdString();
                EXPECT_TRUE(refused.refusal.contains(QStringLiteral("110 x 24 mm"))) << refused.refusal.toStdString();
            }
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
        }

    struct Case {
        const char* queue;
        const PreparedReport* report;
        QStringList asked;
        Job declined, printed;
    };
    std::vector<Case> cases = {{"Dymo4XL", &strip, {}, {}, {}}, {"BrotherQL570", &gondola, {}, {}, {}}};
    std::vector<Job> jobs;
    for (Case& c : cases) {
        const auto q = std::find_if(s_queues.begin(), s_queues.end(),
                                    [&](const Queue& each) { return qstrcmp(each.kind.name, c.queue) == 0; });
        ASSERT_NE(q, s_queues.end());
        {
            const ScopedPrintQuestion no([&](const QString& question) {
                c.asked << question;
                return false;
            });
            c.declined = submit(*q, *c.report, 1, QStringLiteral("Recusada"));
        }
        const ScopedPrintQuestion yes([](const QString&) { return true; });
        c.printed = submit(*q, *c.report, 1, QStringLiteral("Borda"));
        jobs.push_back(c.printed);
    }
    filter(jobs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.queue);
        // What was asked names what lies under the border, and declining it sends nothing.
        for (const QString& question : c.asked) {
            EXPECT_TRUE(question.contains(QLatin1String("texto")) || question.contains(QStringLiteral("código de barras")))
                << question.toStdString();
            EXPECT_TRUE(saysHowMuch(question)) << question.toStdString();
        }
        EXPECT_EQ(c.declined.refusal.isEmpty(), c.asked.isEmpty()) << c.declined.refusal.toStdString();
        EXPECT_TRUE(jobs[i].refusal.isEmpty()) << jobs[i].refusal.toStdString();
        ASSERT_EQ(jobs[i].pages.size(), 1u);
        const QImage& dots = jobs[i].pages.front().dots;
        // Unasked, nothing but blank and frame lines was cut: the label prints whole (turned, where the driver
        // turns it along its tape); asked, its code still reads.
        if (c.asked.isEmpty()) {
            const Queue& q = *jobs[i].queue;
            const PreparedPage& page = c.report->pages.front();
            const QImage drawn = PageRenderer::toImage(
                page, q.kind.dpi, CupsQueue::find(q.name)->capabilities().printedAcross(page.sizeMm));
            QString problem = wholeProblem(drawn, dots, q.kind, {});
            if (const QString turned = wholeProblem(drawn.transformed(QTransform().rotate(90)), dots, q.kind, {});
                turned.isEmpty())
                problem = turned;
            EXPECT_EQ(problem.toStdString(), "");
        }
        EXPECT_TRUE(decode(dots).contains(QStringLiteral("EAN-13:7891234567895")));
    }
}

namespace {

// A queue the test makes on the server from the PPD `ppd` (a driver's file, edited), removed when it goes.
struct OwnQueue {
    QString server, name;
    ~OwnQueue()
    {
        run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), server, QStringLiteral("-x"), name});
    }
};

// The driver's PPD with `from` replaced by `to`, written to `path`.
bool editedPpd(const char* model, const QByteArray& from, const QByteArray& to, const QString& path)
{
    QByteArray ppd = driverPpd(QString::fromLatin1(model));
    if (!ppd.contains(from))
        return false;
    ppd.replace(from, to);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ppd) == ppd.size();
}

} // namespace

// On the Brother QL-570's 62 mm continuous roll (its PPD's media "Tape"), a 100 x 30 mm label, too wide for the
// head and no taller than it, prints turned along the roll on a page of its own size: whole, its barcode read,
// where its drawing keeps clear of the 2,96 mm the driver leaves at its ends; asked about once, naming the text
// it loses, where its title runs to its ends. The same queue set to die-cut labels refuses it before anything
// is sent, as wider than its roll.
TEST_F(RasterChain, AContinuousRollTakesALabelTurnedAndADieCutRollRefusesIt)
{
    const Queue& ql = queueNamed("BrotherQL570");
    const QString code = barcode("ean13", "7891234567895", {5, 10, 40, 16});
    const QString price = text("P", {48, 10, 47, 12}, QStringLiteral("R$ 15,49"), 28, "right");
    const PreparedReport clear =
        label({100, 30}, text("T", {5, 3, 90, 6}, QStringLiteral("CAFE TORRADO 500G"), 12, "left") + u',' + code +
                             u',' + price)
            ->prepare();
    const PreparedReport ends =
        label({100, 30}, text("T", {0.5, 3, 99, 6}, QStringLiteral("CAFE TORRADO E MOIDO EXTRA FORTE 500G"), 12,
                              "left") +
                             u',' + code + u',' + price)
            ->prepare();
    std::vector<QStringList> asked(2);
    std::vector<Job> jobs;
    for (const PreparedReport* report : {&clear, &ends}) {
        QStringList& questions = asked[jobs.size()];
        const ScopedPrintQuestion yes([&](const QString& question) {
            questions << question;
            return true;
        });
        jobs.push_back(submit(ql, *report, 1, QStringLiteral("Rolo")));
    }
    filter(jobs);
    EXPECT_TRUE(asked[0].isEmpty()) << asked[0].join(u'\n').toStdString();
    ASSERT_EQ(asked[1].size(), 1);
    EXPECT_TRUE(asked[1].front().contains(QStringLiteral("deixa sem imprimir 2,96 mm à esquerda e 2,96 mm à direita")))
        << asked[1].front().toStdString();
    EXPECT_TRUE(asked[1].front().contains(QStringLiteral("o texto \"CAFE TORRADO E MOIDO")))
        << asked[1].front().toStdString();
    EXPECT_FALSE(asked[1].front().contains(QStringLiteral("código de barras"))) << asked[1].front().toStdString();
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "clear of its ends" : "its title at its ends");
        ASSERT_TRUE(jobs[i].refusal.isEmpty()) << jobs[i].refusal.toStdString();
        ASSERT_EQ(jobs[i].pages.size(), 1u);
        const QImage& dots = jobs[i].pages.front().dots;
        // What the driver prints of its 30 mm across the roll and 100 mm along it: all but the 1,52 mm at the roll's
        // sides and the 2,96 mm at its cut ends (a dot or two of whole points either way).
        EXPECT_NEAR(dots.width(), (30 - 2 * 1.524) * 300 / 25.4, 3);
        EXPECT_NEAR(dots.height(), (100 - 2 * 2.963) * 300 / 25.4, 3);
        const QImage drawn = drawnAt(i == 0 ? clear : ends, 300).transformed(QTransform().rotate(90));
        if (i == 0)
            EXPECT_EQ(wholeProblem(drawn, dots, ql.kind, {QStringLiteral("EAN-13:7891234567895")}).toStdString(), "");
        else
            EXPECT_TRUE(decode(dots).contains(QStringLiteral("EAN-13:7891234567895")));
        // Turned clockwise: the price, at the label's right, prints at the bottom of the page along the roll.
        const QRect ink = inkBox(dots);
        EXPECT_GT(ink.height(), ink.width());
    }

    // The same printer set to die-cut labels.
    const Queue dieCut{ql.kind, QStringLiteral("EtiquetasQL_%1").arg(QCoreApplication::applicationPid()),
                       s_dir->filePath(QStringLiteral("EtiquetasQL.ppd"))};
    const OwnQueue removed{s_server, dieCut.name};
    ASSERT_EQ(makeQueue(dieCut,
                        {QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                         QLatin1String(ql.kind.model), QStringLiteral("-o"), QStringLiteral("MediaType=Labels")},
                        0)
                  .toStdString(),
              "");
    const ScopedPrintQuestion no([](const QString&) { return false; });
    const Job refused = submit(dieCut, clear, 1, QStringLiteral("Recortada"));
    EXPECT_TRUE(refused.refusal.contains(QStringLiteral("A etiqueta de 100 x 30 mm não cabe na impressora \"%1\", que "
                                                        "imprime até 59,04 mm de largura e leva rolos de até 62,09 mm")
                                             .arg(dieCut.name)))
        << refused.refusal.toStdString();
}

// A driver file whose driver would act on what the program cannot trust refuses its queue before anything is
// sent, naming the queue and the file's line: the QL-570's PPD sending 1 byte a raster line (a blank label) or
// 300000000 (its driver stops the job), the EPL2 driver's with a default resolution it does not list (600 dpi
// beside 203 and 300: three times the label on a 203 dpi printer).
TEST_F(RasterChain, AQueueWhoseDriverFileCannotBeTrustedIsRefused)
{
    struct Case {
        const char* name;
        const char* model;
        QByteArray from, to;
        const char* said;
    };
    const Case cases[] = {
        {"UmByte", "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd", "BytesPerLine=90: \" BytesPerLine=90 \"",
         "BytesPerLine=90: \" BytesPerLine=1 \"", "manda o driver enviar 1 byte em cada linha de pontos"},
        {"MuitosBytes", "ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd",
         "BytesPerLine=90: \" BytesPerLine=90 \"", "BytesPerLine=90: \" BytesPerLine=300000000 \"",
         "enviar 300000000 bytes em cada linha de pontos, e o driver aceita de 1 a 255"},
        {"Resolucao", "drv:///sample.drv/zebraep2.ppd",
         "*DefaultResolution: 203dpi\n*Resolution 203dpi/203dpi:",
         "*DefaultResolution: 600dpi\n*Resolution 203dpi/203dpi:",
         "dá 600 dpi como a resolução de cada trabalho, e ela não está entre as que o arquivo lista (203 e 300 dpi)"},
    };
    const PreparedReport shelf = shelfLabel(true)->prepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Queue q{{c.name, nullptr, c.model, nullptr, 203, 101.6, 0},
                      QStringLiteral("%1_%2").arg(QLatin1String(c.name)).arg(QCoreApplication::applicationPid()),
                      s_dir->filePath(QLatin1String(c.name) + QStringLiteral(".ppd"))};
        const QString source = s_dir->filePath(QLatin1String(c.name) + QStringLiteral("-origem.ppd"));
        ASSERT_TRUE(editedPpd(c.model, c.from, c.to, source));
        if (qstrcmp(c.name, "Resolucao") == 0) { // the 600 dpi choice gone from its list
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray ppd = file.readAll();
            const qsizetype choice = ppd.indexOf("*Resolution 600dpi/");
            ASSERT_GE(choice, 0);
            ppd.remove(choice, ppd.indexOf('\n', choice) + 1 - choice);
            file.resize(0);
            ASSERT_EQ(file.write(ppd), ppd.size());
        }
        const OwnQueue removed{s_server, q.name};
        const QStringList device{QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-P"), source};
        ASSERT_EQ(makeQueue(q, device, 0).toStdString(), "");
        const Job job = submit(q, shelf, 1, QStringLiteral("Arquivo"));
        EXPECT_TRUE(job.refusal.startsWith(QStringLiteral("A fila \"%1\" não pode imprimir: o arquivo do driver (PPD) "
                                                          "dela, na linha ")
                                               .arg(q.name)))
            << job.refusal.toStdString();
        EXPECT_TRUE(job.refusal.contains(QString::fromUtf8(c.said))) << job.refusal.toStdString();
        EXPECT_FALSE(job.refusal.contains(QStringLiteral("rolos"))) << job.refusal.toStdString();
    }
}

// A job the server stops while its sender waits is said to the person who printed, with the server's own reason,
// as the server wrote it: the print does not return as sent, leaving it for the next print to find. The QL-570's
// driver set up with its last filter alone (rastertoptch, which takes foomatic-rip's arguments, not a filter's
// from the server: "Unknown option 7") stops every job at the server.
TEST_F(RasterChain, AJobItsDriverStopsIsSaidWithTheServersReason)
{
    const Queue& ql = queueNamed("BrotherQL570");
    const Queue q{ql.kind, QStringLiteral("Parada_%1").arg(QCoreApplication::applicationPid()),
                  s_dir->filePath(QStringLiteral("Parada.ppd"))};
    const QString source = s_dir->filePath(QStringLiteral("Parada-origem.ppd"));
    ASSERT_TRUE(editedPpd(ql.kind.model, "*cupsFilter:\t\"application/vnd.cups-pdf 0 foomatic-rip\"",
                          "*cupsFilter2: \"application/vnd.cups-raster application/vnd.brother-ptouch 0 rastertoptch\"",
                          source));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray ppd = file.readAll();
        ppd.replace("*cupsFilter:\t\"application/vnd.cups-postscript 100 foomatic-rip\"\n", "");
        file.resize(0);
        ASSERT_EQ(file.write(ppd), ppd.size());
    }
    const OwnQueue removed{s_server, q.name};
    const QStringList device{QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-P"), source};
    ASSERT_EQ(makeQueue(q, device, 0).toStdString(), "");
    // Its jobs go to the driver at once.
    run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), s_server, QStringLiteral("-p"), q.name,
                                              QStringLiteral("-o"), QStringLiteral("job-hold-until-default=no-hold")});
    const QString title = QStringLiteral("Parada_%1").arg(QCoreApplication::applicationPid());
    const ScopedJobTitle named(title);
    QString said;
    try {
        PrinterOutput::print(shelfLabel(true)->prepare(), PrintOptions{q.name, 1, false});
    } catch (const Error& e) {
        said = e.message();
    }
    const ServerJob stopped = serverJob(serverQueue(q), title);
    ASSERT_NE(stopped.id, 0) << said.toStdString();
    EXPECT_EQ(stopped.state, int(IPP_JSTATE_STOPPED));
    const QStringList lines = said.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << said.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Não foi possível imprimir em \"%1\": o servidor de impressão parou o "
                                       "trabalho %2, e nada foi impresso.")
                            .arg(q.name)
                            .arg(stopped.id));
    // The reason the server gives the job: its driver's words as it wrote them, or, where the server's own came
    // last, those in Portuguese.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Texto do servidor, como ele o escreveu: \"Unknown option ")) ||
                lines[1] == QStringLiteral("O servidor diz: falhou no servidor o programa que prepara o trabalho para "
                                           "a impressora."))
        << lines[1].toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("cancele lá o trabalho parado e imprima de novo."))) << said.toStdString();
}

// A queue changed at the server (its resolution, from 203 to 300 dpi) is seen by the next job, drawn and checked
// at the new dots: its bars come out in whole dots of 300 dpi.
TEST_F(RasterChain, AQueueChangedAtTheServerIsSeenByTheNextJob)
{
    const Queue q{{"Mutavel", nullptr, "drv:///sample.drv/zebra.ppd", nullptr, 300, 203.2, 0},
                  QStringLiteral("Mutavel_%1").arg(QCoreApplication::applicationPid()),
                  s_dir->filePath(QStringLiteral("Mutavel.ppd"))};
    const QString problem = makeQueue(q, {QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                                          QLatin1String(q.kind.model)},
                                      0);
    const struct Remove {
        QString server, name;
        ~Remove() { run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), server, QStringLiteral("-x"), name}); }
    } remove{s_server, q.name};
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The server counts changes in seconds: the queue is looked up when its making lies a few seconds back.
    QThread::msleep(2500);
    EXPECT_EQ(PrinterOutput::printerResolution(q.name), 203);
    run(QStringLiteral("/usr/sbin/lpadmin"),
        {QStringLiteral("-h"), s_server, QStringLiteral("-p"), q.name, QStringLiteral("-o"), QStringLiteral("Resolution=300dpi")});
    ASSERT_TRUE(fetchPpd(q));
    EXPECT_EQ(PrinterOutput::printerResolution(q.name), 300);
    PreparedReport shelf;
    shelf.layoutName = QStringLiteral("Rasters");
    shelf.pages.push_back(labels(false).front().page);
    std::vector<Job> jobs{submit(q, shelf, 1, QStringLiteral("Mutavel"))};
    filter(jobs);
    ASSERT_EQ(jobs.front().pages.size(), 1u);
    const QImage& dots = jobs.front().pages.front().dots;
    EXPECT_EQ(jobs.front().pages.front().dpi, 300);
    QRectF box;
    for (const PreparedItem& item : shelf.pages.front().items)
        if (item.kind == ObjectKind::Barcode)
            box = item.rectMm;
    const QImage drawn = drawnAt(shelf, 300);
    const QPointF moved = QPointF(inkBox(dots).topLeft() - inkBox(drawn).topLeft()) * (25.4 / 300);
    EXPECT_EQ(moduleProblem(cropMm(dots, 300, box.translated(moved)), 300).toStdString(), "");
}

// A DYMO LabelWriter 450 prints 56.9 mm across, its custom sizes' limit, though it lists a wider badge card: a 60 x
// 40 mm label goes to it no wider and upright, its code kept on the head and read there, unasked while its
// drawing lies on the head; a price drawn past the head is asked about once, in the head's own width.
TEST_F(RasterChain, ALabelWiderThanADymoHeadPrintsUprightOnIt)
{
    const Queue& q = queueNamed("Dymo450");
    const QString title = text("T", {2, 2, 50, 6}, QStringLiteral("CAFE TORRADO"), 12, "left");
    const PreparedReport within =
        label({60, 40}, title + u',' + barcode("ean13", "7891234567895", {2, 10, 57, 24}))->prepare();
    const PreparedReport beyond =
        label({60, 40}, title + u',' + barcode("ean13", "7891234567895", {2, 10, 57, 22}) + u',' +
                            text("P", {30, 33.5, 29.5, 5.5}, QStringLiteral("15,49"), 12, "right"))
            ->prepare();
    std::vector<QStringList> asked(2);
    std::vector<Job> jobs;
    for (const PreparedReport* report : {&within, &beyond}) {
        QStringList& questions = asked[jobs.size()];
        const ScopedPrintQuestion yes([&](const QString& question) {
            questions << question;
            return true;
        });
        jobs.push_back(submit(q, *report, 1, QStringLiteral("Dymo")));
    }
    filter(jobs);
    EXPECT_TRUE(asked[0].isEmpty()) << asked[0].join(u'\n').toStdString();
    ASSERT_EQ(asked[1].size(), 1) << asked[1].join(u'\n').toStdString();
    EXPECT_TRUE(asked[1].front().contains(QStringLiteral("imprime até 56,8 mm de largura"))) << asked[1].front().toStdString();
    EXPECT_TRUE(asked[1].front().contains(QStringLiteral("o texto \"15,49\""))) << asked[1].front().toStdString();
    const QueueCapabilities& capabilities = CupsQueue::find(q.name)->capabilities();
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "within the head" : "a price past the head");
        EXPECT_TRUE(jobs[i].refusal.isEmpty()) << jobs[i].refusal.toStdString();
        ASSERT_EQ(jobs[i].pages.size(), 1u);
        const QImage& dots = jobs[i].pages.front().dots;
        EXPECT_LE(dots.width(), 672); // the head's dots: the driver truncates a wider page, and turns it
        const PreparedPage& page = (i == 0 ? within : beyond).pages.front();
        const QImage drawn = PageRenderer::toImage(page, 300, capabilities.printedAcross(page.sizeMm));
        if (i == 0)
            EXPECT_EQ(wholeProblem(drawn, dots, q.kind, {QStringLiteral("EAN-13:7891234567895")}).toStdString(), "");
        else
            EXPECT_TRUE(decode(dots).contains(QStringLiteral("EAN-13:7891234567895")));
    }
}

// An office laser takes no custom size: a label goes in the middle of its sheet (turned, where the sheet lies the
// other way), far from the sheet's border, and prints whole without a question.
TEST_F(RasterChain, ALabelOnAnOfficeLaserIsNotJudgedByTheSheetsBorder)
{
    const Queue& q = queueNamed("LaserJet");
    const PreparedReport shelf = shelfLabel(false)->prepare();
    QStringList asked;
    std::vector<Job> jobs;
    {
        const ScopedPrintQuestion no([&](const QString& question) {
            asked << question;
            return false;
        });
        jobs.push_back(submit(q, shelf, 1, QStringLiteral("Laser")));
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    ASSERT_TRUE(jobs.front().refusal.isEmpty()) << jobs.front().refusal.toStdString();
    filter(jobs);
    ASSERT_EQ(jobs.front().pages.size(), 1u);
    const QImage& dots = jobs.front().pages.front().dots;
    const QImage drawn = drawnAt(shelf, q.kind.dpi);
    const QStringList code{QStringLiteral("EAN-13:7891234567895")};
    QString problem = wholeProblem(drawn, dots, q.kind, code);
    for (const int turn : {90, -90})
        if (!problem.isEmpty())
            if (const QString turned = wholeProblem(drawn.transformed(QTransform().rotate(turn)), dots, q.kind, code);
                turned.isEmpty())
                problem = turned;
    EXPECT_EQ(problem.toStdString(), "");
}

namespace {

// A 56 x 40 mm label (upright on every head: the QL takes a wider one turned along its roll) whose EAN-8 digits
// end, on the program's own raster at 300 dpi, on the last dot row above a border of `borderMm` at the page's
// bottom; no pages when no position gives that.
PreparedReport digitsOnTheBorder(double borderMm)
{
    const double dot = 25.4 / 300;
    const double target = std::floor((40 - borderMm) / dot + 1e-6) * dot;
    double top = 20;
    for (int attempt = 0; attempt < 10; ++attempt) {
        PreparedReport report = label({56, 40}, barcode("ean8", "96385074", {10, top, 40, 14}))->prepare();
        const double bottom = PrintRoad::drawnMm(report.pages.front(), 300).bottom();
        if (std::abs(bottom - target) < dot / 2)
            return report;
        top += target - bottom;
    }
    return {};
}

} // namespace

// A driver's border is judged as the driver draws: its renderer paints every dot a shape touches, on the server's
// paper of whole points (40 mm: 113 points, 39.86 mm). Digits that end, on the program's raster, a dot above the
// border the page's own size would put (the IntelliBar's 2.03 mm, the QL-570's 2.96 mm) are moved clear of it or
// asked about, never printed a row short: the job's document, painted by Ghostscript, keeps its ink off the border.
TEST_F(RasterChain, DigitsBesideADriversBorderLoseNoDotRow)
{
    for (const char* kind : {"IntelliBar", "BrotherQL570"}) {
        const Queue& q = queueNamed(kind);
        SCOPED_TRACE(kind);
        const PreparedReport report = digitsOnTheBorder(q.kind.borderMm);
        ASSERT_EQ(report.pages.size(), 1u);
        QStringList asked;
        const ScopedPrintQuestion no([&](const QString& question) {
            asked << question;
            return false;
        });
        const Job job = submit(q, report, 1, QStringLiteral("Rente"));
        if (!asked.isEmpty()) {
            EXPECT_TRUE(saysHowMuch(asked.front())) << asked.front().toStdString();
            EXPECT_FALSE(job.refusal.isEmpty());
            continue;
        }
        ASSERT_TRUE(job.sent) << job.refusal.toStdString();
        const QString png = job.pdf + QStringLiteral(".png");
        int exitCode = -1;
        run(QStringLiteral("gs"),
            {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
             QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r300"), QStringLiteral("-o"), png, job.pdf},
            &exitCode);
        ASSERT_EQ(exitCode, 0);
        const QImage painted(png);
        ASSERT_FALSE(painted.isNull());
        const int border = qRound(q.kind.borderMm * 300 / 25.4);
        const QRect ink = inkBox(painted);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LT(ink.bottom(), painted.height() - border) << "ink on " << painted.height() - ink.bottom() - 1
                                                           << " dot rows from the bottom edge, where " << border
                                                           << " are not printed";
        EXPECT_GE(ink.top(), border);
    }
}

namespace {

// A page's texts, barcodes and pictures, each drawn alone where the job drew it (its shift included), at `dpi`;
// with the name the program gives it in a question.
struct DrawnItem {
    QString said;
    QImage dots;
};

std::vector<DrawnItem> itemsAsSent(const PreparedPage& page, const QueueCapabilities& queue, const QString& printer,
                                   int dpi)
{
    const PrintedSpan printed = queue.printedAcross(page.sizeMm);
    const QueueCapabilities::PageDrawing drawing{
        [&] { return PrintRoad::drawnMm(page, dpi, printed); },
        [&](const std::vector<QRectF>& areas) { return PrintRoad::contentIn(page, areas, dpi, printed); }};
    const QPointF shift = queue.place(page.sizeMm, drawing, printer, dpi).shiftMm * (dpi / 25.4);
    std::vector<DrawnItem> items;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        if (item.kind != ObjectKind::Text && item.kind != ObjectKind::Barcode && item.kind != ObjectKind::Picture)
            continue;
        PreparedPage alone = page;
        for (size_t j = 0; j < alone.items.size(); ++j) {
            PreparedItem& other = alone.items[j];
            other.frame = FrameSpec{};
            if (j == i)
                continue;
            other.color = Qt::transparent;
            other.fill = QColor();
            other.picture = QImage();
        }
        const QImage drawn = PageRenderer::toImage(alone, dpi, printed);
        QImage moved(drawn.size(), QImage::Format_Grayscale8);
        moved.fill(255);
        QPainter(&moved).drawImage(QPointF(std::round(shift.x()), std::round(shift.y())), drawn);
        if (inkBox(moved).isNull())
            continue;
        items.push_back({PrintRoad::named(item), moved});
    }
    return items;
}

// Where `written` (the page as drawn, every item) lies in `printed` (what the driver got, perhaps turned a quarter
// with the page's left end first and only its printable area): the turn and the offset of the printed dots'
// origin in the turned page whose ink agrees best.
struct Laid {
    bool turned = false;
    QPoint origin;
};

QImage turnedIf(const QImage& image, bool turned)
{
    return turned ? image.transformed(QTransform().rotate(90)) : image;
}

Laid laidOut(const QImage& written, const QImage& printed)
{
    Laid best;
    long bestScore = -1;
    for (const bool turned : {false, true}) {
        const QImage page = turnedIf(written, turned);
        std::vector<QPoint> ink;
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3)
                if (dark(page, x, y))
                    ink.emplace_back(x, y);
        for (int oy = -4; oy <= 60; ++oy)
            for (int ox = -4; ox <= 60; ++ox) {
                long score = 0;
                for (const QPoint& p : ink) {
                    const int x = p.x() - ox, y = p.y() - oy;
                    if (x >= 0 && y >= 0 && x < printed.width() && y < printed.height())
                        score += dark(printed, x, y) ? 1 : -1;
                }
                if (score > bestScore)
                    bestScore = score, best = {turned, QPoint(ox, oy)};
            }
    }
    return best;
}

// The page as written: every item's ink on one image.
QImage allInk(const std::vector<DrawnItem>& items)
{
    QImage written(items.front().dots.size(), QImage::Format_Grayscale8);
    written.fill(255);
    {
        QPainter painter(&written);
        painter.setCompositionMode(QPainter::CompositionMode_Darken);
        for (const DrawnItem& item : items)
            painter.drawImage(0, 0, item.dots);
    }
    return written;
}

// A question names a cut item alone ("o texto \"17/12\"") or among others of its kind ("3 textos (\"17/12\", ...)").
bool namedIn(const QString& question, const QString& item)
{
    static const QRegularExpression kind(QStringLiteral("^(o texto|o código de barras|a imagem) "));
    return question.contains(QString(item).remove(kind));
}

// The items of which the printer got less than the whole: ink of the item that has no printed dot within a dot
// of it (or lies beyond the printed dots, or beyond `headDots` across them).
QStringList itemsCut(const std::vector<DrawnItem>& items, const QImage& printed, const Laid& laid, int headDots)
{
    QStringList cut;
    auto printedNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < std::min(printed.width(), headDots) && py < printed.height() &&
                    dark(printed, px, py))
                    return true;
            }
        return false;
    };
    for (const DrawnItem& item : items) {
        const QImage page = turnedIf(item.dots, laid.turned);
        long ink = 0, missing = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (dark(page, x, y)) {
                    ++ink;
                    if (!printedNear(x - laid.origin.x(), y - laid.origin.y()))
                        ++missing;
                }
        if (missing > ink / 200)
            cut << item.said;
    }
    return cut;
}

} // namespace

// A tape printer prints its tape's width, whatever custom sizes its driver states: on the Brother QL-570 (62 mm
// tape, custom sizes "up to 35 m") and the DYMO LabelWriter 450, the 106 mm three-across strip, a 100 x 75 mm label
// and a 100 x 29 mm gondola label are refused before anything is asked, or printed with nothing lost that the
// question did not name: the QL's driver turns the gondola label along its 29 mm tape, and what its border takes at
// the label's ends is named, or kept clear of. Each capture is laid over the page as written, item by item.
TEST_F(RasterChain, ATapePrinterLosesNoPartOfALabelUnasked)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"));
    report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    codigo.addRow({QStringLiteral("7891234567895")});
    auto prepared = [&](const char* owner, const char* name) {
        static const char* const sources[] = {"frxDBDataset1", "frxDBDataset2", "frxDBDatasetProduto1",
                                              "frxDBDatasetProduto2"};
        Layout& layout = report::layout(QLatin1String(owner), QLatin1String(name));
        for (const char* source : sources)
            layout.setDataSource(QLatin1String(source), produto.get());
        layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &codigo);
        const PreparedReport report = layout.prepare();
        for (const char* source : sources)
            layout.setDataSource(QLatin1String(source), nullptr);
        layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), nullptr);
        return report;
    };
    const PreparedReport strip = prepared("TFImprimeEtiqueta", "frxREan133por1");
    const PreparedReport twoProducts = prepared("TFImprimeEtiqueta", "frxReportEtiqueta2x1");
    const PreparedReport gondola = prepared("TFEtiquetaNF", "frxREAN13Gondola");
    ASSERT_EQ(strip.pages.front().sizeMm, QSizeF(106, 20));
    ASSERT_EQ(twoProducts.pages.front().sizeMm, QSizeF(100, 75));
    ASSERT_EQ(gondola.pages.front().sizeMm, QSizeF(100, 29));

    struct Case {
        const char* queue;
        const char* label;
        const PreparedReport* report;
        QStringList asked;
        Job job;
        QString problem;
    };
    std::vector<Case> cases;
    for (const char* queue : {"BrotherQL570", "Dymo450"})
        for (const auto& [label, report] : {std::pair{"106 mm strip", &strip}, std::pair{"100 x 75", &twoProducts},
                                            std::pair{"gondola", &gondola}})
            cases.push_back({queue, label, report, {}, {}, {}});
    std::vector<Job> jobs;
    for (Case& c : cases) {
        const ScopedPrintQuestion yes([&](const QString& question) {
            c.asked << question;
            return true;
        });
        c.job = submit(queueNamed(c.queue), *c.report, 1, QStringLiteral("Fita"));
        jobs.push_back(c.job);
    }
    filter(jobs);
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].job = jobs[i];
    inParallel(cases.size(), [&](size_t i) {
        Case& c = cases[i];
        if (!c.job.refusal.isEmpty() || c.job.pages.size() != 1)
            return;
        const Queue& q = *c.job.queue;
        const int dpi = q.kind.dpi;
        const PreparedPage& page = c.report->pages.front();
        const QImage& printed = c.job.pages.front().dots;
        const std::vector<DrawnItem> items =
            itemsAsSent(page, CupsQueue::find(q.name)->capabilities(), q.name, dpi);
        const QImage written = allInk(items);
        const Laid laid = laidOut(written, printed);
        const QStringList cut = itemsCut(items, printed, laid, qRound(q.kind.headMm * dpi / 25.4));
        const QString question = c.asked.join(u'\n');
        for (const QString& item : cut)
            if (!namedIn(question, item))
                c.problem += QStringLiteral("%1 printed in part, unasked; ").arg(item);
        QStringList read = decode(printed);
        for (const PreparedItem& item : page.items)
            if (item.kind == ObjectKind::Barcode && !item.barcodeData.isEmpty() &&
                !question.contains(item.barcodeData) &&
                std::none_of(read.begin(), read.end(), [&](const QString& code) { return code.endsWith(item.barcodeData); }))
                c.problem += QStringLiteral("the code %1 does not decode; ").arg(item.barcodeData);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.label);
        EXPECT_LE(c.asked.size(), 1) << c.asked.join(u'\n').toStdString();
        if (!c.job.refusal.isEmpty()) {
            // Refused before anything was asked, saying why.
            EXPECT_TRUE(c.asked.isEmpty()) << c.asked.join(u'\n').toStdString();
            EXPECT_TRUE(c.job.refusal.contains(QStringLiteral("Nada foi impresso"))) << c.job.refusal.toStdString();
            continue;
        }
        ASSERT_EQ(c.job.pages.size(), 1u);
        EXPECT_EQ(c.problem.toStdString(), "") << c.asked.join(u'\n').toStdString();
    }
    // The gondola label fits the QL's 29 mm tape turned: it is printed, not refused.
    EXPECT_TRUE(cases[2].job.sent) << cases[2].job.refusal.toStdString();
}

namespace {

// What a DYMO LabelWriter's driver (raster2dymolw) sends the printer, as the printer burns it: one image a label,
// each line placed at its dot tab (ESC B), blank lines skipped by ESC f kept blank. Lines come as SYN and the
// line's bytes, or ETB and runs (a byte a run: the top bit black, the rest one less than its dots). Empty, and
// `problem` said, for a byte the printer would not take.
std::vector<QImage> labelWriterDots(const QByteArray& stream, QString* problem)
{
    std::vector<QImage> labels;
    std::vector<std::vector<bool>> lines;
    int tab = 0, bytes = 0;
    auto finish = [&] {
        if (lines.empty())
            return;
        size_t width = 0;
        for (const auto& line : lines)
            width = std::max(width, line.size());
        QImage dots(int(std::max<size_t>(width, 1)), int(lines.size()), QImage::Format_Grayscale8);
        dots.fill(255);
        for (size_t y = 0; y < lines.size(); ++y)
            for (size_t x = 0; x < lines[y].size(); ++x)
                if (lines[y][x])
                    dots.scanLine(int(y))[x] = 0;
        labels.push_back(dots);
        lines.clear();
    };
    auto fail = [&](qsizetype at, const QString& why) {
        *problem = QStringLiteral("byte %1 of the printer's stream: %2").arg(at).arg(why);
        return std::vector<QImage>{};
    };
    const auto byte = [&](qsizetype i) { return i < stream.size() ? uchar(stream[i]) : 0; };
    for (qsizetype i = 0; i < stream.size();) {
        const uchar c = uchar(stream[i]);
        if (c == 0x1b) {
            const uchar command = byte(i + 1);
            if (command == 0x1b) { // the resynchronisation a job starts with
                ++i;
                continue;
            }
            switch (command) {
            case 'B':
                tab = byte(i + 2);
                i += 3;
                break;
            case 'D':
                bytes = byte(i + 2);
                i += 3;
                break;
            case 'q':
                i += 3;
                break;
            case 'L':
            case 'Q':
                i += 4;
                break;
            case 'f': // ESC f 1 n: n blank lines
                if (byte(i + 2) == 1)
                    for (int n = 0; n < byte(i + 3); ++n)
                        lines.emplace_back();
                i += 4;
                break;
            case 'E':
            case 'G':
                finish();
                i += 2;
                break;
            case '@': case 'A': case 'h': case 'i': case 'c': case 'd': case 'e': case 'g': case 'y': case 'z':
            case '*':
                i += 2;
                break;
            default:
                return fail(i, QStringLiteral("ESC 0x%1").arg(command, 2, 16, QLatin1Char('0')));
            }
        } else if (c == 0x16) {
            std::vector<bool> line(size_t(tab + bytes) * 8);
            for (int b = 0; b < bytes; ++b)
                for (int bit = 0; bit < 8; ++bit)
                    line[size_t(tab + b) * 8 + bit] = (byte(i + 1 + b) >> (7 - bit)) & 1;
            lines.push_back(std::move(line));
            i += 1 + bytes;
        } else if (c == 0x17) {
            std::vector<bool> line(size_t(tab) * 8);
            qsizetype j = i + 1;
            while (line.size() < size_t(tab + bytes) * 8 && j < stream.size()) {
                const uchar run = uchar(stream[j++]);
                line.insert(line.end(), size_t(run & 0x7f) + 1, (run & 0x80) != 0);
            }
            if (line.size() != size_t(tab + bytes) * 8)
                return fail(i, QStringLiteral("a compressed line of %1 dots, not %2").arg(line.size()).arg((tab + bytes) * 8));
            lines.push_back(std::move(line));
            i = j;
        } else {
            return fail(i, QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0')));
        }
    }
    finish();
    return labels;
}

// What raster2dymolw sends a DYMO LabelWriter for the CUPS raster `raster`, its queue's PPD `ppd`. The driver asks
// the printer for its status before each label and waits until it says it is ready: a printer that answers
// ready (status 0x02) to every question stands on its back channel (descriptor 3). Empty when it sent nothing
// within two minutes.
QByteArray throughLabelWriterDriver(const QString& raster, const QString& ppd)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PPD"), ppd);
    driver.setProcessEnvironment(env);
    driver.setStandardErrorFile(QProcess::nullDevice());
    driver.setChildProcessModifier([printerSide = pair[1]] {
        ::dup2(printerSide, 3);
        ::fcntl(3, F_SETFD, 0);
    });
    driver.start(QStringLiteral("/usr/lib/cups/filter/raster2dymolw"),
                 {QStringLiteral("1"), QStringLiteral("etiqueta"), QStringLiteral("teste"), QStringLiteral("1"),
                  QString(), raster});
    ::close(pair[1]);
    // Answers until the driver has gone (its end closed) or the test stops asking.
    std::atomic<bool> stop{false};
    std::thread printer([&, side = pair[0]] {
        const QByteArray ready(4096, '\x02');
        while (!stop && ::send(side, ready.constData(), size_t(ready.size()), MSG_NOSIGNAL) > 0) {
        }
    });
    QByteArray sent;
    if (driver.waitForStarted(10000)) {
        if (!driver.waitForFinished(120000))
            driver.kill(), driver.waitForFinished(5000);
        else if (driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0)
            sent = driver.readAllStandardOutput();
    }
    stop = true;
    ::shutdown(pair[0], SHUT_RDWR);
    printer.join();
    ::close(pair[0]);
    return sent;
}

// Where the drawing `written` lies on `printed` (both upright): the offset, in the printed dots, whose ink agrees
// best, found first down by the ink of whole rows, then to the dot.
Laid laidUpright(const QImage& written, const QImage& printed)
{
    auto profile = [](const QImage& image, bool columns) {
        std::vector<int> counts(size_t(columns ? image.width() : image.height()));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (dark(image, x, y))
                    ++counts[size_t(columns ? x : y)];
        return counts;
    };
    auto bestShift = [](const std::vector<int>& page, const std::vector<int>& got) {
        int best = 0;
        long bestScore = -1;
        for (int shift = -8; shift <= 160; ++shift) {
            long score = 0;
            for (size_t i = 0; i < page.size(); ++i)
                if (const long j = long(i) - shift; j >= 0 && j < long(got.size()))
                    score += std::min(page[i], got[size_t(j)]);
            if (score > bestScore)
                bestScore = score, best = shift;
        }
        return best;
    };
    // Down, the rows' ink is found again reliably; across, a centred drawing's columns match at several shifts,
    // so every shift across a driver's border is tried.
    const int oy = bestShift(profile(written, false), profile(printed, false));
    std::vector<QPoint> ink;
    for (int y = 0; y < written.height(); y += 3)
        for (int x = 0; x < written.width(); x += 3)
            if (dark(written, x, y))
                ink.emplace_back(x, y);
    const int ox = 0;
    Laid best{false, QPoint(ox, oy)};
    long bestScore = -1;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -8; dx <= 60; ++dx) {
            long score = 0;
            for (const QPoint& p : ink) {
                const int x = p.x() - ox - dx, y = p.y() - oy - dy;
                if (x >= 0 && y >= 0 && x < printed.width() && y < printed.height())
                    score += dark(printed, x, y) ? 1 : -1;
            }
            if (score > bestScore)
                bestScore = score, best.origin = QPoint(ox + dx, oy + dy);
        }
    return best;
}

// A catalogue layout as a shop prints it: a product in every dataset it reads (its code in the length the
// layout's barcode takes), every variable its texts read set, the shop's logo in its pictures.
PreparedReport catalogueLabel(const QString& owner, const QString& name, const QString& logo)
{
    Layout& layout = report::layout(owner, name);
    QString code = QStringLiteral("7891234567895");
    for (LayoutObject* object : layout.objects())
        if (object->kind() == ObjectKind::Barcode) {
            const Symbology symbology = object->symbology();
            code = symbology == Symbology::Ean8   ? QStringLiteral("96385074")
                   : symbology == Symbology::UpcA ? QStringLiteral("036000291452")
                   : symbology == Symbology::Itf14 || symbology == Symbology::Code128C
                       ? QStringLiteral("17891234567892")
                       : code;
            break;
        }
    auto produto = productRow(QStringLiteral("CAFE TORRADO EXTRA FORTE 500G"), 1549.99, code);
    report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    codigo.addRow({code});
    static const QRegularExpression variable(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    for (LayoutObject* object : layout.objects()) {
        if (object->kind() == ObjectKind::Picture)
            object->setPictureFile(logo);
        for (const QString& text : {object->text(), object->barcodeData()})
            for (auto it = variable.globalMatch(text); it.hasNext();) {
                const QString read = it.next().captured(1);
                layout.setVariable(read, read.contains(QLatin1String("preco"), Qt::CaseInsensitive)
                                             ? QStringLiteral("1.549,99")
                                             : QStringLiteral("SUPERMERCADO BOM PRECO"));
            }
    }
    QStringList bound;
    for (const QString& dataset : layout.definition().datasets)
        for (const QString& source : {dataset, dataset.section(u'.', -1)})
            bound << source;
    for (const QString& source : std::as_const(bound))
        layout.setDataSource(source, source.endsWith(QLatin1String("CodigodeBarra")) ? static_cast<DataSource*>(&codigo)
                                                                                    : produto.get());
    PreparedReport report = layout.prepare();
    for (const QString& source : std::as_const(bound))
        layout.setDataSource(source, nullptr);
    return report;
}

} // namespace

// The DYMO LabelWriter 4XL prints 105.66 mm across (1248 dots at 300 dpi). Every catalogue layout from 104 to
// 110 mm wide, and a 105 x 160 mm label drawn to its edges, reach its printer as the program judged them: what the
// printer's dots leave out of the page (the driver's stream decoded and laid over the page as sent) is only what
// the question named. The job goes the whole way through the test server, whose queue has the 4XL's PPD with a
// last filter that keeps the raster raster2dymolw would get (the server's own choice of paper included: a
// 105 x 160 mm page is rendered on the PPD's 4 x 6 in label, in its printable 4 inches).
TEST_F(RasterChain, WideLabelsOnADymo4XLLoseNoInkUnasked)
{
    const Queue& dymo = queueNamed("Dymo4XL");
    // What reaches the queue's last filter, kept where the server's filters (run as another user) may write.
    // The server runs no filter from a folder others may write to: the filter's own folder is open to reading
    // only, the rasters' to everyone.
    QTemporaryDir kept(QDir::tempPath() + QStringLiteral("/dymo4xl-XXXXXX"));
    ASSERT_TRUE(kept.isValid());
    QFile::setPermissions(kept.path(), QFileDevice::Permissions(0x7755));
    const QString rasters = kept.filePath(QStringLiteral("rasters"));
    ASSERT_TRUE(QDir().mkpath(rasters));
    QFile::setPermissions(rasters, QFileDevice::Permissions(0x7777));
    const QString keeper = kept.filePath(QStringLiteral("guarda-raster"));
    {
        QFile script(keeper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"%1/job$1.tmp\" && "
                                    "chmod 644 \"%1/job$1.tmp\" && mv \"%1/job$1.tmp\" \"%1/job$1.ras\"\n")
                         .arg(rasters)
                         .toUtf8());
    }
    QFile::setPermissions(keeper, QFileDevice::Permissions(0x7755));
    QFile original(dymo.ppd);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray ppd = original.readAll();
    static const QRegularExpression driverFilter(QStringLiteral("^\\*cupsFilter:.*$"),
                                                 QRegularExpression::MultilineOption);
    ppd = QString::fromLatin1(ppd)
              .replace(driverFilter, QStringLiteral("*cupsFilter: \"application/vnd.cups-raster 0 %1\"").arg(keeper))
              .toLatin1();
    const QString capturePpd = kept.filePath(QStringLiteral("lw4xl-guarda.ppd"));
    {
        QFile file(capturePpd);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(ppd) == ppd.size());
    }
    const QString queue = QStringLiteral("Dymo4XLGuarda_%1").arg(QCoreApplication::applicationPid());
    int made = -1;
    run(QStringLiteral("/usr/sbin/lpadmin"),
        {QStringLiteral("-h"), s_server, QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
         QStringLiteral("file:///dev/null"), QStringLiteral("-P"), capturePpd, QStringLiteral("-o"),
         QStringLiteral("printer-error-policy=abort-job")},
        &made);
    ASSERT_EQ(made, 0);
    const struct Removed {
        QString queue;
        ~Removed() { run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), s_server, QStringLiteral("-x"), queue}); }
    } removed{queue};
    const QString logo = kept.filePath(QStringLiteral("logo.png"));
    {
        QImage image(340, 210, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.fillRect(QRect(10, 10, 320, 190), Qt::black);
        painter.fillRect(QRect(60, 60, 220, 90), Qt::white);
        painter.end();
        ASSERT_TRUE(image.save(logo));
    }

    struct Case {
        QString name;
        PreparedReport report;
        QStringList asked;
        QString refusal, raster, problem, seen;
        int job = 0;
    };
    std::vector<Case> cases;
    QDirIterator owners(QStringLiteral(":/layouts"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (owners.hasNext()) {
        const QString owner = QFileInfo(owners.next()).fileName();
        QDirIterator files(QStringLiteral(":/layouts/") + owner, {QStringLiteral("*.json")}, QDir::Files);
        while (files.hasNext()) {
            const QString name = QFileInfo(files.next()).completeBaseName();
            const auto& pages = report::layout(owner, name).definition().pages;
            if (pages.empty() || pages.front().width.toMm() < 104 || pages.front().width.toMm() > 110)
                continue;
            cases.push_back({owner + u'/' + name, catalogueLabel(owner, name, logo), {}, {}, {}, {}, {}, 0});
        }
    }
    ASSERT_GE(cases.size(), 50u);
    // Texts from edge to edge of a 105 x 160 mm label: what the 4 x 6 in label's border takes is text.
    cases.push_back({QStringLiteral("105 x 160 de borda a borda"),
                     label({105, 160}, text("E", {0.3, 20, 40, 12}, QStringLiteral("OFERTA"), 28, "left") + u',' +
                                           text("D", {60, 60, 44.7, 12}, QStringLiteral("15,49"), 28, "right"))
                         ->prepare(),
                     {}, {}, {}, {}, {}, 0});

    const testsupport::CupsQueue server{s_server, queue, {}};
    for (Case& c : cases) {
        if (c.report.pages.empty()) {
            c.problem = QStringLiteral("no page prepared");
            continue;
        }
        c.report.pages.resize(1);
        const ScopedPrintQuestion yes([&](const QString& question) {
            c.asked << question;
            return true;
        });
        static int n = 0;
        const QString title = QStringLiteral("Dymo4XL%1_%2").arg(++n).arg(QCoreApplication::applicationPid());
        const ScopedJobTitle named(title);
        // Its number as the server gave it: the job may be done, and gone from the queue, once the print returns.
        const ScopedSentJobs sent;
        try {
            PrinterOutput::print(c.report, PrintOptions{queue, 1, false});
        } catch (const Error& e) {
            c.refusal = e.message();
            continue;
        }
        const int id = sent.jobs().empty() ? 0 : sent.jobs().back().id;
        if (id == 0)
            c.problem = QStringLiteral("the job is not on the server");
        else
            c.raster = QDir(rasters).filePath(QStringLiteral("job%1.ras").arg(id)), c.job = id;
    }
    // The server's filters take a few seconds a label; two minutes a label at most, on a busy machine.
    for (Case& c : cases) {
        for (int wait = 0; !c.raster.isEmpty() && !QFile::exists(c.raster) && wait < 1200; ++wait) {
            if (const int state = jobState(server, c.job); state >= IPP_JSTATE_CANCELED && !QFile::exists(c.raster)) {
                c.problem = QStringLiteral("the server's filters ended the job (state %1) with no raster").arg(state);
                break;
            }
            QThread::msleep(100);
        }
        if (c.problem.isEmpty() && !c.raster.isEmpty() && !QFile::exists(c.raster))
            c.problem = QStringLiteral("no raster within two minutes");
    }
    inParallel(cases.size(), [&](size_t i) {
        Case& c = cases[i];
        if (!c.problem.isEmpty() || !c.refusal.isEmpty())
            return;
        const PreparedPage& page = c.report.pages.front();
        const std::vector<DrawnItem> items =
            itemsAsSent(page, CupsQueue::find(queue)->capabilities(), queue, dymo.kind.dpi);
        QString why;
        const std::vector<QImage> labels = labelWriterDots(throughLabelWriterDriver(c.raster, dymo.ppd), &why);
        if (items.empty()) // no text, bars nor picture: nothing to name
            return;
        if (labels.size() != 1) {
            c.problem = QStringLiteral("%1 labels at the printer %2").arg(labels.size()).arg(why);
            return;
        }
        const QImage& printed = labels.front();
        const QImage written = allInk(items);
        const Laid laid = laidUpright(written, printed);
        const QStringList cut = itemsCut(items, printed, laid, qRound(dymo.kind.headMm * dymo.kind.dpi / 25.4));
        const QString question = c.asked.join(u'\n');
        for (const QString& item : cut)
            if (!namedIn(question, item))
                c.problem += QStringLiteral("%1 printed in part, unasked; ").arg(item);
        const std::vector<RasterPage> raster = readRaster(c.raster);
        const QRect ink = inkBox(written);
        c.seen = QStringLiteral("the driver got %1 dots across, the printer %2 x %3 dots with the page's dot 0,0 at "
                                "%4,%5; the page's ink from dot %6 to %7")
                     .arg(raster.empty() ? 0 : raster.front().dots.width())
                     .arg(printed.width())
                     .arg(printed.height())
                     .arg(-laid.origin.x())
                     .arg(-laid.origin.y())
                     .arg(ink.left())
                     .arg(ink.right());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(c.refusal.isEmpty()) << c.refusal.toStdString();
        EXPECT_LE(c.asked.size(), 2) << c.asked.join(u'\n').toStdString();
        EXPECT_EQ(c.problem.toStdString(), "") << c.seen.toStdString() << '\n' << c.asked.join(u'\n').toStdString();
    }
    // The label drawn to its edges is asked about, naming both texts.
    EXPECT_TRUE(cases.back().asked.join(u'\n').contains(QStringLiteral("OFERTA")))
        << cases.back().asked.join(u'\n').toStdString();
}
