// "Informar Peças Para Etiqueta": the piece count and the two piece lists of the two-label set tag. Created at
// start-up; the edits keep the last job's texts, so the next set offers them again.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
namespace vcl {
class PictureButton;
}

class TFPecasParaEtiqueta : public QDialog {
    Q_OBJECT
public:
    explicit TFPecasParaEtiqueta(QWidget* parent = nullptr);

    QLineEdit* EditNumeroPecas;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    vcl::PictureButton* Btn_QtdEtOk;
    vcl::PictureButton* Btn_QtdCancel;

    // Handed back (also into the main window's fields of the same names): lines joined by CR LF.
    QString numeropecas;
    QString pecas1;
    QString pecas2;
    bool cancelado = true;

public Q_SLOTS:
    void Btn_QtdEtOkClick();
    void Btn_QtdCancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void devolver();
};

extern TFPecasParaEtiqueta* FPecasParaEtiqueta;

TFPecasParaEtiqueta& CaixaPecasParaEtiqueta(QWidget* parent = nullptr);
