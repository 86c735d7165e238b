/*
 * Checks GS1 check digits and picks the symbology and data for EAN-128 barcodes.
 */
#include "dispatch/rules/CodigoGs1.h"

bool GtinValido(const QString& codigo)
{
    const qsizetype n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    int soma = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = codigo.at(i);
        if (c < u'0' || c > u'9')
            return false;
        if (i == n - 1)
            break;
        // Weights 3, 1, 3 ... counted from the digit left of the check digit.
        const int peso = (n - 1 - i) % 2 == 1 ? 3 : 1;
        soma += (c.unicode() - u'0') * peso;
    }
    // The formula (10 - sum mod 10) mod 10 maps a sum ending in 0 to check digit 0.
    return (10 - soma % 10) % 10 == codigo.back().unicode() - u'0';
}

BarrasEan128 BarrasEan128DoCodigo(const QString& codigo)
{
    // A valid GTIN-8 such as 12345670 (weighted sum 60, check 0) becomes "(01)00000012345670".
    if (GtinValido(codigo))
        return {report::Symbology::Gs1_128, QStringLiteral("(01)") + codigo.rightJustified(14, u'0')};
    return {report::Symbology::Code128, codigo};
}
