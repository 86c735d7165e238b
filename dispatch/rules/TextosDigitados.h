// Texts that the labels with typed data compute before printing: the shop's corporate name cut into two
// lines and the price texts of the typed prices. Pure functions, so each case is tested without a window.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>

// The corporate name cut at its first blank: `parte1` runs up to and including that blank, `parte2` holds the
// rest. A name without blank leaves `parte1` empty and puts the whole name in `parte2`, so it prints on the
// second line: "LOJA SILVA LTDA" -> {"LOJA ", "SILVA LTDA"}, "MERCADINHO" -> {"", "MERCADINHO"}.
struct PartesRazaoSocial {
    QString parte1;
    QString parte2;
};
PartesRazaoSocial DividirRazaoSocial(const QString& nome);

// A typed price as the label prints it: money with two decimals ("R$ 1.234,50") when above 0, else
// `semValor` (empty by default; a label that shows a bare currency sign passes "R$").
QString TextoPrecoPositivo(rtl::Currency valor, const QString& semValor = QString());

// The price typed for the three-across price label, as it prints: the money text of the number when the
// text, without "R$" (any case) and blanks and with "." or "," as decimal mark, is a number above 0
// ("R$ 12,50", "12.5" -> "R$ 12,50"); otherwise the text as typed without blanks around ("1.234,56",
// "SOB CONSULTA").
QString TextoPrecoDigitado(const QString& digitado);
