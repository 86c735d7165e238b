// Shelf labels that show the price per unit of measure, as the consumer law asks ("Preço por Kg: R$ 20,00"
// beside the pack's price): the texts from the product row, and the routine that hands them to a layout.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>

class TFImprimeEtiqueta;
namespace report {
class Layout;
}

// A number typed in a product's text column ("2,5", "2.5", " 500 "); 0 when it is not a number. A comma
// and a point both read as the decimal separator, so a text with both ("1.234,5") is not a number.
double TextoParaValor(const QString& texto);

// What the texts are made of: columns of the product list's current row.
struct ProdutoLeiPrecificacao {
    rtl::Currency preco;
    double proporcaocalculopreco = 0; // price proportion (0: none)
    QString unidadeproporcional;      // its unit
    QString valor_gramatura;          // contents of the pack, as typed, unless it is the nutrition portion
    QString unidademedida;            // the unit the product is sold in
    // The product carries nutrition amounts per portion: its `valor_gramatura` is then that portion's weight
    // (as the nutrition labels read it), not the pack's contents.
    bool gramaturaEhPorcao = false;
    QString descricao;
    QString codigobarra;
};

struct TextosLeiPrecificacao {
    QString PrecoPorUnidadeMedida; // "Preço por Kg: R$ 20,00"; empty when there is no unit price
    QString PrecoTotalFormatado;   // "R$ 10,00"
    QString DescricaoProduto;
    QString CodigoBarras;
};

// The unit price: price / `proporcaocalculopreco` per `unidadeproporcional` when both are set; else by the
// unit the product is sold in: by the kilo, litre or metre the price is already the unit price; by the gram or
// millilitre it is per Kg or Litro over the pack's contents; anything else is over the pack's contents, or
// the price itself when none is typed, per that unit. Contents that are a nutrition portion are unknown
// contents, and unknown contents give no unit price.
TextosLeiPrecificacao TextosEtiquetaLeiPrecificacao(const ProdutoLeiPrecificacao& produto);

// Sets `PrecoPorUnidadeMedida`, `PrecoTotalFormatado`, `DescricaoProduto` and `CodigoBarras` of `AReport`
// from the current row of the main window's product list.
void PrepararEtiquetaLeiPrecificacao(TFImprimeEtiqueta& janela, report::Layout& AReport);
