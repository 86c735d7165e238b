#include "dialogs/TFMensagemEtiqueta.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/HintKeys.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFMensagemEtiqueta.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>

TFMensagemEtiqueta* FMensagemEtiqueta = nullptr;

TFMensagemEtiqueta::TFMensagemEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TFMensagemEtiqueta)
{
    ui->setupUi(this);
    edtMensagem = ui->edtMensagem;
    BtnConfirmar = ui->BtnConfirmar;
    BtnCancelar = ui->BtnCancelar;
    BtnConfirmar->setKind(vcl::PictureButton::OK);
    BtnConfirmar->setText(QStringLiteral("Confirmar"));
    BtnCancelar->setKind(vcl::PictureButton::Cancel);
    vcl::connect(BtnConfirmar, &QPushButton::clicked, this, &TFMensagemEtiqueta::BtnConfirmarClick);
    vcl::connect(BtnCancelar, &QPushButton::clicked, this, &TFMensagemEtiqueta::BtnCancelarClick);
    vcl::bindHintKeys(this); // F9 "Confirmar", F10 "Cancelar"
    // The last printed message is offered selected: typing it again replaces it, never adds to it.
    vcl::keepAcceptedEntries(*this, {edtMensagem});
}

TFMensagemEtiqueta::~TFMensagemEtiqueta()
{
    delete ui;
}

void TFMensagemEtiqueta::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // Only "Confirmar" clears it: a window closed any other way is a cancel.
    cancelado = true;
    edtMensagem->setFocus();
}

void TFMensagemEtiqueta::keyPressEvent(QKeyEvent* event)
{
    // The window has no close button; Escape is its way out and counts as "Cancelar".
    if (event->key() == Qt::Key_Escape) {
        BtnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFMensagemEtiqueta::BtnConfirmarClick()
{
    const QString texto = edtMensagem->toPlainText();
    if (texto.isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe uma mensagem!"));
        edtMensagem->setFocus();
        return;
    }
    mensagem = texto;
    mensagem.replace(u'\n', QStringLiteral("\r\n"));
    cancelado = false;
    accept();
}

void TFMensagemEtiqueta::BtnCancelarClick()
{
    cancelado = true;
    reject();
}

TFMensagemEtiqueta& CaixaMensagemEtiqueta(QWidget* parent)
{
    return vcl::ensureForm(FMensagemEtiqueta, parent);
}
