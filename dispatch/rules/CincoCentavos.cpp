#include "dispatch/rules/CincoCentavos.h"

#include <stdexcept>

namespace {

// Cents (hundredths) from the exact quotient a / b of two integers, half to even.
qint64 cincoCentavosDividirParaCentavos(qint64 a, qint64 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    qint64 q = a / b;
    qint64 r = a % b;
    if (r < 0) {
        --q;
        r += b;
    }
    // r in [0, b): compare 2r with b.
    const qint64 dobro = 2 * r;
    if (dobro > b || (dobro == b && (q % 2 != 0)))
        ++q;
    return q;
}

} // namespace

rtl::Currency CentavosDoQuociente(qint64 numerador, qint64 denominador)
{
    if (denominador == 0)
        throw std::invalid_argument("divisão por zero");
    // numerador / denominador is in units; cents = numerador * 100 / denominador.
    return rtl::Currency::fromCents(cincoCentavosDividirParaCentavos(numerador * 100, denominador));
}

rtl::Currency ArredondarCincoCentavos(rtl::Currency valor)
{
    const qint64 centavos = cincoCentavosDividirParaCentavos(valor.raw(), rtl::Currency::Scale / 100);
    // The second decimal of a negative amount counts by its magnitude, as the digit is read from the text.
    const qint64 magnitude = centavos < 0 ? -centavos : centavos;
    static const int ajuste[10] = {0, -1, -2, +2, +1, 0, -1, -2, +2, +1};
    const qint64 d = magnitude % 10;
    const qint64 movido = magnitude + ajuste[d];
    return rtl::Currency::fromCents(centavos < 0 ? -movido : movido);
}

rtl::Currency ValorParcelaExato(rtl::Currency preco, int parcelas)
{
    return CentavosDoQuociente(preco.raw(), qint64(parcelas) * rtl::Currency::Scale);
}

rtl::Currency ValorAVistaExato(rtl::Currency preco, int porcentagem)
{
    // preco - preco * porcentagem / 100 = preco * (100 - porcentagem) / 100
    return CentavosDoQuociente(preco.raw() * (100 - porcentagem), 100 * rtl::Currency::Scale);
}
