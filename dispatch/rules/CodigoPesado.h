// The weighed-product code of the 4 x 4 weighed label: the product code and the weight typed at the counter
// assembled into the text a Code 128 barcode carries. No check digit: the shop's scale reads it as printed.
#pragma once

#include <QString>

struct CodigoPesado {
    QString prefixo;        // "9" and zeros, so prefix and code are 7 characters; empty for codes over 6 digits
    QString pesoSemVirgula; // the typed weight without its comma, zero-padded on the left to 6 characters
    QString codigo;         // prefix + product code + weight
};

// Whether a typed weight is one the code can carry: digits with at most one comma between them ("21,58",
// "1500"), above 0; a weight of 0 (no weight), a dot, a letter, a blank or an empty text is not.
bool PesoDigitadoValido(const QString& peso);

// The code of a product and a weight as typed (checked with PesoDigitadoValido first): 123 and "21,58" give
// 9000123002158. The weight is taken as written, so "1,5" and "1,50" give different codes.
CodigoPesado MontarCodigoPesado(qint64 codproduto, const QString& peso);
