// Asks for the order number printed on the 9,6 x 8 cm labels ("Número Pedido"). Created once; the edit keeps
// the last number, so the next job offers it again.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace Ui {
class TFNumeroPedido;
}

class TFNumeroPedido : public QDialog {
    Q_OBJECT
public:
    explicit TFNumeroPedido(QWidget* parent = nullptr);
    ~TFNumeroPedido() override;

    Ui::TFNumeroPedido* ui;
    QLineEdit* edtnumeropedido;
    QPushButton* btnBtn_QtdEtOk;
    QPushButton* btnBtn_QtdCancel;

    // Handed back by "OK"; `cancelado` is true unless "OK" closed the dialog.
    QString numeropedido;
    bool cancelado = true;

public Q_SLOTS:
    void btnBtn_QtdEtOkClick();
    void btnBtn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFNumeroPedido* FNumeroPedido;

TFNumeroPedido& CaixaNumeroPedido(QWidget* parent = nullptr);
