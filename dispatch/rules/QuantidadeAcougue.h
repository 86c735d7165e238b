// The quantity a butcher or bakery label prints and the price of that quantity. The unit is the one chosen
// with the product data of the job ("G", "UND" or "KG"); quantities and prices are fixed point, so the cents
// come out exactly.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>
#include <optional>

enum class UnidadeQuantidade { Gramas, Unidades, Quilos };

// "G", "UND", "KG" (as the product-data dialog hands them back); nullopt for any other text.
std::optional<UnidadeQuantidade> UnidadeDoTexto(const QString& texto);
QString TextoUnidade(UnidadeQuantidade unidade);

// How each label writes the quantity.
enum class FormatoQuantidade {
    // The labels that print the net weight with its unit (60 x 90 with the weight, 60 x 40 with the recipe):
    // whole grams ("250g", "1.000g"), grams above 1000 as kilograms with three decimals ("1,500Kg"), kilograms
    // with three decimals ("1,250Kg"), a count of units ("3 UND").
    PesoLiquido,
    // 60 x 40 labels that print the unit apart: the shortest decimal text ("1,5", "250").
    Decimal,
};

QString TextoQuantidade(FormatoQuantidade formato, rtl::Currency quantidade, UnidadeQuantidade unidade);

// The price of a quantity of a product sold by the kilogram or by the unit: kilograms × price, grams × price
// / 1000, units × price; rounded to the cent, halves up.
rtl::Currency PrecoDaQuantidade(rtl::Currency preco, rtl::Currency quantidade, UnidadeQuantidade unidade);
