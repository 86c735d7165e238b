// The product data a butcher or bakery label prints and the product table does not hold ("Info. Produtos"):
// the description as the label reads, packing date and hour, quantity and its unit, origin, the origin's
// CNPJ and the inspection register. Created once; the date, hour and unit stay for the next job, the other
// edits are emptied whenever the dialog closes.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
namespace vcl {
class DateEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFInfoProdutos;
}

// What "Gravar" hands back, every field checked.
struct DadosInfoProduto {
    QString DESCRICOES;
    QString DATAFABRICACAO;    // "dd/mm/yyyy"; the edit shows today's date until another is typed
    QString HORAFABRICACAO;    // "hh:mm", or "  :  " when none was typed
    rtl::Currency QUANTIDADES; // in the unit below; 0 when none was typed
    QString unidade;           // "G", "UND" or "KG"
    QString origem;
    QString CNPJ;
    QString RegistroIMA;
};

class TFInfoProdutos : public QDialog {
    Q_OBJECT
public:
    explicit TFInfoProdutos(QWidget* parent = nullptr);
    ~TFInfoProdutos() override;

    Ui::TFInfoProdutos* ui;
    QLineEdit* edtDescricao;
    vcl::DateEdit* edtDataFabricacao;
    QLineEdit* edtHoraFabricacao;
    QLineEdit* edtQtd;
    QLineEdit* edtOrigem;
    QLineEdit* edtCnpjOrigem;
    QLineEdit* edtIma;
    QGroupBox* RadioGroup1Caixa;
    QButtonGroup* RadioGroup1;   // "Tipo Unidade": 0 "G", 1 "UND", 2 "KG"
    vcl::PictureButton* BitBtn1; // "Gravar"
    vcl::PictureButton* BitBtn2; // "Cancelar"

    // Set by the caller before showing: the description of the product to print, and whether the label's price
    // is made of the quantity (then "Gravar" refuses none or 0 there, and the dialog stays open to type it).
    QString descricaoProduto;
    bool quantidadeObrigatoria = false;

    // Handed back by "Gravar"; `cancelado` is true unless "Gravar" closed the dialog.
    DadosInfoProduto dados;
    bool cancelado = true;

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
};

extern TFInfoProdutos* FInfoProdutos;

TFInfoProdutos& CaixaInfoProdutos(QWidget* parent = nullptr);
