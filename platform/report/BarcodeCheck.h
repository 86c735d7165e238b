// Whether the barcodes of a prepared job can be read once a printer of a given resolution prints them.
#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>

namespace report {

// What a printer of `dpi` would leave out of the job: the barcodes no readable module (Barcode::readableUnits:
// two of its dots and 0.127 mm) fits with its least quiet zones, in its box and the blank label beside it.
// Said for a person: the label, each code, the room it needs and the limit; empty when every barcode prints.
QString missingBarcodes(const PreparedReport& report, int dpi);

// Asks (report::askToPrint) whether the labels print without the barcodes of missingBarcodes, which the
// drawing leaves out; an answer of no throws report::RefusedLabel saying nothing was printed. A barcode whose
// data its symbology refuses throws report::BarcodeError: that label is never sent.
void askAboutMissingBarcodes(const PreparedReport& report, int dpi);

} // namespace report
