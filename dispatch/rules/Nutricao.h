// The nutrition-facts rules of the food labels: the front-of-pack "ALTO EM" warnings, the portion texts,
// the ingredient list, the portion weight and the weighed label's weight text. Pure functions of the
// product's texts: amounts are read with a decimal comma into fixed point, so 7,5 is exactly 7,5.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nutricao {

// A typed amount ("7,5", "600", "0,25"): nullopt for an empty text or one that is not a number.
std::optional<rtl::Currency> LerQuantidade(const QString& texto);
// A weight as a label prints it: empty for 0 (the column's default) or an empty text, so its caption is left
// out; the text as typed otherwise.
QString PesoInformado(const QString& peso);
// The same rule for a weight (or count) held as a number: empty for 0, else `texto`, the way the label writes it.
QString PesoInformado(rtl::Currency peso, const QString& texto);

// Where a nutrient picture stands: its design place, or the design place of the added-sugar picture (slot
// 1) or of the saturated-fat picture (slot 2), closing up towards the heading.
enum class Vaga { Projeto, Vaga1, Vaga2 };

struct AvisoNutriente {
    bool visivel = false;
    Vaga vaga = Vaga::Projeto;
    bool operator==(const AvisoNutriente&) const = default;
};

struct AvisosAltoEm {
    bool altoEm = false; // the heading picture
    AvisoNutriente acucar, gordura, sodio;
    bool operator==(const AvisosAltoEm&) const = default;
};

// The warnings of a product by its food type ("Sólidos e semissólidos", "Líquidos"; any other type is
// judged as a solid) and its per-100-g added sugars, saturated fat and sodium. An amount at or above its
// threshold is high.
AvisosAltoEm AvaliarAltoEm(const QString& tipoalimento, rtl::Currency acucaresAdicionados,
                           rtl::Currency gordurasSaturadas, rtl::Currency sodio);

// The portion with the count of units: `base` ("PORÇÃO 30G", "PORÇÃO 100G") followed by " (" + count +
// " UNIDADES)" when `quantidadeporporcao` is a whole number of 1 or more; `base` alone otherwise (empty,
// 0, or not a whole number).
QString TextoPorcaoUnidades(const QString& base, const QString& quantidadeporporcao);
// The portion typed in the dates dialog when there is one, else the product's own portion text.
QString TextoPorcaoDatas(const QString& porcaoDigitada, const QString& quantidadeporporcao);
// The portion of the scale nutrition table: "PORÇÃO " + portion + unit when the portion is a whole number
// of 1 or more; empty otherwise.
QString TextoPorcaoBalanca(const QString& porcao, const QString& unidadeporcao);

// The ingredients of a composed product: ordered by name, in lower case, separated by ", " and ended by a
// full stop; empty without ingredients.
QString ListaIngredientes(QStringList nomes);

// The portion in grams, typed or stored ("100", "12,5", "12.5"): a number above 0; nullopt otherwise.
std::optional<rtl::Currency> LerGramatura(const QString& texto);
// The portion as the label prints it ("100", "12,5").
QString TextoGramatura(rtl::Currency gramas);
// A per-100-g amount scaled to the portion, rounded to one decimal ("75", "2,3"); empty when the amount is
// empty or not a number.
QString QuantidadeNaPorcao(const QString& por100g, rtl::Currency gramas);

// The nutrients of the table a label prints, in its row order.
enum class Nutriente {
    ValorEnergetico, Carboidratos, AcucaresTotais, AcucaresAdicionados, Proteinas, GordurasTotais,
    GordurasSaturadas, GordurasTrans, FibrasAlimentares, Sodio
};
// The %VD of an amount (kcal, g, or mg for sodium) against the adults' daily reference values, a whole
// percent rounded halves up ("13" for 250 kcal); empty for a nutrient without one (total sugars, trans fat)
// or an amount that is empty or not a number.
QString PercentualValorDiario(Nutriente nutriente, const QString& quantidade);
// An amount of one portion written for 100 g, rounded to one decimal ("500" for 250 in 50 g); empty when
// the amount is empty or not a number.
QString QuantidadePor100g(const QString& naPorcao, rtl::Currency gramas);

// The storage temperature as a label prints it. A bare temperature ("-18", "-18 °C") is the number the
// layout's "Mantenha Congelado ... °C" line takes (`graus`); any other text ("CONSERVAR RESFRIADO DE 0°C A
// 5°C") is a whole instruction of its own and prints alone (`instrucao`), never inside that line.
struct Temperatura {
    QString graus, instrucao;
};
Temperatura TextoTemperatura(const QString& texto);

// The weight of the weighed nutrition label from grams: kilograms from 1000 g on ("2,5 Kg"), grams below
// ("750 g"), each as the shortest decimal text.
QString TextoPesoPesado(rtl::Currency gramas);

} // namespace nutricao
