// "Etiquetas para Produtos - A4": one A4 sheet of 20 labels, each a product with optional fabrication and
// expiry dates and a price (the product's, or one typed over it). OK prints or previews the sheet; each OK
// asks for its copies afresh. The form stays open until "Cancelar" or its close box.
#pragma once

#include "a4/CompositorA4.h"

#include <array>

namespace report {
class Layout;
}
namespace vcl {
class CurrencyEdit;
class DateEdit;
}

class TFProdutosA4MOD4 : public TFCompositorA4 {
    Q_OBJECT
public:
    explicit TFProdutosA4MOD4(QWidget* parent = nullptr);

    // The product code the product search hands back; 0: nothing chosen.
    int codprodutopesquisado = 0;

    vcl::DateEdit* fabricacao(int numero) const { return m_fabricacao.at(size_t(numero - 1)); }
    vcl::DateEdit* validade(int numero) const { return m_validade.at(size_t(numero - 1)); }
    vcl::CurrencyEdit* preco(int numero) const { return m_preco.at(size_t(numero - 1)); }

    static report::Layout& frxRA420EtMOD1();
    // Fills the 80 variables of the sheet from the 20 slots.
    void PreencherReport(report::Layout& R) const;

    void Pesquisar(int numero) override;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    std::array<vcl::DateEdit*, 20> m_fabricacao{};
    std::array<vcl::DateEdit*, 20> m_validade{};
    std::array<vcl::CurrencyEdit*, 20> m_preco{};
};

extern TFProdutosA4MOD4* FProdutosA4MOD4;
