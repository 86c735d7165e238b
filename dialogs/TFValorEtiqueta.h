// Asks for the value a label prints in place of the product's price ("Valor Etiqueta"). Created once and
// shown for every job; the edit is emptied each time it is shown.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class TEnterTabC;
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFValorEtiqueta;
}

class TFValorEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFValorEtiqueta(QWidget* parent = nullptr);
    ~TFValorEtiqueta() override;

    Ui::TFValorEtiqueta* ui;
    QGroupBox* GroupBox1;
    vcl::CurrencyEdit* CurrencyEdit1;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // Handed back: the value typed (0 after Cancel), and whether the dialog closed any other way than "OK".
    double valoretiquetacb = 0;
    bool cancelado = true;

public Q_SLOTS:
    void FormShow();
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFValorEtiqueta* FValorEtiqueta;

// The dialog of the run, created on first use.
TFValorEtiqueta& CaixaValorEtiqueta(QWidget* parent = nullptr);
