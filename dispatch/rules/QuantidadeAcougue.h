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
    // 60 x 90 label with the weight: whole grams ("250g", "1.000g"), grams above 1000 as kilograms with three
    // decimals ("1,500Kg"), kilograms with three decimals ("1,250Kg"), a count of units ("3 UND").
    PesoLiquido,
    // 60 x 40 labels that print the unit apart: the shortest decimal text ("1,5", "250").
    Decimal,
    // 60 x 40 label with the recipe: a count of units as a whole number ("3"), a weight with thousands
    // separators and three decimals ("1,250", "1.500,000").
    Receita,
};

QString TextoQuantidade(FormatoQuantidade formato, rtl::Currency quantidade, UnidadeQuantidade unidade);

// The price of a quantity of a product sold by the kilogram or by the unit: kilograms × price, grams × price
// / 1000, units × price; rounded to the cent, halves up.
rtl::Currency PrecoDaQuantidade(rtl::Currency preco, rtl::Currency quantidade, UnidadeQuantidade unidade);
