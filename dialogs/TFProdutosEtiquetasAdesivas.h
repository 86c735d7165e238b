// "Produtos para Etiqueta Adesiva A4": sixteen slots for the 96-label sheet, each with a search button of
// its own that opens the product search for that slot.
#pragma once

#include "dialogs/TFProdutosEtiquetaAdesivaA4.h"

class TFProdutosEtiquetasAdesivas : public TFSeletorAdesivoA4 {
    Q_OBJECT
public:
    explicit TFProdutosEtiquetasAdesivas(QWidget* parent = nullptr);
};

extern TFProdutosEtiquetasAdesivas* FProdutosEtiquetasAdesivas;
TFProdutosEtiquetasAdesivas& SeletorProdutosEtiquetasAdesivas(QWidget* parent = nullptr);
