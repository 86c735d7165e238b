#include "platform/report/PrintRoad.h"

#include "platform/report/BarcodeCheck.h"
#include "platform/report/CupsTransport.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"

#include <QImage>
#include <QSaveFile>

#include <algorithm>

namespace report {

namespace {

// A label printer's coarsest dots: where the queue's resolution is not known, barcodes are judged at them.
constexpr int kCoarsestDpi = 203;
// A document of unknown destination is drawn on those dots too, as the barcodes were judged: on a finer grid
// a module of 0.25 mm lands across a thermal printer's dots, 3-dot bars beside 1-dot spaces at 203 dpi.
constexpr int kFileDpi = kCoarsestDpi;

void checkCopies(const QString& printerName, int copies)
{
    if (copies > PrintRoad::kMostCopies) {
        const QString where = printerName.isEmpty() ? QStringLiteral("Não foi possível imprimir")
                                                    : QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName);
        throw Error(QStringLiteral("%1: no máximo %2 cópias por vez (pedidas: %3).")
                        .arg(where)
                        .arg(PrintRoad::kMostCopies)
                        .arg(copies));
    }
}

// A barcode no readable module fits is asked about; the label prints without it, or nothing prints.
void checkBarcodes(const PreparedReport& report, int dpi)
{
    askAboutMissingBarcodes(report, dpi > 0 ? dpi : kCoarsestDpi);
}

// The queue a job to `printerName` is drawn for; none for no printer named.
std::shared_ptr<const CupsQueue> queueFor(const QString& printerName)
{
    return printerName.isEmpty() ? nullptr : CupsQueue::find(printerName);
}

// The barcodes judged and the pages placed for the queue (or for no printer), as a job to it would be.
JobDrawing checkedDrawing(const PreparedReport& report, const CupsQueue* queue, const QString& printerName)
{
    checkBarcodes(report, queue ? queue->capabilities().resolution() : 0);
    return PrintRoad::drawingFor(report, queue ? &queue->capabilities() : nullptr, printerName);
}

} // namespace

QRectF PrintRoad::drawnMm(const PreparedPage& page, int dpi)
{
    const QImage image = PageRenderer::toImage(page, dpi);
    int left = image.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (right < 0)
        return {};
    const double k = dpi / 25.4;
    return QRectF(left / k, top / k, (right + 1 - left) / k, (bottom + 1 - top) / k);
}

JobDrawing PrintRoad::drawingFor(const PreparedReport& report, const QueueCapabilities* queue,
                                 const QString& printerName)
{
    JobDrawing drawing;
    const int dpi = queue ? queue->resolution() : 0;
    // At the printer's own dots, each bar inside its dots; where they are not known, on a fine grid as drawn.
    drawing.dpi = dpi > 0 ? dpi : kFileDpi;
    drawing.barInset = dpi > 0;
    drawing.wholePoints = queue != nullptr;
    // The ink is looked for at the printer's dots (at most 300 of them an inch: an A4 sheet stays a few megabytes).
    const int inkDpi = std::clamp(dpi > 0 ? dpi : 300, 150, 300);
    for (const PreparedPage& page : report.pages) {
        if (!queue) {
            drawing.pages.push_back({page.sizeMm, {}});
            continue;
        }
        const QueueCapabilities::Placement placed =
            queue->place(page.sizeMm, [&] { return drawnMm(page, inkDpi); }, printerName, drawing.dpi);
        if (!placed.refusal.isEmpty())
            throw Error(placed.refusal);
        drawing.pages.push_back({placed.paperMm, placed.shiftMm});
    }
    return drawing;
}

void PrintRoad::toPrinter(const PreparedReport& report, const QString& printerName, int copies)
{
    if (copies < 1 || report.pages.empty())
        return;
    checkCopies(printerName, copies);
    const std::shared_ptr<const CupsQueue> queue = CupsQueue::find(printerName);
    checkBarcodes(report, queue->capabilities().resolution());
    const JobDrawing drawing = drawingFor(report, &queue->capabilities(), printerName);
    const QByteArray pdf = PrinterOutput::printerPdf(report, drawing, copies);
    const QString title = jobTitle();
    const CupsQueue::Sent sent = queue->send(pdf, title, drawing.pages.front().paperMm);
    if (sent.failure.isEmpty()) {
        noteSentJob({printerName, sent.jobId, int(report.pages.size()) * copies});
        return;
    }
    CupsQueue::forget(printerName);
    if (sent.gone)
        throw Error(PrinterOutput::unknownPrinterMessage(printerName));
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(printerName, sent.failure));
}

void PrintRoad::toFile(const PreparedReport& report, const QString& printerName, int copies, const QString& path)
{
    if (copies < 1 || report.pages.empty())
        return;
    checkCopies(printerName, copies);
    const std::shared_ptr<const CupsQueue> queue = queueFor(printerName);
    const QByteArray pdf = PrinterOutput::printerPdf(report, checkedDrawing(report, queue.get(), printerName), copies);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
}

int PrintRoad::forPreview(const PreparedReport& report, const QString& printerName)
{
    if (report.pages.empty())
        return kFileDpi;
    // A printer not found now (a server that refuses the connection) is the print's to report: the preview
    // still shows the label, as for no printer.
    std::shared_ptr<const CupsQueue> queue;
    try {
        queue = queueFor(printerName);
    } catch (const Error&) {
    }
    return checkedDrawing(report, queue.get(), printerName).dpi;
}

} // namespace report
