/*
 * Asks for the instalment terms of an instalment-price label and hands them back as texts. The
 * show event centres the dialog, resets `continuar` and focuses the count. "Confirmar" checks all
 * three fields before it writes the three result strings and sets `continuar`; "Cancelar" tells
 * the user and rejects. The `done` override empties the three fields however the dialog closes, so
 * a reopened dialog starts blank while the result strings keep the last confirmed values.
 */
#include "dialogs/TFConfirmarDados.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintKeys.h"
#include "platform/vcl/KeyFilters.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFConfirmarDados.h"

#include <QGuiApplication>
#include <QScreen>

TFConfirmarDados* FConfirmarDados = nullptr;

TFConfirmarDados::TFConfirmarDados(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFConfirmarDados)
{
    ui->setupUi(this);
    edtQtdParcelas = ui->edtQtdParcelas;
    edtValorParcelas = ui->edtValorParcelas;
    edtValoraPrazo = ui->edtValoraPrazo;
    BtnConfirmar = ui->BtnConfirmar;
    BtnCancelar = ui->BtnCancelar;
    BtnConfirmar->setKind(vcl::PictureButton::OK);
    BtnConfirmar->setText(QStringLiteral("Confirmar"));
    BtnCancelar->setKind(vcl::PictureButton::Cancel);
    vcl::DigitsOnlyFilter::install(edtQtdParcelas);
    vcl::connect(BtnConfirmar, &QPushButton::clicked, this, &TFConfirmarDados::BtnConfirmarClick);
    vcl::connect(BtnCancelar, &QPushButton::clicked, this, &TFConfirmarDados::BtnCancelarClick);
    vcl::bindHintKeys(this); // F9 "Confirmar", F10 "Cancelar"
    UsarEnterComoTab(this);
}

TFConfirmarDados::~TFConfirmarDados()
{
    delete ui;
}

void TFConfirmarDados::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // Reset at every showing so an earlier confirmation cannot pass for this one; only
    // BtnConfirmarClick sets it back to true.
    continuar = false;
    edtQtdParcelas->setFocus();
}

void TFConfirmarDados::BtnConfirmarClick()
{
    // No instalments, or none worth anything, is a label that promises nothing: refused like an empty field.
    const QString qtd = edtQtdParcelas->text().trimmed();
    bool ok = false;
    // An empty or non-numeric text leaves `ok` false, and "0" parses but fails the `parcelas < 1`
    // test, so both are refused.
    const int parcelas = qtd.toInt(&ok);
    if (!ok || parcelas < 1 || edtValorParcelas->value() <= rtl::Currency() ||
        edtValoraPrazo->value() <= rtl::Currency()) {
        vcl::showMessage(QStringLiteral("Existem campos vazios!"));
        return;
    }
    qtdsParcelas = QString::number(parcelas); // "03" prints as 3
    valoresparcelas = rtl::currToStr(edtValorParcelas->value());
    valoraprazo = rtl::currToStr(edtValoraPrazo->value());
    continuar = true;
    accept();
}

void TFConfirmarDados::BtnCancelarClick()
{
    vcl::showMessage(QStringLiteral("Operação Cancelada!"));
    continuar = false;
    reject();
}

void TFConfirmarDados::done(int resultado)
{
    // Runs after the handlers have copied the values out, so clearing here loses nothing that was
    // handed back.
    edtQtdParcelas->clear();
    edtValorParcelas->clearValue();
    edtValoraPrazo->clearValue();
    QDialog::done(resultado);
}
