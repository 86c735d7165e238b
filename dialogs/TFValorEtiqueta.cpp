/*
 * Asks for a single label value. Each show clears the edit and sets `cancelado`, so closing the
 * window leaves the job cancelled. "OK" stores the typed amount in `valoretiquetacb` and clears
 * the flag. "Cancel" shows a message, zeroes the amount and rejects. The caller reads both fields
 * once the dialog has closed.
 */
#include "dialogs/TFValorEtiqueta.h"

#include "controls/TEnterTabC.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "ui_TFValorEtiqueta.h"

#include <QGuiApplication>
#include <QScreen>

TFValorEtiqueta* FValorEtiqueta = nullptr;

TFValorEtiqueta::TFValorEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFValorEtiqueta)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    CurrencyEdit1 = ui->CurrencyEdit1;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    // Enter moves the focus on as Tab does, so the amount can be confirmed from the keyboard
    // without the mouse.
    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFValorEtiqueta::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFValorEtiqueta::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
}

TFValorEtiqueta::~TFValorEtiqueta()
{
    delete ui;
}

void TFValorEtiqueta::showEvent(QShowEvent* event)
{
    // FormShow runs after the base show event on every show, so the one reused dialog is reset for
    // each job and not only when it is built.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFValorEtiqueta::FormShow()
{
    // Closing the window without a button counts as a cancel: a value of an earlier job is never reused.
    cancelado = true;
    CurrencyEdit1->clearValue();
    CurrencyEdit1->setFocus();
}

void TFValorEtiqueta::Btn_QtdEtOkClick()
{
    // The value is stored before accept(), so it is already set when the caller's exec() returns.
    valoretiquetacb = CurrencyEdit1->valueAsDouble();
    cancelado = false;
    accept();
}

void TFValorEtiqueta::Btn_QtdCancelClick()
{
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    valoretiquetacb = 0;
    cancelado = true;
    reject();
}

TFValorEtiqueta& CaixaValorEtiqueta(QWidget* parent)
{
    return vcl::ensureForm(FValorEtiqueta, parent);
}
