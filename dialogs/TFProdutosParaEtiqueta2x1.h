// "Produtos Para Etiqueta" of the two-across labels: a product per label, found by its code or chosen by
// description, its price shown beside it. OK opens the main window's slot queries on the two products; the
// entries stay for the next job until Cancel empties them.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

class QLineEdit;
namespace vcl {
class CurrencyEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFProdutosParaEtiqueta2x1;
}

class TFProdutosParaEtiqueta2x1 : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosParaEtiqueta2x1(QWidget* parent = nullptr);
    ~TFProdutosParaEtiqueta2x1() override;

    Ui::TFProdutosParaEtiqueta2x1* ui;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    LookupProduto* DBLookupComboBox1;
    LookupProduto* DBLookupComboBox2;
    vcl::CurrencyEdit* CurrencyEdit1; // the product's price, shown only
    vcl::CurrencyEdit* CurrencyEdit2;
    vcl::PictureButton* Btn_QtdEtOk;
    vcl::PictureButton* Btn_QtdCancel;

public Q_SLOTS:
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    vcl::CurrencyEdit* precoDo(const SlotProduto& slot) const;
    void mostrarProduto(SlotProduto& slot);
};

extern TFProdutosParaEtiqueta2x1* FProdutosParaEtiqueta2x1;

TFProdutosParaEtiqueta2x1& SeletorProdutos2x1(QWidget* parent = nullptr);
