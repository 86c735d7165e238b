// Reference, size and price of the two-across 4 x 2,5 cm tags (" Etiqueta 10x5 MOD. 3"). The edits keep what
// was typed from one job to the next; the caller reads them after the dialog closed with "OK".
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace vcl {
class CurrencyEdit;
}
namespace Ui {
class TFEtiqueta10x5Mod3;
}

class TFEtiqueta10x5Mod3 : public QDialog {
    Q_OBJECT
public:
    explicit TFEtiqueta10x5Mod3(QWidget* parent = nullptr);
    ~TFEtiqueta10x5Mod3() override;

    Ui::TFEtiqueta10x5Mod3* ui;
    QLineEdit* EdtRef;
    QLineEdit* EdtTamanho;
    vcl::CurrencyEdit* CurEdtPreco;
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;

    // True unless "OK" closed the dialog.
    bool cancelado = true;

    // What the tag prints: the size in capitals, the reference, the price as the edit shows it.
    QString tamanho() const;
    QString referencia() const;
    QString preco() const;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFEtiqueta10x5Mod3* FEtiqueta10x5Mod3;

TFEtiqueta10x5Mod3& CaixaEtiqueta10x5Mod3(QWidget* parent = nullptr);
