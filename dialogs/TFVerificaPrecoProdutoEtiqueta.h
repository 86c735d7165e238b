// Cash price, number of instalments and instalment price of the logo tags and the MOD 28/29 strips ("Preço
// Produto Etiqueta"), proposed from the product's price and handed back as the texts those labels print.
// Created once; the edits are filled again every time it is shown.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QPushButton;
class TEnterTabC;
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFVerificaPrecoProdutoEtiqueta;
}

class TFVerificaPrecoProdutoEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFVerificaPrecoProdutoEtiqueta(QWidget* parent = nullptr);
    ~TFVerificaPrecoProdutoEtiqueta() override;

    Ui::TFVerificaPrecoProdutoEtiqueta* ui;
    QGroupBox* GroupBox1;
    vcl::CurrencyEdit* CEPrecoAVista;
    vcl::CurrencyEdit* CEParcelas; // whole instalments, 1 or more
    vcl::CurrencyEdit* CePrecoAPrazo;
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    TEnterTabC* EnterTabC1;

    // Set by the caller before showing: the price of the product to print.
    rtl::Currency precoProduto;

    // Handed back by "OK" for the print context's model (`valor1etiqueta` stays empty for the models whose
    // label does not print it); `cancelado` is true unless "OK" closed the dialog.
    std::optional<QString> valor1etiqueta;
    QString valor2etiqueta;
    bool cancelado = true;

    // Models the dialog serves.
    static const QString LogoTpMOD4;
    static const QString LogoTpMOD7;
    static const QString Etiquetas3MOD28;

public Q_SLOTS:
    void FormShow();
    void CEParcelasChange();
    void CEParcelasExit();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFVerificaPrecoProdutoEtiqueta* FVerificaPrecoProdutoEtiqueta;

TFVerificaPrecoProdutoEtiqueta& CaixaVerificaPrecoProdutoEtiqueta(QWidget* parent = nullptr);
