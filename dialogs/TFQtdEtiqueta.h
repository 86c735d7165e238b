// The copies dialog: asks how many labels to print and stores the number in the print context's copies
// count (or, for the customer-label form, in that form's own counter). Created once and shown for every
// job; the next job is offered the count the last confirmed one printed, selected, so typing replaces it.
#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TEnterTabC;

namespace Ui {
class TFQtdEtiqueta;
}

class TFQtdEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFQtdEtiqueta(QWidget* parent = nullptr);
    ~TFQtdEtiqueta() override;

    Ui::TFQtdEtiqueta* ui;
    QGroupBox* GroupBox1;
    QLineEdit* Edt_QtdEtiqueta;
    QPushButton* Btn_QtdEtOk;
    QPushButton* Btn_QtdCancel;
    TEnterTabC* ACBrEnterTab1;

    // While true, OK and Cancel write `contadorCliente` instead of the print context's copies count.
    bool etiquetaporcliente = false;
    int* contadorCliente = nullptr;

public Q_SLOTS:
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int& contador();
};

extern TFQtdEtiqueta* FQtdEtiqueta;

// The copies dialog of the run, created on first use.
TFQtdEtiqueta& CaixaQuantidadeEtiquetas(QWidget* parent = nullptr);

// The count typed in a copies edit (digits only), checked as the copies dialogs check it: an empty edit, 0 (the
// edit then offers 1) or a count above LimiteCopiasImpressao is told, the edit takes the focus back, and false
// is returned.
bool LerQuantidadeCopias(QLineEdit* edit, int& quantidade);
