// The offer sheet's prices move to the nearest five centavos: the amount is rounded half to even to the
// cent, then its second decimal decides (1 and 2 go down, 3 and 4 go up; 6 and 7 down, 8 and 9 up).
// Everything is worked in exact decimals, so a value a double cannot hold (0,015, 49,995) rounds as written.
#pragma once

#include "platform/rtl/Currency.h"

// The amount moved to the nearest multiple of 0,05 after rounding it half-even to the cent.
rtl::Currency ArredondarCincoCentavos(rtl::Currency valor);

// Half-even to the cent of the exact quotient numerador / denominador, both in ten-thousandths of a unit
// (denominador > 0). Lets a division (price / instalments) reach the cent without an intermediate rounding.
rtl::Currency CentavosDoQuociente(qint64 numerador, qint64 denominador);

// The instalment value of a price in `parcelas` instalments and the cash price with `porcentagem` per cent
// off, both rounded half-even to the cent from their exact values.
rtl::Currency ValorParcelaExato(rtl::Currency preco, int parcelas);
rtl::Currency ValorAVistaExato(rtl::Currency preco, int porcentagem);
