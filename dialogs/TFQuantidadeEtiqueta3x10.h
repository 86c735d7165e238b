// The copies dialog of the 10,5 x 3,5 cm instalment label: besides the count it asks for an observation, an
// instalment count and an instalment value, handed to the label as texts through the print context. Created
// once; the edits keep what was typed last, so the next job offers it again.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TEnterTabC;
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFQuantidadeEtiqueta3x10;
}

class TFQuantidadeEtiqueta3x10 : public QDialog {
    Q_OBJECT
public:
    explicit TFQuantidadeEtiqueta3x10(QWidget* parent = nullptr);
    ~TFQuantidadeEtiqueta3x10() override;

    Ui::TFQuantidadeEtiqueta3x10* ui;
    QLineEdit* Edt_QtdEtiqueta;
    QLineEdit* EdtObsEtiqueta;
    QLineEdit* EditQtdParcelas;
    vcl::CurrencyEdit* CurrencyEdit1;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // True unless "OK" closed the dialog (the close box and Escape count as a cancel).
    bool cancelado = true;

public Q_SLOTS:
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFQuantidadeEtiqueta3x10* FQuantidadeEtiqueta3x10;

TFQuantidadeEtiqueta3x10& CaixaQuantidadeEtiqueta3x10(QWidget* parent = nullptr);
