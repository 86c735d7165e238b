/*
 * Asks for the number of copies of the instalment label, together with an observation, an
 * instalment count and an instalment value, and on OK writes all four to the print context. The
 * count is checked by LerQuantidadeCopias. Each showing sets cancelado, and only a successful OK
 * clears it, so callers can tell a printed job from a cancelled one.
 */
#include "dialogs/TFQuantidadeEtiqueta3x10.h"

#include "controls/TEnterTabC.h"
#include "dialogs/TFQtdEtiqueta.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoImpressao.h"
#include "ui_TFQuantidadeEtiqueta3x10.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFQuantidadeEtiqueta3x10* FQuantidadeEtiqueta3x10 = nullptr;

TFQuantidadeEtiqueta3x10::TFQuantidadeEtiqueta3x10(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFQuantidadeEtiqueta3x10)
{
    ui->setupUi(this);
    Edt_QtdEtiqueta = ui->Edt_QtdEtiqueta;
    EdtObsEtiqueta = ui->EdtObsEtiqueta;
    EditQtdParcelas = ui->EditQtdParcelas;
    CurrencyEdit1 = ui->CurrencyEdit1;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);
    vcl::DigitsOnlyFilter::install(Edt_QtdEtiqueta);
    // Digits only in the copies count and the instalment count; the value has its own currency
    // edit.
    vcl::DigitsOnlyFilter::install(EditQtdParcelas);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFQuantidadeEtiqueta3x10::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFQuantidadeEtiqueta3x10::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
    // The four edits are kept with keepAcceptedEntries, as in the plain copies dialog, so the last
    // confirmed values are offered again.
    vcl::keepAcceptedEntries(*this, {Edt_QtdEtiqueta, EdtObsEtiqueta, EditQtdParcelas, CurrencyEdit1});
}

TFQuantidadeEtiqueta3x10::~TFQuantidadeEtiqueta3x10()
{
    delete ui;
}

void TFQuantidadeEtiqueta3x10::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // Set after the base show, so every showing starts out cancelled and only OK clears it.
    cancelado = true;
    Edt_QtdEtiqueta->setFocus();
    Edt_QtdEtiqueta->selectAll();
}

void TFQuantidadeEtiqueta3x10::Btn_QtdEtOkClick()
{
    int quantidade = 0;
    // A refused count returns here, with nothing written to the print context.
    if (!LerQuantidadeCopias(Edt_QtdEtiqueta, quantidade))
        return;
    // The label says "OU EM <count> Parcelas de <value>": a count without a value would print half a sentence.
    if (!EditQtdParcelas->text().trimmed().isEmpty() && !(CurrencyEdit1->value().toDouble() > 0)) {
        // An instalment count of 3 with a value of 0,00 stops here; an empty instalment count
        // passes whatever the value.
        vcl::showMessage(QStringLiteral("Informe o valor da parcela ou apague o número de parcelas."));
        CurrencyEdit1->setFocus();
        return;
    }
    TContextoImpressao& c = ContextoImpressao;
    c.QuantidadeImpressao = quantidade;
    c.ObsEtiqueta = EdtObsEtiqueta->text();
    c.QtdParcelasEtiqueta = EditQtdParcelas->text();
    // The value goes to the print context as the edit's formatted text, not as a number.
    c.ValorParcelasEtiqueta = CurrencyEdit1->formattedText();
    cancelado = false;
    accept();
}

void TFQuantidadeEtiqueta3x10::Btn_QtdCancelClick()
{
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    // Only the count is set to 0; the observation and instalment texts keep their last values.
    ContextoImpressao.QuantidadeImpressao = 0;
    cancelado = true;
    reject();
}

TFQuantidadeEtiqueta3x10& CaixaQuantidadeEtiqueta3x10(QWidget* parent)
{
    return vcl::ensureForm(FQuantidadeEtiqueta3x10, parent);
}
