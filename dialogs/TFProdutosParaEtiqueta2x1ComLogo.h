// "Produtos Para Etiqueta" of the two-across tags with the shop's logo: a product and a size per tag. With
// the logo model the code edit holds the product's alternative code, which is also the tag's reference;
// with the others it holds the product code and the reference is made of the digits of the description.
// The entries stay for the next job until Cancel empties them.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

class QLineEdit;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFProdutosParaEtiqueta2x1ComLogo;
}

class TFProdutosParaEtiqueta2x1ComLogo : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosParaEtiqueta2x1ComLogo(QWidget* parent = nullptr);
    ~TFProdutosParaEtiqueta2x1ComLogo() override;

    Ui::TFProdutosParaEtiqueta2x1ComLogo* ui;
    QLineEdit* edt1;
    QLineEdit* edt2;
    LookupProduto* DBLookupComboBox1;
    LookupProduto* DBLookupComboBox2;
    QLineEdit* edttamanho1;
    QLineEdit* edttamanho2;
    vcl::PictureButton* btnBtn_QtdEtOk;
    vcl::PictureButton* btnBtn_QtdCancel;

    // The reference of a tag from its product's description: its digits, in their order ("CAMISA 1020 AZ-3"
    // gives "10203").
    static QString ReferenciaDaDescricao(const QString& descricao);

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    static bool ModeloLogo();
};

extern TFProdutosParaEtiqueta2x1ComLogo* FProdutosParaEtiqueta2x1ComLogo;

TFProdutosParaEtiqueta2x1ComLogo& SeletorProdutos2x1ComLogo(QWidget* parent = nullptr);
