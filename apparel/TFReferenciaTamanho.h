// "Referência/Tamanho": the data of the two clothing labels printed side by side (reference, product,
// price, size, colour, sector, product code, barcode, date). Each showing proposes the product the main window
// stands on (the one just scanned) when it is another than the last proposed, or where a label holds none.
// "Gravar" checks the bold fields (naming the first one missing), then that each label's product, code and
// barcode belong to one product, hands the values to the main window and opens its two slot queries;
// "Cancelar" clears part of the entries. Created at start-up: the entries stay for the next job.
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
    // The message for a missing field: "Preencha os Campos em Negrito! Falta: Cor (Etiqueta 02)."
    static QString MensagemFalta(const QString& campo, int etiqueta);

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
    // Typed descriptions stand for the products: the hidden lookups play no part.
    bool ProdutosContam() const override;

private:
    // False, after a message naming the first missing bold field (its label, then the field in tab order) with
    // the focus on it.
    bool camposPreenchidos() const;
    // False, after a message naming what does not match, when a label's product, code and barcode do not all
    // belong to one product of the list (a typed description is no product's: only code and barcode then).
    bool produtosConferem() const;
    // The main window's product proposed in the labels, at the showing that last proposed it.
    void proporProdutoDaJanela();

    int m_propostoProduto = 0;
    QString m_propostoBarras;
};

extern TFReferenciaTamanho* FReferenciaTamanho;

TFReferenciaTamanho& CaixaReferenciaTamanho(QWidget* parent = nullptr);
