// Prepared pages to a CUPS printer (exact page size, no margins, no scaling), to the print preview, to PDF.
// Jobs for a printer are drawn into a PDF of the exact page size and handed to CUPS through libcups, asking for
// that media: Qt's own print path rounds page sizes to whole points, which is 0.2 mm off on a 100 x 29 mm label.
#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/report/PrintSink.h"
#include "platform/report/QueueCapabilities.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;
class QTemporaryFile;

namespace report {

// How a job's pages are drawn for where they go: on a grid of `dpi` dots per inch, each bar a fraction of a dot
// inside its dots (`barInset`, only where the dots are a printer's own), each page on its paper moved by its
// shift (see QueueCapabilities::place), its barcodes kept on what the printer prints across it (`printed`), in
// the whole points the print server makes of the paper (`wholePoints`); a page `turned` along a roll is drawn a
// quarter turn clockwise onto its paper (which is its size turned), its left end at the paper's top. Without
// `pages`, each page is drawn on a paper of its own size, where it is.
struct JobDrawing {
    int dpi = 1200;
    bool barInset = false;
    bool wholePoints = false;
    struct Page {
        QSizeF paperMm;
        QPointF shiftMm;
        PrintedSpan printed;
        bool turned = false;
    };
    std::vector<Page> pages;
};

class PrinterOutput {
public:
    // The allocator setting the first PDF a process draws puts in force (glibc's mmap and trim thresholds): a
    // page's scratch buffers stay on the heap for the next page instead of being faulted in again.
    static constexpr int kMmapThresholdBytes = 32 << 20;
    static constexpr int kTrimThresholdBytes = 64 << 20;

    // "Impressora \"X\" não encontrada. Verifique a configuração da impressora."
    static QString unknownPrinterMessage(const QString& printerName);
    // Throws report::Error when CUPS does not know the printer (or no server answers), so a job never goes to
    // another one.
    static void requirePrinter(const QString& printerName);

    // The system's default printer (CUPS's default queue, or the user's LPDEST / PRINTER / lpoptions choice), for
    // a layout made for "the default printer"; empty when there is none or no server answers.
    static QString defaultPrinterName();

    // The printers the print server offers, as the print dialogs list them ("Fila", "Fila/instancia"), in
    // CUPS's order; asked off the window's thread, within the time limits. Without a list, `failure` says why
    // ("Não foi possível listar as impressoras: o CUPS não respondeu (servidor)"); it is emptied otherwise.
    static QStringList printerNames(QString* failure = nullptr);

    // Sends the pages to options.printerName with options.copies, by the print road (see PrintRoad). With
    // options.showDialog the print dialog opens first (that printer preselected); returns false when the user
    // cancels it; its "print to file" writes what the job to the printer chosen there would be. Neither the
    // dialog nor the preview opens for a print server that does not answer: report::Error says so.
    static bool print(const PreparedPages& pages, const PrintOptions& options);
    // The modal print preview; its print button prints as print() with the dialog does. True when the user
    // printed from it; an error of that print closes it and is thrown.
    static bool preview(const PreparedReport& report, const PrintOptions& options);
    // Writes the pages to a PDF file, each page at its own size, each written as it is made; throws
    // report::Error when it cannot.
    static void writePdf(const PreparedPages& pages, const QString& path);
    // The same PDF in memory, drawn on a grid of `dpi` dots per inch: barcode modules and quiet zones are whole
    // dots of a printer of that resolution.
    static QByteArray pdfBytes(const PreparedPages& pages, int dpi = 1200);
    // The resolution of a CUPS queue in dots per inch (see QueueCapabilities::resolution); 0 when the queue
    // does not say. Throws report::Error as requirePrinter.
    static int printerResolution(const QString& printerName);
    // What a label printer gets: the pages drawn as `drawing` says, and `copies` times over, each copy pages of
    // its own sharing the first one's content: every driver prints every page, where some print one label for
    // a job's copies attribute. In a private temporary file (removed with it, however the job ends), opened and at
    // its start: each page is written to it as it is made and the document is read through from there, so a job
    // of thousands of labels never lies whole in memory. Throws report::Error when it cannot be written.
    static std::unique_ptr<QTemporaryFile> printerDocument(const PreparedPages& pages, const JobDrawing& drawing,
                                                           int copies);
    // The same document in memory (a label, a sheet: what is small).
    static QByteArray printerPdf(const PreparedPages& pages, const JobDrawing& drawing, int copies);
    // The same for a printer of `dpi` that prints each page whole where it is.
    static QByteArray printerPdf(const PreparedPages& pages, int dpi, int copies);

    // Page size in millimetres, no margins, full page: what every output of ours uses.
    static void setExactPage(QPrinter& printer, const QSizeF& sizeMm);
    // The pages on a grid of `gridDpi` dots per inch (0: the printer's own resolution).
    static void paintAll(QPrinter& printer, const PreparedReport& report, int gridDpi = 0);
};

} // namespace report
