// Values typed at a prompt for a label and what the label prints of them: the weighed label with tare, the
// number of volume labels of a sale, a typed price and a service-order number. Pure functions: every value
// is checked where it is typed, so a label never prints a wrong value and no job stops halfway.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>
#include <QStringList>
#include <optional>

// The weighed label: tare and weight as typed (decimal comma; an empty tare is 0), the product's unit of
// measure and unit price.
struct PesagemTara {
    bool valida = false;
    QString mensagem;       // why it is refused (empty when valid)
    bool unidadeAceita = true; // false: refused for the product's unit, which no typing mends
    rtl::Currency liquido;  // weight - tare
    rtl::Currency total;    // "KG": liquido × price to the cent (halves up); "KU", "UND", "UN": the price
    QString textoQtd;       // net weight, thousands separators and three decimals, and the unit: "1,250 KG"
    QString textoTara;      // the tare in the same form: "0,150 KG"
};
PesagemTara CalcularPesagemTara(const QString& tara, const QString& peso, const QString& unidade,
                                rtl::Currency preco);

// The volume labels of a sale: one per started unit of `quantidade` (2,5 volumes: 3 labels), each reading
// "k / N"; none when the quantity is not above 0.
int NumeroVolumes(rtl::Currency quantidade);
QStringList TextosVolumes(rtl::Currency quantidade);
// The sale number typed: a whole number above 0, else nothing.
std::optional<int> NumeroVendaDigitado(const QString& texto);

// A typed price (decimal comma) above 0; nothing for 0, a negative or a text that is not a number.
std::optional<rtl::Currency> PrecoDigitado(const QString& texto);

// A typed service-order number: a whole number above 0, else nothing.
std::optional<int> NumeroOrdemServico(const QString& texto);

// A typed promotion value: empty (nothing printed) or a number with a decimal comma; nullopt when refused,
// else the text the label prints ("" or the money text "R$ 9,90").
std::optional<QString> TextoValorPromocao(const QString& texto);
