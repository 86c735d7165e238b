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

struct CodigoPesado {
    QString prefixo;   // "9" and zeros, so prefix and code are 7 characters; empty for codes over 6 digits
    QString campoPeso; // the weight field (CampoPesoCodigo)
    QString codigo;    // prefix + product code + weight field
};

// The code of the 4 x 4 weighed label: 123 and the field of "21,58" (002158) give 9000123002158.
CodigoPesado MontarCodigoPesado(qint64 codproduto, const QString& campoPeso);

// The code of the 6 x 4 cm weighed label: the product code, zeros up to 7 characters, then the weight field.
// 123 and the field of "21,580" (021580) give 1230000021580; a code of 7 or more characters gets no zeros.
QString MontarCodigoPesadoEtiqueta6x4(qint64 codproduto, const QString& campoPeso);
