/*
 * Collects an instalment and a cash price for each of the three labels of a strip. Showing the
 * dialog empties all six edits and marks it cancelled. "Copiar" copies the first label's pair into
 * the other two. "OK" packs the edits into the two three-element arrays, index 0 to 2 for labels 1
 * to 3, and clears `cancelado`. Callers read the arrays only when `cancelado` is false.
 */
#include "dialogs/TFValoresProdutosEtiqueta.h"

#include "controls/TEnterTabC.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFValoresProdutosEtiqueta.h"

#include <QGuiApplication>
#include <QScreen>

TFValoresProdutosEtiqueta* FValoresProdutosEtiqueta = nullptr;

TFValoresProdutosEtiqueta::TFValoresProdutosEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFValoresProdutosEtiqueta)
{
    ui->setupUi(this);
    CurrencyEdit1 = ui->CurrencyEdit1;
    CurrencyEdit2 = ui->CurrencyEdit2;
    CurrencyEdit3 = ui->CurrencyEdit3;
    CurrencyEdit4 = ui->CurrencyEdit4;
    CurrencyEdit5 = ui->CurrencyEdit5;
    CurrencyEdit6 = ui->CurrencyEdit6;
    CheckBox1 = ui->CheckBox1;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    BitBtn1 = ui->BitBtn1;
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFValoresProdutosEtiqueta::BitBtn1Click);
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFValoresProdutosEtiqueta::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFValoresProdutosEtiqueta::btnBtn_QtdCancelClick);
    UsarEnterComoTab(this);
}

TFValoresProdutosEtiqueta::~TFValoresProdutosEtiqueta()
{
    delete ui;
}

void TFValoresProdutosEtiqueta::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFValoresProdutosEtiqueta::FormShow()
{
    cancelado = true;
    // Every edit is cleared, so no price typed for an earlier strip can print on this one.
    for (vcl::CurrencyEdit* e :
         {CurrencyEdit1, CurrencyEdit2, CurrencyEdit3, CurrencyEdit4, CurrencyEdit5, CurrencyEdit6})
        e->clearValue();
    CurrencyEdit1->setFocus();
}

void TFValoresProdutosEtiqueta::BitBtn1Click()
{
    // Overwrites whatever was typed for labels 2 and 3. For example, 10,00 instalment and 9,00
    // cash in edits 1 and 2 become 10,00 in edits 3 and 5 and 9,00 in edits 4 and 6.
    CurrencyEdit3->setValue(CurrencyEdit1->value());
    CurrencyEdit5->setValue(CurrencyEdit1->value());
    CurrencyEdit4->setValue(CurrencyEdit2->value());
    CurrencyEdit6->setValue(CurrencyEdit2->value());
}

void TFValoresProdutosEtiqueta::btnBtn_QtdEtOkClick()
{
    // Odd-numbered edits fill `valorparcelado` and even-numbered ones fill `valoravista`, in label
    // order.
    valorparcelado = {CurrencyEdit1->value(), CurrencyEdit3->value(), CurrencyEdit5->value()};
    valoravista = {CurrencyEdit2->value(), CurrencyEdit4->value(), CurrencyEdit6->value()};
    cancelado = false;
    accept();
}

void TFValoresProdutosEtiqueta::btnBtn_QtdCancelClick()
{
    // The arrays keep the values of the last "OK", so only `cancelado` tells a cancelled run from
    // a confirmed one.
    cancelado = true;
    reject();
}

TFValoresProdutosEtiqueta& CaixaValoresProdutosEtiqueta(QWidget* parent)
{
    return vcl::ensureForm(FValoresProdutosEtiqueta, parent);
}
