// "Estoque": labels for every product in stock (optionally a range of product codes), as many of each
// product as it has in stock, with the configured model. Three-across models pack the labels of consecutive
// products into shared rows of three (direct printing only); the one-label models print each product's
// labels as copies of its label (one preview in preview mode), with the layout its barcode length picks. The
// labels go in small jobs, a few ahead of the printer. Any other model is refused with the offer to
// configure one.
#pragma once

#include <QString>
#include <optional>
#include <utility>

class TFImprimeEtiqueta;

// How the stock print runs for a model and print mode.
enum class ExecucaoEstoque {
    TresPorLinha,        // rows of three across from the slot queries
    EtiquetaPorEtiqueta, // one label model, layout by barcode length
    Recusada,            // not a stock model (or a three-across one in preview mode)
};
ExecucaoEstoque ExecucaoDoModeloEstoque(const QString& modelo, const QString& tipoImpressao);

struct LayoutEstoque {
    QString dono; // "TFImprimeEtiqueta" or "TDMModelosEtiqueta"
    QString nome;
    std::optional<int> TipoPreco; // for the gondola layouts that read it: the current price
    bool lei = false;             // shelf-law texts (price per unit of measure) are filled first
};
// The layout of a one-label model for a barcode of `tamanho` characters (0: none); none when that length has
// no layout in the model, or the model is not a one-label stock model.
std::optional<LayoutEstoque> LayoutEtiquetaEstoque(const QString& modelo, int tamanho);
// The three-across layout of a model; none for any other model.
std::optional<LayoutEstoque> LayoutTresPorLinhaEstoque(const QString& modelo);

// The code range typed in the two input boxes: none when either is empty (no range); the two ends in order
// otherwise. A text that is not an integer throws rtl::ConvertError with the platform's message.
std::optional<std::pair<int, int>> IntervaloCodigosEstoque(const QString& inicial, const QString& final_);

// The button.
void ImprimirEstoque(TFImprimeEtiqueta& janela);
