// The one way out of the program for a job's pages, to a printer or to a file printed for one: the copy limit,
// the barcodes read at the printer's dots, the drawing placed where the queue prints (or the job refused, saying
// why), the pages drawn at its resolution, copies as pages, and the server's word that it took the whole job.
#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/QueueCapabilities.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class QueueCapabilities;
struct JobDrawing;

class PrintRoad {
public:
    // The print server's own limit on a job's copies, which it refused when they were an attribute; as pages
    // the document would grow without one.
    static constexpr int kMostCopies = 9999;

    // The job to `printerName`. Throws report::RefusedLabel for a label that cannot print as it stands (nothing
    // sent), report::UnconfirmedJob for a document that went out whole and that the server never confirmed (it
    // may print), report::ServerUnanswered for a server that did not answer before the whole document went
    // (with what to check; nothing will print), and report::Error for anything else, when nothing will print. A job the server confirmed is told to report::noteSentJob. The program's
    // sending notice (report::ScopedSendingNotice) shows while the server is asked. Every page is looked at
    // before anything is asked, then each is made again (where the job is too large to keep), drawn and dropped.
    static void toPrinter(const PreparedPages& pages, const QString& printerName, int copies);
    // The same document written to `path`, drawn for `printerName` as the job to it would be (a file for no
    // printer is drawn for none: no bar inset, on the coarsest label printer's dots, its barcodes judged there).
    // A file written whole is told to report::noteWrittenJob.
    static void toFile(const PreparedPages& pages, const QString& printerName, int copies, const QString& path);
    // The checks of a print to `printerName` (of a file for no printer, when empty), before a preview opens: it
    // never shows a label the print would refuse, and asks what the print would ask. The resolution the job's
    // pages would be drawn at, for the preview to draw them alike.
    static int forPreview(const PreparedPages& pages, const QString& printerName);

    // Where a page's ink lies, in page millimetres, seen at `dpi` with its barcodes kept on `printed`; empty when
    // it draws nothing.
    static QRectF drawnMm(const PreparedPage& page, int dpi, const PrintedSpan& printed = {});
    // A text, barcode or picture as the shop names it in a question: "o texto \"CAFE\"" (its first 29 letters and
    // an ellipsis when longer than 30), "o código de barras 789…", "a imagem Logo".
    static QString named(const PreparedItem& item);
    // Its texts, barcodes and pictures whose ink, seen at `dpi`, lies in any of `areasMm` (page millimetres), as
    // the shop names them ("o texto \"CAFE\"", "as barras do código de barras 789…", "os dígitos do código de
    // barras 789… à direita": a code by what of it lies there and, beside another of the same digits, by where
    // it lies); blank and frame lines do not count.
    static QStringList contentIn(const PreparedPage& page, const std::vector<QRectF>& areasMm, int dpi,
                                 const PrintedSpan& printed = {});
    // How the pages are drawn for a queue that prints as `queue` says (nullptr: no queue known); a border that
    // would cut a text or bars is asked about once, naming what every page loses (report::askToPrintOnce); throws report::RefusedLabel for a page
    // the queue cannot take, report::DeclinedLabel for one whose cut the user declined.
    static JobDrawing drawingFor(const PreparedPages& pages, const QueueCapabilities* queue,
                                 const QString& printerName);
};

} // namespace report
