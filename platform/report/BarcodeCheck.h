// Whether the barcodes of a prepared job can be read once a printer of a given resolution prints them.
#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>

namespace report {

// The message refusing the job when one of its barcodes, drawn in whole dots of a `dpi` printer, would not be
// read back by a scanner (naming the code); empty when every barcode is readable. A label the program knows is
// wrong is never sent.
QString unreadableBarcodes(const PreparedReport& report, int dpi);

} // namespace report
