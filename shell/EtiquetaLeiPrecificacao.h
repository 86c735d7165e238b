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

// The unit a product is sold in, from its `unidademedida` as typed (" kg", "LITROS", "un"): by the kilo, litre
// or metre its price is that of one of them; by the gram or millilitre, the piece or anything else, that of one
// pack or piece.
enum class MedidaVenda { Kg, Litro, Metro, Grama, Mililitro, Unidade, Outra };
MedidaVenda MedidaDeVenda(const QString& unidademedida);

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
    // Units of the product that the barcode sells at once (a box of 6: 6); `preco` is then the pack's price.
    int fatorbaixa = 1;
};

struct TextosLeiPrecificacao {
    QString PrecoPorUnidadeMedida; // "Preço por Kg: R$ 20,00"; empty when there is no unit price
    QString PrecoTotalFormatado;   // "R$ 10,00"
    QString DescricaoProduto;
    QString CodigoBarras;
};

// The unit price is the price over what the barcode sells, counted in a unit the label can name: one unit's
// contents times `fatorbaixa`. One unit holds `proporcaocalculopreco` of `unidadeproporcional` when both are
// set; else, by the unit the product is sold in, one kilo, litre or metre; `valor_gramatura` grams or
// millilitres (priced per Kg or Litro); or one of that unit ("Unidade", "CX") while no number is typed in
// `valor_gramatura`: a number there names no unit (grams or pieces), so it gives no unit price. Contents that
// are a nutrition portion are unknown contents and give none either.
TextosLeiPrecificacao TextosEtiquetaLeiPrecificacao(const ProdutoLeiPrecificacao& produto);

// Sets `PrecoPorUnidadeMedida`, `PrecoTotalFormatado`, `DescricaoProduto` and `CodigoBarras` of `AReport`
// from the current row of the main window's product list (and the `fatorbaixa` of its barcode).
void PrepararEtiquetaLeiPrecificacao(TFImprimeEtiqueta& janela, report::Layout& AReport);
