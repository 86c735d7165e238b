/*
 * Converts the job's unit text to an enum and back, writes a quantity in each label's format, and
 * prices it with integer arithmetic on the raw fixed-point values. Matching the unit text is exact
 * and case-sensitive. TextoUnidade gives "KG" for Quilos and for any value outside the enum.
 */
#include "dispatch/rules/QuantidadeAcougue.h"

#include "platform/rtl/Numbers.h"


std::optional<UnidadeQuantidade> UnidadeDoTexto(const QString& texto)
{
    if (texto == QLatin1String("G"))
        return UnidadeQuantidade::Gramas;
    if (texto == QLatin1String("UND"))
        return UnidadeQuantidade::Unidades;
    if (texto == QLatin1String("KG"))
        return UnidadeQuantidade::Quilos;
    return std::nullopt;
}

QString TextoUnidade(UnidadeQuantidade unidade)
{
    switch (unidade) {
    case UnidadeQuantidade::Gramas:
        return QStringLiteral("G");
    case UnidadeQuantidade::Unidades:
        return QStringLiteral("UND");
    case UnidadeQuantidade::Quilos:
        break;
    }
    return QStringLiteral("KG");
}

QString TextoQuantidade(FormatoQuantidade formato, rtl::Currency quantidade, UnidadeQuantidade unidade)
{
    switch (formato) {
    case FormatoQuantidade::PesoLiquido:
        switch (unidade) {
        case UnidadeQuantidade::Gramas:
            // The test is strictly greater, so exactly 1000 g still prints in grams.
            if (quantidade > rtl::Currency(1000))
                return rtl::formatNumber(quantidade / 1000, 3) + QStringLiteral("Kg");
            // Grams and units are rounded half up to whole numbers before formatting, so 2,5 UND
            // prints "3 UND".
            return rtl::formatNumber(quantidade.roundedHalfUp(0), 0) + QStringLiteral("g");
        case UnidadeQuantidade::Quilos:
            return rtl::formatNumber(quantidade, 3) + QStringLiteral("Kg");
        case UnidadeQuantidade::Unidades:
            return rtl::formatNumber(quantidade.roundedHalfUp(0), 0) + QStringLiteral(" UND");
        }
        break;
    case FormatoQuantidade::Decimal:
        return rtl::currToStr(quantidade);
    }
    // Reached only for a format or unit outside the enums.
    return rtl::currToStr(quantidade);
}

rtl::Currency PrecoDaQuantidade(rtl::Currency preco, rtl::Currency quantidade, UnidadeQuantidade unidade)
{
    // Exact in 128 bits: both values carry four decimals, so the product carries eight (eleven for grams,
    // which are thousandths of the price's kilogram); one rounding, to the cent.
    __int128 produto = __int128(preco.raw()) * quantidade.raw();
    // The divisor Scale² / 100 turns the raw product into cents. For grams it is a thousand times
    // larger. Example: 10,00 × 1,5 kg gives 1500 cents, and 10,00 × 250 g gives 250 cents.
    __int128 divisor = __int128(rtl::Currency::Scale) * rtl::Currency::Scale / 100;
    if (unidade == UnidadeQuantidade::Gramas)
        divisor *= 1000;
    // Rounding works on the magnitude, so halves go away from zero for negatives too: −0,5 cent
    // becomes −1.
    const bool negativo = produto < 0;
    if (negativo)
        produto = -produto;
    __int128 centavos = (produto + divisor / 2) / divisor;
    if (negativo)
        centavos = -centavos;
    return rtl::Currency::fromCents(qint64(centavos));
}
