// "Seleciona Produtos para Etiquetas" of the two-across tags with the shop's logo on top: a product per tag
// and, by model, a size, a barcode typed by hand, a month/year and a colour. The typed text finds the
// product by model: part of its description, its alternative code or its product code. OK opens the slot
// queries the model's layout reads. Entries stay for the next job until Cancel empties them.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>

class QLineEdit;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFProdutosParaEtiqueta2x1LogoTopo;
}

class TFProdutosParaEtiqueta2x1LogoTopo : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutosParaEtiqueta2x1LogoTopo(QWidget* parent = nullptr);
    ~TFProdutosParaEtiqueta2x1LogoTopo() override;

    Ui::TFProdutosParaEtiqueta2x1LogoTopo* ui;
    QLineEdit* edt1;
    QLineEdit* edt2;
    LookupProduto* DBLookupComboBox1;
    LookupProduto* DBLookupComboBox2;
    QLineEdit* edttamanho1;
    QLineEdit* edttamanho2;
    QLineEdit* edtCor01;
    QLineEdit* edtCor02;
    QLineEdit* EdtCodigoBarra1;
    QLineEdit* EdtCodigoBarra2;
    QLineEdit* EdtMesAno1;
    QLineEdit* EdtMesAno2;
    vcl::PictureButton* btnBtn_QtdEtOk;
    vcl::PictureButton* btnBtn_QtdCancel;
    // Products by part of the description or by alternative code (either parameter left null matches nothing).
    db::Query* zqryPesquisaProduto = nullptr;

    // The four models, by the names the shop sees.
    static const QString LogoTopo;     // "8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo"
    static const QString LogoTopoMOD2; // "8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD 2"
    static const QString LogoTopoMOD3; // "8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3"
    static const QString Etiqueta10x8; // "10cm Largura x 8cm ALtura = 2 Etiq."

    // The reference of a tag: the hyphens and digits of the description, in their order ("BLUSA REF 12-40 M"
    // gives "12-40").
    static QString ReferenciaDaDescricao(const QString& descricao);
    // Today's month and year as the month/year edits propose it ("7/2025").
    static QString MesAno(const QDate& data);

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void AjustarExtras() override;
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    struct Extras {
        QLineEdit* tamanho;
        QLineEdit* cor;
        QLineEdit* codigoBarra;
        QLineEdit* mesAno;
    };
    const Extras& extras(const SlotProduto& slot) const { return m_extras[size_t(slot.numero() - 1)]; }
    void pesquisar(SlotProduto& slot, const QVariant& descricao, const QVariant& codalternativoa);

    std::array<Extras, 2> m_extras;
};

extern TFProdutosParaEtiqueta2x1LogoTopo* FProdutosParaEtiqueta2x1LogoTopo;

TFProdutosParaEtiqueta2x1LogoTopo& SeletorProdutos2x1LogoTopo(QWidget* parent = nullptr);
