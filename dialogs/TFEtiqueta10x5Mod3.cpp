/*
 * Collects the reference, size and price for the tag. Each show resets only `cancelado` and
 * focuses the reference. "OK" and "Cancelar" set `cancelado` and close the dialog. The caller then
 * reads tamanho, referencia and preco, which derive their text from the edits at the moment of the
 * call.
 */
#include "dialogs/TFEtiqueta10x5Mod3.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "ui_TFEtiqueta10x5Mod3.h"

#include <QGuiApplication>
#include <QScreen>

TFEtiqueta10x5Mod3* FEtiqueta10x5Mod3 = nullptr;

TFEtiqueta10x5Mod3::TFEtiqueta10x5Mod3(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFEtiqueta10x5Mod3)
{
    ui->setupUi(this);
    EdtRef = ui->EdtRef;
    EdtTamanho = ui->EdtTamanho;
    CurEdtPreco = ui->CurEdtPreco;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFEtiqueta10x5Mod3::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFEtiqueta10x5Mod3::btnBtn_QtdCancelClick);
    UsarEnterComoTab(this);
    vcl::keepAcceptedEntries(*this, {EdtRef, EdtTamanho, CurEdtPreco});
}

TFEtiqueta10x5Mod3::~TFEtiqueta10x5Mod3()
{
    delete ui;
}

void TFEtiqueta10x5Mod3::showEvent(QShowEvent* event)
{
    // The dialog is centered before the base show, so it appears already in place.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // The edits keep the last tag's values; only the outcome starts afresh.
    cancelado = true;
    EdtRef->setFocus();
}

QString TFEtiqueta10x5Mod3::tamanho() const
{
    // The size is upper-cased on each read, so "gg" prints as "GG" whatever was typed.
    return rtl::upperCase(EdtTamanho->text());
}

QString TFEtiqueta10x5Mod3::referencia() const
{
    return EdtRef->text();
}

QString TFEtiqueta10x5Mod3::preco() const
{
    // This is the edit's formatted text, not a number, so the tag prints the price exactly as it
    // is shown.
    return CurEdtPreco->formattedText();
}

void TFEtiqueta10x5Mod3::btnBtn_QtdEtOkClick()
{
    cancelado = false;
    accept();
}

void TFEtiqueta10x5Mod3::btnBtn_QtdCancelClick()
{
    cancelado = true;
    reject();
}

TFEtiqueta10x5Mod3& CaixaEtiqueta10x5Mod3(QWidget* parent)
{
    return vcl::ensureForm(FEtiqueta10x5Mod3, parent);
}
