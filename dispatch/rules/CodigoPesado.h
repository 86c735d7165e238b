// The weighed-product codes: the product code and the weight typed at the counter assembled into the text a
// barcode carries. No check digit: the shop's scale and checkout read it as printed. Every label that builds
// one takes the weight field from CampoPesoCodigo, so one weight always gives one code.
#pragma once

#include <QString>
#include <optional>

// The weight's place in a code: six digits.
inline constexpr int DigitosPesoCodigo = 6;

// The weight field of a code: the weight as a whole number of its last decimal place (`casas`, as many as the
// prompt's example shows: 2 for "Ex: 21,58"), zero-padded on the left to six digits. The same weight gives the
// same field however it was typed: with 2 places "1,5", "1,50" and "1,500" all give 000150, "0,29" gives
// 000029. Nothing for a text that is not a weight the field holds: digits with one comma before the decimals,
// above 0, no more places than `casas` (zeros past them aside) and no more than six digits in all (9999,99 with
// 2 places). Read as text, digit by digit: no floating point can turn 0,29 into 28.
std::optional<QString> CampoPesoCodigo(const QString& peso, int casas);

// The decimal places a prompt's example weight shows: "21,58" -> 2, "21,580" -> 3, "21" -> 0.
int CasasDecimaisDoExemplo(const QString& exemplo);

// The largest weight a field of `casas` places holds, as typed at the prompt: 2 -> "9999,99".
QString PesoMaximoCodigo(int casas);

// The two weighed-code formats. Each gives the product a fixed number of digits, its code zero-padded on the
// left as shops' scales and checkouts read weighed-item codes, so no two products share a code at any weight:
// - Etiqueta4x4: "9", the product in 6 digits, the weight field (9000080 + 001500 for product 80);
// - Etiqueta6x4: the product in 7 digits, the weight field (0000080 + 001500 for product 80).
// Both codes are 13 digits and checkouts read them alike, so the formats share one set of codes: a 6 x 4 code
// that begins with the 4 x 4's "9" (products 9000001 to 9999999) would read as a 4 x 4 product's (9000080 at
// 1,5 kg as 80 at 15 kg). The 4 x 4's "9" came first, so the 6 x 4 leaves those codes to it.
enum class FormatoCodigoPesado { Etiqueta4x4, Etiqueta6x4 };

struct CodigoPesado {
    QString prefixo;   // what goes before the product code: "9" and/or the zeros that pad it
    QString campoPeso; // the weight field (CampoPesoCodigo)
    QString codigo;    // prefix + product code + weight field, 13 digits
};

// The label model that prints a format's codes, as the user chooses it.
QString ModeloCodigoPesado(FormatoCodigoPesado formato);

// The product code's digits in a format: 6 on the 4 x 4 label, 7 on the 6 x 4.
int DigitosProdutoCodigo(FormatoCodigoPesado formato);

// Why a product cannot have a code in a format; nothing when it can.
struct RecusaCodigoPesado {
    QString mensagem; // for the user: why, and which label takes the product or its code; nothing printed
    QString motivo;   // the same in a few words, for the phone queue's log
};
std::optional<RecusaCodigoPesado> RecusarCodigoPesado(FormatoCodigoPesado formato, qint64 codproduto);

// The code of a product and weight field; nothing for a product RecusarCodigoPesado refuses (0, negative, more
// digits than its place, or a code that would read as another product's on the other label).
std::optional<CodigoPesado> MontarCodigoPesado(FormatoCodigoPesado formato, qint64 codproduto,
                                               const QString& campoPeso);
