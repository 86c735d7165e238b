/*
 * Splits a company name at its first blank and turns stored or typed prices into money text. Where
 * no positive value exists, it gives back a fallback text instead.
 */
#include "dispatch/rules/TextosDigitados.h"

#include "platform/rtl/Numbers.h"

PartesRazaoSocial DividirRazaoSocial(const QString& nome)
{
    const qsizetype branco = nome.indexOf(u' ');
    if (branco < 0)
        return {QString(), nome};
    // The blank stays with the first part: "Mercado Bom" gives "Mercado " and "Bom".
    return {nome.left(branco + 1), nome.mid(branco + 1)};
}

QString TextoPrecoPositivo(rtl::Currency valor, const QString& semValor)
{
    return valor.raw() > 0 ? rtl::formatMoney(valor) : semValor;
}

QString TextoPrecoDigitado(const QString& digitado)
{
    const QString texto = digitado.trimmed();
    QString numero = texto;
    numero.remove(QStringLiteral("R$"), Qt::CaseInsensitive);
    numero.remove(u' ');
    // Dots become commas, so "R$ 1.50" reads as 1,50. Text that fails to parse or is not above
    // zero comes back trimmed.
    numero.replace(u'.', u',');
    rtl::Currency valor;
    if (rtl::tryStrToCurr(numero, valor) && valor.raw() > 0)
        return rtl::formatMoney(valor);
    return texto;
}
