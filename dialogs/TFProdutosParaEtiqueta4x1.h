// "Produtos Para Etiqueta" of the four-across labels: a product and a size per label. A code is looked up
// by product code, or, when the shop searches by barcode, as the beginning of a barcode (the slot's combo
// then offers only the products that matched). The entries stay for the next job until Cancel empties them.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>

class QLineEdit;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFProdutosParaEtiqueta4x1;
}

class TFProdutosParaEtiqueta4x1 : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosParaEtiqueta4x1(QWidget* parent = nullptr);
    ~TFProdutosParaEtiqueta4x1() override;

    Ui::TFProdutosParaEtiqueta4x1* ui;
    QLineEdit* edt1;
    QLineEdit* edt2;
    QLineEdit* edt3;
    QLineEdit* edt4;
    LookupProduto* DBLookupComboBox1;
    LookupProduto* DBLookupComboBox2;
    LookupProduto* DBLookupComboBox3;
    LookupProduto* DBLookupComboBox4;
    QLineEdit* edttamanho1;
    QLineEdit* edttamanho2;
    QLineEdit* edttamanho3;
    QLineEdit* edttamanho4;
    vcl::PictureButton* btnBtn_QtdEtOk;
    vcl::PictureButton* btnBtn_QtdCancel;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    std::array<QLineEdit*, 4> m_tamanhos;
};

extern TFProdutosParaEtiqueta4x1* FProdutosParaEtiqueta4x1;

TFProdutosParaEtiqueta4x1& SeletorProdutos4x1(QWidget* parent = nullptr);
