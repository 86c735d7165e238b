// Prepared pages to a CUPS printer (exact page size, no margins, no scaling), to the print preview, to PDF.
#pragma once

#include "platform/report/PrintSink.h"

#include <QString>

class QPrinter;

namespace report {

class PrinterOutput {
public:
    // "Impressora \"X\" não encontrada. Verifique a configuração da impressora."
    static QString unknownPrinterMessage(const QString& printerName);
    // Throws report::Error when CUPS does not know the printer, so a job never goes to another one.
    static void requirePrinter(const QString& printerName);

    // Sends the pages to options.printerName with options.copies. With options.showDialog the print dialog
    // opens first (that printer preselected); returns false when the user cancels it.
    static bool print(const PreparedReport& report, const PrintOptions& options);
    // The modal print preview; its print button opens the print dialog with the job's printer preselected.
    static void preview(const PreparedReport& report, const PrintOptions& options);
    // Writes the pages to a PDF file, each page at its own size; throws report::Error when it cannot.
    static void writePdf(const PreparedReport& report, const QString& path);

    // Page size in millimetres, no margins, full page: what every output of ours uses.
    static void setExactPage(QPrinter& printer, const QSizeF& sizeMm);
    static void paintAll(QPrinter& printer, const PreparedReport& report);
};

} // namespace report
