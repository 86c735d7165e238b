// Texts that a few single-layout labels compute before printing: the composition of a clothing tag broken
// into lines, the quantity-price lines of the three-price shelf label and the instalment line of the 4 x 7
// tag. Pure functions, so each case is tested without a window.
#pragma once

#include "platform/rtl/Currency.h"

#include <QList>
#include <QString>
#include <array>

// The composition with a line break (CR LF) in place of every blank that stands right before a digit, so
// each fibre starts its own line: "60% ALGODAO 40% POLIESTER" -> "60% ALGODAO\r\n40% POLIESTER".
QString QuebrarComposicao(const QString& composicao);

// One row of the product's quantity prices, as the shop keeps it.
struct PrecoPorQuantidade {
    rtl::Currency quantidade;
    rtl::Currency valorunitario; // the price from this quantity on; 0: a discount on the product's price
    rtl::Currency descontopreco; // discount in percent, used when there is no unit price
};

// The three lines of the three-price label: line 1 the product's own price per unit, lines 2 and 3 the
// first two quantity rows (in the order given, which is by quantity); a line without a row stays empty.
// The quantities are worded in the unit the product is sold in (`unidademedida`): "1 Kg", "A partir de 2 Kg"
// by the kilo (also litre, "L", and metre, "m"); "1 unidade", "A partir de 6 un" otherwise.
struct TextosTresPrecos {
    std::array<QString, 3> quantidade;
    std::array<QString, 3> preco;
};
TextosTresPrecos MontarTresPrecos(rtl::Currency preco, const QList<PrecoPorQuantidade>& linhas,
                                  const QString& unidademedida);

// The price of a quantity row: its unit price when above 0, else the product's price less the discount,
// to the cent with halves to the even cent.
rtl::Currency PrecoDaQuantidade(rtl::Currency preco, const PrecoPorQuantidade& linha);

// The instalment line of the 4 x 7 tag: " ou 3 x de R$ 33,33" (the instalment rounded to the cent).
// `parcelas` must be at least 1.
QString TextoParcelas(rtl::Currency preco, int parcelas);
