/*
 * Builds the "Informar Peças Para Etiqueta" dialog in code: a piece-count edit, two piece lists
 * side by side, and OK and Cancel buttons. "OK" requires a count and at least one non-empty list.
 * It then copies the three texts, with line breaks turned into CR LF, and clears cancelado.
 * Cancel, the close button and Esc all reach Btn_QtdCancelClick, which empties the three results.
 * Both paths call devolver before closing; it copies the results and cancelado into the fields of
 * the same names on FImprimeEtiqueta when that window exists.
 */
#include "dialogs/TFPecasParaEtiqueta.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFPecasParaEtiqueta* FPecasParaEtiqueta = nullptr;

namespace {

// Converts the memo's LF breaks to CR LF: "A\nB" becomes "A\r\nB".
QString textoDoMemoPecas(const QPlainTextEdit* memo)
{
    QString texto = memo->toPlainText();
    texto.replace(u'\n', QStringLiteral("\r\n"));
    return texto;
}

} // namespace

TFPecasParaEtiqueta::TFPecasParaEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FPecasParaEtiqueta"));
    setWindowTitle(QStringLiteral("Informar Peças Para Etiqueta"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Número de Peças (Ex.: Contém 4 Peças)"), this));
    EditNumeroPecas = new QLineEdit(this);
    EditNumeroPecas->setObjectName(QStringLiteral("EditNumeroPecas"));
    layout->addWidget(EditNumeroPecas);
    auto* memos = new QGridLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    memos->addWidget(new QLabel(QStringLiteral("Peças (Máximo 4 Peças)"), this), 0, 0);
    memos->addWidget(new QLabel(QStringLiteral("Peças (Máximo 4 Peças)"), this), 0, 1);
    memos->addWidget(Memo1, 1, 0);
    memos->addWidget(Memo2, 1, 1);
    layout->addLayout(memos);
    auto* botoes = new QHBoxLayout;
    Btn_QtdEtOk = new vcl::PictureButton(this);
    Btn_QtdEtOk->setObjectName(QStringLiteral("Btn_QtdEtOk"));
    Btn_QtdEtOk->setKind(vcl::PictureButton::OK);
    Btn_QtdCancel = new vcl::PictureButton(this);
    Btn_QtdCancel->setObjectName(QStringLiteral("Btn_QtdCancel"));
    Btn_QtdCancel->setKind(vcl::PictureButton::Cancel);
    botoes->addStretch();
    botoes->addWidget(Btn_QtdEtOk);
    botoes->addWidget(Btn_QtdCancel);
    layout->addLayout(botoes);
    // Neither button is auto-default, so Enter in the count edit does not close the dialog through
    // QDialog's default button, and Enter in a memo just starts a new line.
    Btn_QtdEtOk->setAutoDefault(false);
    Btn_QtdCancel->setAutoDefault(false);
    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFPecasParaEtiqueta::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFPecasParaEtiqueta::Btn_QtdCancelClick);
    resize(460, 300);
    vcl::keepAcceptedEntries(*this, {EditNumeroPecas, Memo1, Memo2});
}

void TFPecasParaEtiqueta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only "OK" clears it: a window closed any other way prints nothing.
    cancelado = true;
    EditNumeroPecas->setFocus();
}

void TFPecasParaEtiqueta::devolver()
{
    // Without the main window there is nowhere to copy to; the results stay only in this dialog's
    // fields.
    if (!FImprimeEtiqueta)
        return;
    FImprimeEtiqueta->numeropecas = numeropecas;
    FImprimeEtiqueta->pecas1 = pecas1;
    FImprimeEtiqueta->pecas2 = pecas2;
    FImprimeEtiqueta->cancelado = cancelado;
}

void TFPecasParaEtiqueta::Btn_QtdEtOkClick()
{
    if (EditNumeroPecas->text().isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe o Número de Peças"));
        EditNumeroPecas->setFocus();
        return;
    }
    // Either list may be empty, but not both.
    if (Memo1->toPlainText().isEmpty() && Memo2->toPlainText().isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe as Peças da Etiqueta"));
        return;
    }
    numeropecas = EditNumeroPecas->text();
    pecas1 = textoDoMemoPecas(Memo1);
    pecas2 = textoDoMemoPecas(Memo2);
    cancelado = false;
    // devolver runs after cancelado is cleared, so the main window receives false together with
    // the texts.
    devolver();
    accept();
}

void TFPecasParaEtiqueta::Btn_QtdCancelClick()
{
    // Emptied before devolver, so a cancel also overwrites the main window's texts with empty
    // ones.
    numeropecas.clear();
    pecas1.clear();
    pecas2.clear();
    cancelado = true;
    devolver();
    // Calls the base class directly: reject() is overridden to come here, and calling it would
    // loop back into this slot.
    QDialog::reject();
}

void TFPecasParaEtiqueta::reject()
{
    // The close button and Esc are a cancel: the texts of an earlier set never print on this one.
    Btn_QtdCancelClick();
}

TFPecasParaEtiqueta& CaixaPecasParaEtiqueta(QWidget* parent)
{
    return vcl::ensureForm(FPecasParaEtiqueta, parent);
}
