/*
 * Builds the "Número Pedido" dialog from its Designer form: a digits-only edit with OK and Cancel
 * buttons. Enter in the edit and "OK" both run btnBtn_QtdEtOkClick. That slot refuses a blank
 * number; otherwise it stores the trimmed text in numeropedido and accepts. Each showing first
 * sets cancelado back to true, so only that path leaves it false.
 */
#include "dialogs/TFNumeroPedido.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/KeyFilters.h"
#include "ui_TFNumeroPedido.h"

#include <QLineEdit>
#include <QPushButton>

TFNumeroPedido* FNumeroPedido = nullptr;

TFNumeroPedido::TFNumeroPedido(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFNumeroPedido)
{
    ui->setupUi(this);
    edtnumeropedido = ui->edtnumeropedido;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    // Digits only; Backspace and the other editing keys pass, so a slip can be mended.
    vcl::DigitsOnlyFilter::install(edtnumeropedido);
    // returnPressed reaches the same slot as the button, so the number can be given from the
    // keyboard alone.
    vcl::connect(edtnumeropedido, &QLineEdit::returnPressed, this, &TFNumeroPedido::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFNumeroPedido::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFNumeroPedido::btnBtn_QtdCancelClick);
    vcl::keepAcceptedEntries(*this, {edtnumeropedido});
}

TFNumeroPedido::~TFNumeroPedido()
{
    delete ui;
}

void TFNumeroPedido::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    cancelado = true;
    edtnumeropedido->setFocus();
    // Whatever the edit holds is selected, so typing replaces it and Enter alone reuses it.
    edtnumeropedido->selectAll();
}

void TFNumeroPedido::btnBtn_QtdEtOkClick()
{
    // Trimmed before the check, so an edit holding only blanks counts as empty.
    const QString numero = edtnumeropedido->text().trimmed();
    if (numero.isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe o número do pedido!"));
        edtnumeropedido->setFocus();
        return;
    }
    numeropedido = numero;
    cancelado = false;
    accept();
}

void TFNumeroPedido::btnBtn_QtdCancelClick()
{
    cancelado = true;
    reject();
}

TFNumeroPedido& CaixaNumeroPedido(QWidget* parent)
{
    return vcl::ensureForm(FNumeroPedido, parent);
}
