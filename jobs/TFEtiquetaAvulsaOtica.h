// "Etiqueta Avulsa Ótica": up to four long narrow labels (83 x 13 mm) typed by hand, each a row of
// reference, value and quantity; each row prints its quantity of labels (one preview per row in preview
// mode). Every quantity is checked before the first row prints, so a bad one never leaves a job half done.
// Opened by the main window's "Avulsa" when the model is "8,3cm Largura x 1,3cm Altura = 1 Etiqueta".
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TEnterTabC;

namespace vcl {
class CurrencyEdit;
}

class TFEtiquetaAvulsaOtica : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiquetaAvulsaOtica(QWidget* parent = nullptr);

    // Rows 1..4: reference edt2/edt5/edt8/edt11, value CurrencyEdit1/3/2/4, quantity edt1/edt4/edt7/edt10.
    QLineEdit* referencia[4];
    vcl::CurrencyEdit* valor[4];
    QLineEdit* quantidade[4];
    QPushButton* BtnImprimir;
    QPushButton* BtnLimpar;
    QPushButton* BtnSair;
    TEnterTabC* ACBrEnterTab1;

    int qtdetiquetas = 0; // copies of the row being printed

    void limpacampos();

public Q_SLOTS:
    void FormShow();
    void BtnImprimirClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFEtiquetaAvulsaOtica* FEtiquetaAvulsaOtica;
