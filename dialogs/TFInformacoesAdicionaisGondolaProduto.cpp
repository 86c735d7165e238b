/*
 * Asks for the weight and price printed in a gondola tag's footer. Label3 previews the footer from
 * the two edits and `unidademedida` each time an edit is left. "OK" builds `rodapegondolamod4` in
 * the printed form. Every show and "Cancelar" empty that field and reset `cancelado`, so a footer
 * from an earlier job never carries over.
 */
#include "dialogs/TFInformacoesAdicionaisGondolaProduto.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "ui_TFInformacoesAdicionaisGondolaProduto.h"

#include <QGuiApplication>
#include <QScreen>

TFInformacoesAdicionaisGondolaProduto* FInformacoesAdicionaisGondolaProduto = nullptr;

TFInformacoesAdicionaisGondolaProduto::TFInformacoesAdicionaisGondolaProduto(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TFInformacoesAdicionaisGondolaProduto)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    CurrencyEdit1 = ui->CurrencyEdit1;
    CurrencyEdit2 = ui->CurrencyEdit2;
    Label3 = ui->Label3;
    BtnOk = ui->BtnOk;
    BtnCancelar = ui->BtnCancelar;

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    // editingFinished fires on Enter or when focus leaves the edit, so the preview follows each
    // value as it is left.
    vcl::connect(CurrencyEdit1, &QLineEdit::editingFinished, this,
            &TFInformacoesAdicionaisGondolaProduto::CurrencyEdit1Exit);
    vcl::connect(CurrencyEdit2, &QLineEdit::editingFinished, this,
            &TFInformacoesAdicionaisGondolaProduto::CurrencyEdit2Exit);
    vcl::connect(BtnOk, &QPushButton::clicked, this, &TFInformacoesAdicionaisGondolaProduto::BtnOkClick);
    vcl::connect(BtnCancelar, &QPushButton::clicked, this, &TFInformacoesAdicionaisGondolaProduto::BtnCancelarClick);
}

TFInformacoesAdicionaisGondolaProduto::~TFInformacoesAdicionaisGondolaProduto()
{
    delete ui;
}

QString TFInformacoesAdicionaisGondolaProduto::TextoRodape(rtl::Currency peso, const QString& unidade,
                                                           rtl::Currency preco)
{
    // The preview puts the unit directly after the weight, then " R$ " and the price with two
    // decimals.
    return QStringLiteral("Ex.: Nesta embalagem ") + rtl::currToStr(peso) + unidade + QStringLiteral(" R$ ") +
           rtl::formatFixed(preco, 2);
}

QString TFInformacoesAdicionaisGondolaProduto::TextoRodapeImpresso(rtl::Currency peso, const QString& unidade,
                                                                   rtl::Currency preco)
{
    // This matches the preview except for a space between the weight and the unit; this form is
    // the one stored for printing.
    return QStringLiteral("Ex.: Nesta embalagem ") + rtl::currToStr(peso) + u' ' + unidade + QStringLiteral(" R$ ") +
           rtl::formatFixed(preco, 2);
}

QString TFInformacoesAdicionaisGondolaProduto::textoAtual() const
{
    return TextoRodape(CurrencyEdit1->value(), unidademedida, CurrencyEdit2->value());
}

void TFInformacoesAdicionaisGondolaProduto::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFInformacoesAdicionaisGondolaProduto::FormShow()
{
    // Closing any other way than "OK" (Esc) counts as a cancel: a footer of an earlier job is never reused.
    cancelado = true;
    // Both values restart at zero and the preview is rebuilt from them, so the label never shows
    // an earlier job's footer.
    rodapegondolamod4.clear();
    CurrencyEdit1->setValue(rtl::Currency());
    CurrencyEdit2->setValue(rtl::Currency());
    Label3->setText(textoAtual());
    CurrencyEdit1->setFocus();
}

void TFInformacoesAdicionaisGondolaProduto::CurrencyEdit1Exit()
{
    Label3->setText(textoAtual());
}

void TFInformacoesAdicionaisGondolaProduto::CurrencyEdit2Exit()
{
    Label3->setText(textoAtual());
}

void TFInformacoesAdicionaisGondolaProduto::BtnOkClick()
{
    // The printed form is stored, not the Label3 text, so the result differs from the preview by
    // the space before the unit.
    rodapegondolamod4 = TextoRodapeImpresso(CurrencyEdit1->value(), unidademedida, CurrencyEdit2->value());
    cancelado = false;
    accept();
}

void TFInformacoesAdicionaisGondolaProduto::BtnCancelarClick()
{
    // Emptied so a caller reading after a cancel finds no footer.
    rodapegondolamod4.clear();
    cancelado = true;
    reject();
}

TFInformacoesAdicionaisGondolaProduto& CaixaInformacoesAdicionaisGondolaProduto(QWidget* parent)
{
    // Hands out the dialog kept in the shared pointer FInformacoesAdicionaisGondolaProduto.
    return vcl::ensureForm(FInformacoesAdicionaisGondolaProduto, parent);
}
