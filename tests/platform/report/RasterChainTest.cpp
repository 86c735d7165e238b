// What a label printer's driver receives. A job printed by the program to a queue of each kind a shop uses
// (CUPS's sample Zebra ZPL driver at 203 and 300 dpi, the DYMO LabelWriter 4XL driver, and an IPP Everywhere
// queue made from a 4-inch ZPL label printer served by lprint, at 203 and 300 dpi) is held on the test server,
// taken back from it and run through that queue's own filters to the raster the driver gets (cupsfilter with
// the queue's PPD), which libcups reads back dot by dot: each one-module bar and space is the same whole
// number of dots, the copies are pages, and a label wider than the printer is refused before it is sent.
#include "CupsJobs.h"
#include "ReportTestTools.h"

#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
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

// A queue on the test server, its jobs held, and the PPD its filters follow.
struct Queue {
    QString name, ppd;
    int dpi = 0;
    bool pwg = false; // an IPP Everywhere queue: PWG raster
};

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
        // A 4-inch ZPL printer at each resolution, served by lprint, printing to files of its own.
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
        // A queue on the test server with its jobs held, to be taken back. lpadmin may end without a queue made
        // from a printer that has just come up: the queue is there once its PPD is.
        auto addQueue = [&](const QString& name, int dpi, bool pwg, const QStringList& device) {
            Queue q{name + u'_' + pid, s_dir->filePath(name + QStringLiteral(".ppd")), dpi, pwg};
            for (int attempt = 0; attempt < 40 && !fetchPpd(q); ++attempt) {
                QThread::msleep(attempt == 0 ? 0 : 250);
                run(QStringLiteral("/usr/sbin/lpadmin"),
                    QStringList{QStringLiteral("-h"), s_server, QStringLiteral("-p"), q.name, QStringLiteral("-E"),
                                QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")} +
                        device);
            }
            s_queues.push_back(q);
        };
        for (int dpi : {203, 300}) {
            const QString printer = QStringLiteral("zpl%1").arg(dpi);
            lprint({QStringLiteral("add"), QStringLiteral("-d"), printer, QStringLiteral("-v"),
                    QStringLiteral("file://%1/saida").arg(home), QStringLiteral("-m"),
                    QStringLiteral("zpl_4inch-%1dpi-dt").arg(dpi)});
            addQueue(QStringLiteral("Lprint%1").arg(dpi), dpi, true,
                     {QStringLiteral("-v"), QStringLiteral("ipp://127.0.0.1:%1/ipp/print/%2").arg(port).arg(printer),
                      QStringLiteral("-m"), QStringLiteral("everywhere")});
        }
        const QStringList nowhere{QStringLiteral("-v"), QStringLiteral("file:///dev/null"), QStringLiteral("-m")};
        addQueue(QStringLiteral("Zebra203"), 203, false, nowhere + QStringList{QStringLiteral("drv:///sample.drv/zebra.ppd")});
        addQueue(QStringLiteral("Zebra300"), 300, false,
                 nowhere + QStringList{QStringLiteral("drv:///sample.drv/zebra.ppd"), QStringLiteral("-o"),
                                       QStringLiteral("Resolution=300dpi")});
        addQueue(QStringLiteral("Dymo4XL"), 300, false, nowhere + QStringList{QStringLiteral("dymo:0/cups/model/lw4xl.ppd")});
    }

    // The queue's PPD from the server into q.ppd; false when the server has no such queue.
    static bool fetchPpd(const Queue& q)
    {
        QFile ppd(q.ppd);
        http_t* http = httpConnect2(s_server.section(u':', 0, 0).toUtf8().constData(),
                                    s_server.section(u':', 1).toInt(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
        const bool got = http && ppd.open(QIODevice::WriteOnly) &&
                         cupsGetFd(http, ("/printers/" + q.name + ".ppd").toUtf8().constData(), ppd.handle()) ==
                             HTTP_STATUS_OK;
        if (http)
            httpClose(http);
        if (!got)
            ppd.remove();
        return got;
    }

    static void TearDownTestSuite()
    {
        for (const Queue& q : s_queues)
            run(QStringLiteral("/usr/sbin/lpadmin"), {QStringLiteral("-h"), s_server, QStringLiteral("-x"), q.name});
        s_queues.clear();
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
        ASSERT_EQ(s_queues.size(), 5u);
        for (const Queue& q : s_queues)
            ASSERT_TRUE(QFile::exists(q.ppd)) << "no queue " << q.name.toStdString();
    }

    static testsupport::CupsQueue serverQueue(const Queue& q) { return {s_server, q.name, {}}; }

    // Prints `report` to the queue as the program does, takes the job back from the server and runs it through
    // the queue's filters: the raster its driver would get.
    static std::vector<RasterPage> printedRaster(const Queue& q, const PreparedReport& report, int copies,
                                                 const QString& title)
    {
        const ScopedJobTitle named(title);
        PrinterOutput::print(report, PrintOptions{q.name, copies, false});
        const ServerJob job = serverJob(serverQueue(q), title);
        EXPECT_NE(job.id, 0) << "the job is not on the server";
        if (job.id == 0)
            return {};
        const auto cancel = qScopeGuard([&] { ippDelete(askServer(serverQueue(q), IPP_OP_CANCEL_JOB, job.id)); });
        const QString pdf = s_dir->filePath(title + QStringLiteral(".pdf"));
        const QString raster = s_dir->filePath(title + QStringLiteral(".ras"));
        EXPECT_TRUE(jobDocument(serverQueue(q), job.id, pdf));
        EXPECT_FALSE(job.media.isEmpty());
        QProcess filter;
        filter.setStandardOutputFile(raster);
        filter.setStandardErrorFile(QProcess::nullDevice());
        filter.start(QStringLiteral("/usr/sbin/cupsfilter"),
                     {QStringLiteral("-p"), q.ppd, QStringLiteral("-m"),
                      q.pwg ? QStringLiteral("image/pwg-raster") : QStringLiteral("application/vnd.cups-raster"),
                      QStringLiteral("-o"), QStringLiteral("media=") + job.media, QStringLiteral("-o"),
                      QStringLiteral("copies=%1").arg(job.copies), QStringLiteral("-o"),
                      QStringLiteral("print-scaling=none"), pdf});
        EXPECT_TRUE(filter.waitForFinished(120000) && filter.exitCode() == 0) << "cupsfilter failed";
        return readRaster(raster);
    }

    static QString s_server;
    static QTemporaryDir* s_dir;
    static QProcess* s_lprint;
    static std::vector<Queue> s_queues;
};

QString RasterChain::s_server;
QTemporaryDir* RasterChain::s_dir = nullptr;
QProcess* RasterChain::s_lprint = nullptr;
std::vector<Queue> RasterChain::s_queues;

// A shelf label of `mm` with one barcode of `symbology` across `box`.
std::unique_ptr<Layout> barcodeLabel(const char* symbology, const char* data, const QRectF& box,
                                     const QSizeF& mm = {100, 29})
{
    return layoutFromJson(QStringLiteral(R"({"format": "etiqueta-layout/1", "name": "Barras",
        "pages": [{"width": %1, "height": %2, "bands": [{"kind": "page", "name": "P", "objects": [
          {"type": "barcode", "name": "B", "left": %3, "top": %4, "width": %5, "height": %6,
           "symbology": "%7", "data": "%8", "showText": true}]}]}]})")
                              .arg(mm.width())
                              .arg(mm.height())
                              .arg(box.left())
                              .arg(box.top())
                              .arg(box.width())
                              .arg(box.height())
                              .arg(QLatin1String(symbology), QLatin1String(data))
                              .toUtf8());
}

} // namespace

