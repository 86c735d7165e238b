/*
 * Proposes a cash price, an instalment count and an instalment price from `precoProduto`, then
 * turns them into the texts the logo tags and MOD 28 strips print. Showing the dialog refills the
 * edits with the product price and a count of 1. Changing the count recomputes the instalment
 * price, and leaving the count edit turns a count below 1 into 1. "OK" checks both prices and
 * reads the print context's model. It then fills `valor1etiqueta` and `valor2etiqueta` and
 * accepts, or rejects for any other model.
 */
#include "dialogs/TFVerificaPrecoProdutoEtiqueta.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "ui_TFVerificaPrecoProdutoEtiqueta.h"

#include <QGuiApplication>
#include <QScreen>

TFVerificaPrecoProdutoEtiqueta* FVerificaPrecoProdutoEtiqueta = nullptr;

const QString TFVerificaPrecoProdutoEtiqueta::LogoTpMOD4 =
    QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4");
const QString TFVerificaPrecoProdutoEtiqueta::LogoTpMOD7 =
    QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD7");
const QString TFVerificaPrecoProdutoEtiqueta::Etiquetas3MOD28 =
    QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 28");

TFVerificaPrecoProdutoEtiqueta::TFVerificaPrecoProdutoEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFVerificaPrecoProdutoEtiqueta)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    CEPrecoAVista = ui->CEPrecoAVista;
    CEParcelas = ui->CEParcelas;
    CePrecoAPrazo = ui->CePrecoAPrazo;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    CEParcelas->setZeroEmpty(false);

    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);

    // Only the count is connected: editing the cash price afterwards does not recompute the
    // instalment price until the count changes again.
    vcl::connect(CEParcelas, &vcl::CurrencyEdit::valueChanged, this, &TFVerificaPrecoProdutoEtiqueta::CEParcelasChange);
    vcl::connect(vcl::ExitFilter::install(CEParcelas), &vcl::ExitFilter::exited, this,
            &TFVerificaPrecoProdutoEtiqueta::CEParcelasExit);
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFVerificaPrecoProdutoEtiqueta::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFVerificaPrecoProdutoEtiqueta::btnBtn_QtdCancelClick);
}

TFVerificaPrecoProdutoEtiqueta::~TFVerificaPrecoProdutoEtiqueta()
{
    delete ui;
}

void TFVerificaPrecoProdutoEtiqueta::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

// With a count of 1 the instalment price equals the cash price, so an untouched dialog is already
// consistent.
void TFVerificaPrecoProdutoEtiqueta::FormShow()
{
    cancelado = true;
    CEPrecoAVista->setValue(precoProduto);
    CEParcelas->setValue(1);
    CePrecoAPrazo->setValue(precoProduto);
    CEPrecoAVista->setFocus();
}

// The division always starts from the cash price, not from the current instalment price, so
// changes do not compound. For example, 120,00 with 3 gives 40,00, and then 4 gives 30,00. A count
// of 0 or less leaves the instalment price as it is, which avoids dividing by zero.
void TFVerificaPrecoProdutoEtiqueta::CEParcelasChange()
{
    const rtl::Currency parcelas = CEParcelas->value();
    if (parcelas > rtl::Currency())
        CePrecoAPrazo->setValue(CEPrecoAVista->value() / parcelas);
}

void TFVerificaPrecoProdutoEtiqueta::CEParcelasExit()
{
    if (CEParcelas->value() <= rtl::Currency())
        CEParcelas->setValue(1);
}

void TFVerificaPrecoProdutoEtiqueta::btnBtn_QtdEtOkClick()
{
    // The count may still be in the edit, never left: a label never promises 0 instalments.
    CEParcelasExit();
    // The cash price is checked first; the first invalid edit gets the focus, and the dialog stays
    // open with nothing handed back.
    if (CEPrecoAVista->value() <= rtl::Currency()) {
        vcl::showMessage(QStringLiteral("Valor à Vista Inválido!"));
        CEPrecoAVista->setFocus();
        return;
    }
    if (CePrecoAPrazo->value() <= rtl::Currency()) {
        vcl::showMessage(QStringLiteral("Valor à Prazo Inválido!"));
        CePrecoAPrazo->setFocus();
        return;
    }
    // The model is read when "OK" is pressed, not when the dialog is shown.
    const QString modelo = ContextoImpressao.ModeloImpressao;
    const QString avista = rtl::formatMoney(CEPrecoAVista->value());
    // Dividing the raw value by the scale drops any fraction of the count. For example, 3
    // instalments of 40,00 give "3x " followed by 40,00 formatted as money, and a count of 3,5
    // still prints "3x ".
    const QString prazo = rtl::intToStr(CEParcelas->value().raw() / rtl::Currency::Scale) + QStringLiteral("x ") +
                          rtl::formatMoney(CePrecoAPrazo->value());
    // MOD4 prints the bare cash price, MOD7 prints it with the "À Vista: " caption, and MOD 28
    // gets none, because reset() empties the optional.
    if (modelo == LogoTpMOD4)
        valor1etiqueta = avista;
    else if (modelo == LogoTpMOD7)
        valor1etiqueta = QStringLiteral("À Vista: ") + avista;
    else if (modelo == Etiquetas3MOD28)
        valor1etiqueta.reset();
    else
        return reject(); // a model this dialog does not serve hands nothing back
    // The instalment text is the same for all three served models.
    valor2etiqueta = prazo;
    cancelado = false;
    accept();
}

void TFVerificaPrecoProdutoEtiqueta::btnBtn_QtdCancelClick()
{
    cancelado = true;
    reject();
}

TFVerificaPrecoProdutoEtiqueta& CaixaVerificaPrecoProdutoEtiqueta(QWidget* parent)
{
    return vcl::ensureForm(FVerificaPrecoProdutoEtiqueta, parent);
}
