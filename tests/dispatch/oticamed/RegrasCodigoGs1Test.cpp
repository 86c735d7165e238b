// The "EAN-128" rule: only a GTIN with a right check digit becomes GS1-128 with (01); the rest Code 128.
#include "dispatch/rules/CodigoGs1.h"

#include <gtest/gtest.h>

namespace {

TEST(CodigoGs1, GtinsBecomeGs1WithTheirFourteenDigitsAndAnythingElseCode128)
{
    using report::Symbology;
    const struct {
        const char* codigo;
        Symbology simbologia;
        const char* dados;
    } casos[] = {
        {"7891234567895", Symbology::Gs1_128, "(01)07891234567895"},  // EAN-13
        {"96385074", Symbology::Gs1_128, "(01)00000096385074"},       // EAN-8
        {"036000291452", Symbology::Gs1_128, "(01)00036000291452"},   // UPC-A
        {"17891234567892", Symbology::Gs1_128, "(01)17891234567892"}, // GTIN-14
        {"7891234567896", Symbology::Code128, "7891234567896"},       // wrong check digit
        {"1234567890", Symbology::Code128, "1234567890"},             // no GTIN length
        {"ARM-0042", Symbology::Code128, "ARM-0042"},                 // letters
        {"7891234567 95", Symbology::Code128, "7891234567 95"},
        {"", Symbology::Code128, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const BarrasEan128 b = BarrasEan128DoCodigo(QString::fromUtf8(c.codigo));
        EXPECT_EQ(b.simbologia, c.simbologia);
        EXPECT_EQ(b.dados, QString::fromUtf8(c.dados));
        // The GS1 data is what the engine draws: it accepts every one of them.
        QString motivo;
        EXPECT_EQ(report::Barcode::encode(b.simbologia, b.dados, true, &motivo) != nullptr, !b.dados.isEmpty())
            << motivo.toStdString();
    }
}

} // namespace
