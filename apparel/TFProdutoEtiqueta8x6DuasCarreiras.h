// "Produtos Etiqueta 8x6 Duas Etiquetas": up to three clothing products in the tags of one row, each with the
// texts printed beside it (references, month/year, display location, colour, size, department, section and
// loading codes, instalments). "Imprimir" hands the texts to the main window, opens its three slot queries
// for the chosen products and clears the form; "Cancelar" keeps what was typed for the next showing.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>

class QLineEdit;
class QPushButton;
namespace vcl {
class PictureButton;
}

class TFProdutoEtiqueta8x6DuasCarreiras : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFProdutoEtiqueta8x6DuasCarreiras(QWidget* parent = nullptr);

    // One slot's boxes (index 0 is slot 1).
    struct Caixas {
        QLineEdit* EdtCodProduto;
        LookupProduto* lcProduto;
        QLineEdit* edtRef;
        QLineEdit* edtRefCliente;
        QLineEdit* edtmesano;
        QLineEdit* edtLocalExposicao;
        QLineEdit* edtcor;
        QLineEdit* edttamanho;
        QLineEdit* edtsigladep;
        QLineEdit* edtsiglasecao;
        QLineEdit* edtSiglaCarre;
        QLineEdit* edtQtdParcela;
        // The ten text boxes "Copiar" copies and "Imprimir" hands back, in the table's order.
        std::array<QLineEdit*, 10> textos() const;
    };
    std::array<Caixas, 3> caixas{};
    vcl::PictureButton* btnGravar;
    vcl::PictureButton* btnCancelar;
    QPushButton* PngSpeedButton1;
    db::Query* qVerificaCodigoBarras;

    // The supplier reference (`codalternativoa`) of the row a slot's list stands on; empty when null.
    QString RETORNAREFERENCIA(const SlotProduto& slot) const;
    // Every box empty, every lookup on the blank row.
    void LIMPAEDITS();

public Q_SLOTS:
    void FormShow() override;
    void PngSpeedButton1Click();
    void btnGravarClick();
    void btnCancelarClick();

protected:
    void SaidaCodigo(SlotProduto& slot) override;
    void SaidaLookup(SlotProduto& slot) override;
    void Cancelar() override;

private:
    // The typed text of a code box: a barcode first, else a product code.
    void localizaProdutolc(SlotProduto& slot, const QString& codproduto);
};

extern TFProdutoEtiqueta8x6DuasCarreiras* FProdutoEtiqueta8x6DuasCarreiras;

TFProdutoEtiqueta8x6DuasCarreiras& SeletorProdutoEtiqueta8x6(QWidget* parent = nullptr);
