// Asks for the pack example printed in the footer of the MOD4 shelf label ("Informações Adicionais
// Produto"): a weight and a price, shown as "Ex.: Nesta embalagem 0,5KG R$ 12,90". Created at start-up and
// shown for every job; both values start at 0 each time it is shown.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class TEnterTabC;
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFInformacoesAdicionaisGondolaProduto;
}

class TFInformacoesAdicionaisGondolaProduto : public QDialog {
    Q_OBJECT
public:
    explicit TFInformacoesAdicionaisGondolaProduto(QWidget* parent = nullptr);
    ~TFInformacoesAdicionaisGondolaProduto() override;

    Ui::TFInformacoesAdicionaisGondolaProduto* ui;
    QGroupBox* GroupBox1;
    vcl::CurrencyEdit* CurrencyEdit1; // weight
    vcl::CurrencyEdit* CurrencyEdit2; // price
    QLabel* Label3;                   // the footer as it will print
    QPushButton* BtnOk;
    QPushButton* BtnCancelar;
    TEnterTabC* ACBrEnterTab1;

    // Set by the caller before showing: the unit of measure of the current product.
    QString unidademedida;
    // Handed back: the footer text (empty after Cancel), and whether the dialog closed any other way than "OK".
    QString rodapegondolamod4;
    bool cancelado = true;

    // "Ex.: Nesta embalagem " + weight + unit + " R$ " + price with two decimals.
    static QString TextoRodape(rtl::Currency peso, const QString& unidade, rtl::Currency preco);
    // The footer as the label prints it: a blank between the quantity and its unit ("0,5 KG"). The window's
    // preview keeps TextoRodape's text.
    static QString TextoRodapeImpresso(rtl::Currency peso, const QString& unidade, rtl::Currency preco);

public Q_SLOTS:
    void FormShow();
    void CurrencyEdit1Exit();
    void CurrencyEdit2Exit();
    void BtnOkClick();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString textoAtual() const;
};

extern TFInformacoesAdicionaisGondolaProduto* FInformacoesAdicionaisGondolaProduto;

// The dialog of the run (created at start-up; created here when a caller comes first).
TFInformacoesAdicionaisGondolaProduto& CaixaInformacoesAdicionaisGondolaProduto(QWidget* parent = nullptr);
