// "Etiquetas de Produtos": one A4 sheet of 22 shelf labels (code, two storage locations, description) from
// 24 product slots in four columns of six. OK prints or previews the sheet as the print context says and the
// form stays open for another sheet; "Cancelar" ends the job.
#pragma once

#include "a4/CompositorA4.h"

namespace report {
class Layout;
}

class TFProdutosA4MOD2 : public TFCompositorA4 {
    Q_OBJECT
public:
    explicit TFProdutosA4MOD2(QWidget* parent = nullptr);

    // The sheet's layout.
    static report::Layout& frxREtiqueta22x1A4();
    // Fills the 96 variables of the sheet from the 24 slots.
    void PreencherVariaveis(report::Layout& R) const;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;
};

extern TFProdutosA4MOD2* FProdutosA4MOD2;

TFProdutosA4MOD2& CompositorA4MOD2(QWidget* parent = nullptr);
