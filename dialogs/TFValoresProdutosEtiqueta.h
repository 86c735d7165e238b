// Instalment and cash prices typed for the three labels of a strip ("Valores de Produtos para Etiqueta").
// Every edit is emptied when the dialog is shown; "Copiar" repeats the first label's prices on the others.
#pragma once

#include "platform/rtl/Currency.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;
namespace vcl {
class CurrencyEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFValoresProdutosEtiqueta;
}

class TFValoresProdutosEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFValoresProdutosEtiqueta(QWidget* parent = nullptr);
    ~TFValoresProdutosEtiqueta() override;

    Ui::TFValoresProdutosEtiqueta* ui;
    // "Preço Parcelado" of labels 1, 2, 3: CurrencyEdit1, 3, 5; "Preço À Vista": CurrencyEdit2, 4, 6.
    vcl::CurrencyEdit* CurrencyEdit1;
    vcl::CurrencyEdit* CurrencyEdit2;
    vcl::CurrencyEdit* CurrencyEdit3;
    vcl::CurrencyEdit* CurrencyEdit4;
    vcl::CurrencyEdit* CurrencyEdit5;
    vcl::CurrencyEdit* CurrencyEdit6;
    QCheckBox* CheckBox1; // "Utilizar preço do cadstro": changes nothing
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;
    vcl::PictureButton* BitBtn1; // "Copiar"

    // Handed back by "OK" (an empty edit is 0); `cancelado` is true unless "OK" closed the dialog.
    std::array<rtl::Currency, 3> valorparcelado{};
    std::array<rtl::Currency, 3> valoravista{};
    bool cancelado = true;

public Q_SLOTS:
    void FormShow();
    void BitBtn1Click();
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFValoresProdutosEtiqueta* FValoresProdutosEtiqueta;

TFValoresProdutosEtiqueta& CaixaValoresProdutosEtiqueta(QWidget* parent = nullptr);
