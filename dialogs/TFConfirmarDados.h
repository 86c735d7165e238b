// The instalment terms of the instalment-price labels ("Confirmar Dados"): number of instalments, value of
// one instalment and the total in instalments. Created by its caller for one job and freed afterwards.
#pragma once

#include <QDialog>

class QLineEdit;
namespace vcl {
class CurrencyEdit;
class PictureButton;
} // namespace vcl
namespace Ui {
class TFConfirmarDados;
}

class TFConfirmarDados : public QDialog {
    Q_OBJECT
public:
    explicit TFConfirmarDados(QWidget* parent = nullptr);
    ~TFConfirmarDados() override;

    Ui::TFConfirmarDados* ui;
    QLineEdit* edtQtdParcelas;           // digits only
    vcl::CurrencyEdit* edtValorParcelas; // "Valor das Parcelas"
    vcl::CurrencyEdit* edtValoraPrazo;   // "Valor Á Prazo"
    vcl::PictureButton* BtnConfirmar;
    vcl::PictureButton* BtnCancelar;

    // Handed back by "Confirmar": the count as typed and the two values as shortest decimal texts ("12,5").
    // `continuar` is false unless "Confirmar" closed the dialog.
    QString qtdsParcelas;
    QString valoresparcelas;
    QString valoraprazo;
    bool continuar = false;

public Q_SLOTS:
    void BtnConfirmarClick();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
};

extern TFConfirmarDados* FConfirmarDados;
