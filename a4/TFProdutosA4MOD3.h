// "Etiquetas de Produtos para A4": one A4 sheet of 16 offer labels (description, price, unit) from five
// product slots; slots 1 to 4 fill three labels each, slot 5 four. OK prints or previews the sheet with the
// offer settings of the settings row and closes the form.
#pragma once

#include "a4/CompositorA4.h"

namespace report {
class Layout;
}

class TFProdutosA4MOD3 : public TFCompositorA4 {
    Q_OBJECT
public:
    explicit TFProdutosA4MOD3(QWidget* parent = nullptr);

    static report::Layout& frxREtiqueta16x1A4();
    // Fills the 48 variables of the sheet, counting the positions in the print context.
    void PreencherVariaveis(report::Layout& R) const;
    // The slot that fills a position (1..16): three positions for slots 1 to 4, four for slot 5.
    static int SlotDaPosicao(int posicao);

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;
};

extern TFProdutosA4MOD3* FProdutosA4MOD3;

TFProdutosA4MOD3& CompositorA4MOD3(QWidget* parent = nullptr);
