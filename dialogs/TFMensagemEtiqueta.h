// Asks for the free message printed on the three-across message labels ("Mensagem Etiqueta"). Created once;
// the next job is offered the last confirmed message, selected, so typing it again replaces it.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
namespace vcl {
class PictureButton;
}
namespace Ui {
class TFMensagemEtiqueta;
}

class TFMensagemEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFMensagemEtiqueta(QWidget* parent = nullptr);
    ~TFMensagemEtiqueta() override;

    Ui::TFMensagemEtiqueta* ui;
    QPlainTextEdit* edtMensagem;
    vcl::PictureButton* BtnConfirmar;
    vcl::PictureButton* BtnCancelar;

    // Handed back: the message (lines joined by CR LF) and whether it was not confirmed.
    QString mensagem;
    bool cancelado = true;

public Q_SLOTS:
    void BtnConfirmarClick();
    void BtnCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

extern TFMensagemEtiqueta* FMensagemEtiqueta;

TFMensagemEtiqueta& CaixaMensagemEtiqueta(QWidget* parent = nullptr);
