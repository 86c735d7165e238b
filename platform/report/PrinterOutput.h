// Prepared pages to a CUPS printer (exact page size, no margins, no scaling), to the print preview, to PDF.
// Jobs for a printer are drawn into a PDF of the exact page size and handed to CUPS through libcups, asking for
// that media: Qt's own print path rounds page sizes to whole points, which is 0.2 mm off on a 100 x 29 mm label.
#pragma once

#include "platform/report/PrintSink.h"

#include <QString>
#include <QStringList>

class QPrinter;

namespace report {

class PrinterOutput {
public:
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

    // Sends the pages to options.printerName with options.copies. With options.showDialog the print dialog
    // opens first (that printer preselected); returns false when the user cancels it. Neither the dialog nor the
    // preview opens for a print server that does not answer: report::Error says so.
    static bool print(const PreparedReport& report, const PrintOptions& options);
    // The modal print preview; its print button opens the print dialog with the job's printer preselected.
    // True when the user printed from it.
    static bool preview(const PreparedReport& report, const PrintOptions& options);
    // Writes the pages to a PDF file, each page at its own size; throws report::Error when it cannot.
    static void writePdf(const PreparedReport& report, const QString& path);
    // The same PDF in memory, drawn on a grid of `dpi` dots per inch: barcode modules and quiet zones are whole
    // dots of a printer of that resolution.
    static QByteArray pdfBytes(const PreparedReport& report, int dpi = 1200);
    // The resolution of a CUPS queue in dots per inch: its printer-resolution-default, else its PPD's default,
    // else 203. Throws report::Error as requirePrinter.
    static int printerResolution(const QString& printerName);
    // What a label printer gets: the pages drawn as pdfBytes draws them, each in the whole points the print server
    // makes of its size (a page of another size is centred on that one, off the printer's dot grid), and
    // `copies` times over, each copy pages of its own sharing the first one's content: every driver prints
    // every page, where some print one label for a job's copies attribute.
    static QByteArray printerPdf(const PreparedReport& report, int dpi, int copies);
    // Hands a PDF to a CUPS queue as one job with the page's own media size; throws report::Error with CUPS's
    // reason (the unknown-printer message for a queue CUPS does not know), or, sending nothing, for a page larger
    // than every size the queue lists. The accepted job is told to report::noteSentJob with `pages`.
    static void submitToCups(const QByteArray& pdf, const QString& printerName, const QString& title,
                             const QSizeF& pageMm, int pages = 1);

    // Page size in millimetres, no margins, full page: what every output of ours uses.
    static void setExactPage(QPrinter& printer, const QSizeF& sizeMm);
    static void paintAll(QPrinter& printer, const PreparedReport& report);
};

} // namespace report
