// Whether the barcodes of a prepared job can be read once a printer of a given resolution prints them.
#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/QueueCapabilities.h"

#include <QString>

namespace report {

// What a printer of `dpi` would leave out of the job: the barcodes no readable module (Barcode::readableUnits:
// two of its dots and 0.127 mm) fits with its least quiet zones, in its box and the blank label beside it, on
// what the queue prints across the page (`queue`; the whole page for none). Said for a person: each code, the
// model of the print under way (printRunModel), the printer's dots and the finer printer that would print
// them, if any; empty when every barcode prints.
QString missingBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue = nullptr);

// Throws report::BarcodeError for the first barcode whose data its symbology refuses: that label is never sent.
void refuseUnencodableBarcodes(const PreparedReport& report);

// Asks (report::askToPrintOnce, once per resolution in a print) whether the labels print without the barcodes
// of missingBarcodes, which the drawing leaves out, and without their written line where nothing else on the
// label shows it; an answer of no throws report::DeclinedLabel saying nothing was printed. A barcode whose data
// its symbology refuses throws report::BarcodeError: that label is never sent.
void askAboutMissingBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue = nullptr);

// The barcodes a printer of `dpi` prints with bars narrower than 0.25 mm (kReadableModule), which not every
// shop scanner reads, as missingBarcodes says them (each code, the model, the printer's dots, the narrowest
// bars); empty when every barcode printed is at least that wide.
QString narrowBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue = nullptr);

// Asks (report::askToPrintOnce, once per resolution in a print) whether the labels of narrowBarcodes print so;
// an answer of no throws report::DeclinedLabel saying nothing was printed.
void askAboutNarrowBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue = nullptr);

} // namespace report
