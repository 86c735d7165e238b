// Asks for the size printed on the 5,9 x 3,9 cm towel label ("Tamanho e Cor"). The colour is asked with it
// but the label does not print it. Created once; the edits keep the last values.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TEnterTabC;
namespace Ui {
class TFTamanhoCor;
}

class TFTamanhoCor : public QDialog {
    Q_OBJECT
public:
    explicit TFTamanhoCor(QWidget* parent = nullptr);
    ~TFTamanhoCor() override;

    Ui::TFTamanhoCor* ui;
    QLineEdit* EdtTamanho;
    QLineEdit* EdtCor;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // Handed back by "OK"; `cancelado` is true unless "OK" closed the dialog.
    QString tamanho;
    QString cor;
    bool cancelado = true;

public Q_SLOTS:
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFTamanhoCor* FTamanhoCor;

TFTamanhoCor& CaixaTamanhoCor(QWidget* parent = nullptr);
