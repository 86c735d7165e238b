// "EAN-128" barcodes of the optical strip and of the MOD3 shelf label: a GTIN (8, 12, 13 or 14 digits whose
// last digit is the right GS1 check digit) prints as GS1-128 with the application identifier (01) and the
// GTIN padded to 14 digits, as a scanner at the till expects; any other code prints as plain Code 128, which
// takes any text and reads back as typed.
#pragma once

#include "platform/report/Barcode.h"

#include <QString>

struct BarrasEan128 {
    report::Symbology simbologia = report::Symbology::Code128;
    QString dados;
};

// Whether the code is a GTIN-8, -12, -13 or -14 with a right check digit.
bool GtinValido(const QString& codigo);
BarrasEan128 BarrasEan128DoCodigo(const QString& codigo);
