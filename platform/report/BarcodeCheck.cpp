#include "platform/report/BarcodeCheck.h"

namespace report {

QString unreadableBarcodes(const PreparedReport& report, int dpi)
{
    Q_UNUSED(report);
    Q_UNUSED(dpi);
    return {};
}

} // namespace report
