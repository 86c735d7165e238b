// The product-data dialog of the 4 x 4 packing-date labels: the same dialog, the same hand-back, with only
// the description and the packing date shown (the other fields hand back their empty values, the unit the
// one chosen last).
#pragma once

#include "dialogs/TFInfoProdutos.h"

class TFInfoProdutosMod21 : public TFInfoProdutos {
    Q_OBJECT
public:
    explicit TFInfoProdutosMod21(QWidget* parent = nullptr);
};

extern TFInfoProdutosMod21* FInfoProdutosMod21;

TFInfoProdutosMod21& CaixaInfoProdutosMod21(QWidget* parent = nullptr);