// A thermal head closes a one-dot space first: each one-module bar and space is the same whole number of dots,
// at least 0.25 mm (2 dots at 203 dpi, 3 at 300), in the raster each driver receives.
TEST_F(RasterChain, OneModuleBarsAndSpacesAreTheSameWholeDotsAtTheDriver)
{
    auto produto = productRow(QStringLiteral("CAFE TORRADO 500G"), 15.49, QStringLiteral("7891234567895"), 4321);
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    auto ean8 = barcodeLabel("ean8", "96385074", QRectF(30, 5, 40, 20));
    auto code128 = barcodeLabel("code128", "ETQ-2024-0042", QRectF(5, 4, 90, 20));
    const struct {
        const char* name;
        Layout* layout;
        const char* decoded;
    } labels[] = {{"EAN-13", gondola.get(), "EAN-13:7891234567895"},
                  {"EAN-8", ean8.get(), "EAN-8:96385074"},
                  {"Code 128", code128.get(), "CODE-128:ETQ-2024-0042"}};
    int n = 0;
    for (const Queue& q : s_queues)
        for (const auto& label : labels) {
            SCOPED_TRACE(q.name.toStdString() + " " + label.name);
            const PreparedReport& pages = label.layout->prepare();
            QRectF box;
            for (const PreparedItem& item : pages.pages.front().items)
                if (item.kind == ObjectKind::Barcode)
                    box = item.rectMm;
            const std::vector<RasterPage> raster =
                printedRaster(q, pages, 1, QStringLiteral("Barras%1_%2").arg(++n).arg(QCoreApplication::applicationPid()));
            ASSERT_EQ(raster.size(), 1u);
            ASSERT_EQ(raster.front().dpi, q.dpi);
            const QImage bars = cropMm(raster.front().dots, q.dpi, box);
            EXPECT_TRUE(decode(bars).contains(QLatin1String(label.decoded)));
            const BarInk m = measureBars(bars);
            const std::vector<int> runs = barRuns(bars, m);
            ASSERT_GT(runs.size(), 20u);
            int narrowestBar = 1000, narrowestSpace = 1000;
            for (size_t i = 0; i < runs.size(); ++i)
                (i % 2 == 0 ? narrowestBar : narrowestSpace) =
                    std::min(i % 2 == 0 ? narrowestBar : narrowestSpace, runs[i]);
            EXPECT_EQ(narrowestBar, narrowestSpace) << "bars grow at the printer";
            EXPECT_GE(narrowestBar, q.dpi == 203 ? 2 : 3);
            for (int w : runs)
                EXPECT_EQ(w % narrowestBar, 0) << "a bar or space of " << w << " dots, a module of " << narrowestBar;
        }
}

