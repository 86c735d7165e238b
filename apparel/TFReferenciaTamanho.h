// "Referência/Tamanho": the data of the two clothing labels printed side by side (reference, product,
// price, size, colour, sector, product code, barcode, date). "Gravar" checks the bold fields, hands the
// values to the main window and opens its two slot queries; "Cancelar" clears part of the entries. Created
// at start-up: the entries stay for the next job.
#pragma once

#include "dialogs/TFSeletorProdutos.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace vcl {
class CurrencyEdit;
class DateEdit;
class PictureButton;
}

class TFReferenciaTamanho : public TFSeletorProdutos {
    Q_OBJECT
public:
    explicit TFReferenciaTamanho(QWidget* parent = nullptr);

    struct Etiqueta {
        QLineEdit* edtRef;
        LookupProduto* cbbProdEtq;
        QLineEdit* edtDescricao;
        vcl::CurrencyEdit* edtPreco;
        QLineEdit* edtTamanhoEtq;
        QLineEdit* edtCorEtq;
        QComboBox* cbbSetor;
        QLineEdit* edtCodProduto;
        QLineEdit* edtCodBarra;
        vcl::DateEdit* edtData;
    };
    std::array<Etiqueta, 2> etiquetas{}; // label 01, label 02
    vcl::PictureButton* BitBtn1;
    vcl::PictureButton* BitBtn2;
    QPushButton* btnCopiar;

    static QString MensagemCampos(); // "Preencha os Campos em Negrito!"

    // Typed-description mode (the settings' `utilizardescricaomanualproduto`).
    bool DescricaoManual() const;

public Q_SLOTS:
    void FormShow() override;
    void BitBtn1Click();
    void BitBtn2Click();
    void btnCopiarClick();

protected:
    void SaidaCodigo(SlotProduto&) override {}
    void SaidaLookup(SlotProduto&) override {}
    void Cancelar() override;

private:
    bool camposPreenchidos() const;
};

extern TFReferenciaTamanho* FReferenciaTamanho;

TFReferenciaTamanho& CaixaReferenciaTamanho(QWidget* parent = nullptr);