// A driver may take the job's copies for the printer's own count and print one label (the DYMO's does): the
// copies reach every driver as pages of their own, each printed once.
TEST_F(RasterChain, CopiesReachEveryDriverAsLabels)
{
    auto produto = productRow(QStringLiteral("ARROZ 5KG"), 22.9, QStringLiteral("7891234567895"));
    auto gondola =
        Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Gondola100x29.json")));
    gondola->setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    const PreparedReport& pages = gondola->prepare();
    int n = 0;
    for (const Queue& q : s_queues) {
        SCOPED_TRACE(q.name.toStdString());
        const std::vector<RasterPage> raster =
            printedRaster(q, pages, 3, QStringLiteral("Copias%1_%2").arg(++n).arg(QCoreApplication::applicationPid()));
        ASSERT_EQ(raster.size(), 3u);
        for (const RasterPage& page : raster) {
            EXPECT_EQ(page.copies, 1);
            EXPECT_EQ(page.dots, raster.front().dots);
        }
    }
}

// The three-across strip on a 4-inch head: the server would accept it and cancel it unprinted. The queue's
// widest paper is its 102 x 165 mm size; its custom sizes go to 101.6 mm.
TEST_F(RasterChain, ALabelWiderThanThePrinterIsRefusedBeforeItIsSent)
{
    const Queue& lprint203 = s_queues.front();
    auto strip = barcodeLabel("ean13", "7891234567895", QRectF(2, 4, 33, 20), QSizeF(106, 29));
    const QString title = QStringLiteral("Larga%1").arg(QCoreApplication::applicationPid());
    const ScopedJobTitle named(title);
    try {
        PrinterOutput::print(strip->prepare(), PrintOptions{lprint203.name, 1, false});
        ADD_FAILURE() << "a label wider than the printer must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.message().toStdString(),
                  QStringLiteral("A etiqueta de 106 x 29 mm não cabe na impressora \"%1\", que imprime até 102 mm "
                                 "de largura e 1005,84 mm de comprimento. Nada foi impresso.")
                      .arg(lprint203.name)
                      .toStdString());
    }
    EXPECT_EQ(serverJob(serverQueue(lprint203), title).id, 0);
    // What it holds prints: the widest label it takes, and the same strip on the 108 mm DYMO.
    for (const auto& [queue, mm] : {std::pair{lprint203, QSizeF(101.6, 29)}, std::pair{s_queues.back(), QSizeF(106, 29)}}) {
        SCOPED_TRACE(queue.name.toStdString());
        auto fits = barcodeLabel("ean13", "7891234567895", QRectF(2, 4, 33, 20), mm);
        EXPECT_EQ(printedRaster(queue, fits->prepare(), 1, title + queue.name).size(), 1u);
    }
}
