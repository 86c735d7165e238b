#include "dialogs/TFQtdEtiqueta.h"

#include "controls/TEnterTabC.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoImpressao.h"
#include "ui_TFQtdEtiqueta.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>

TFQtdEtiqueta* FQtdEtiqueta = nullptr;

TFQtdEtiqueta::TFQtdEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFQtdEtiqueta)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    Edt_QtdEtiqueta = ui->Edt_QtdEtiqueta;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);
    vcl::DigitsOnlyFilter::install(Edt_QtdEtiqueta);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFQtdEtiqueta::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFQtdEtiqueta::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
    // A cancelled count is not offered to the next job: the last printed one is.
    vcl::keepAcceptedEntries(*this, {Edt_QtdEtiqueta});
}

TFQtdEtiqueta::~TFQtdEtiqueta()
{
    delete ui;
}

void TFQtdEtiqueta::showEvent(QShowEvent* event)
{
    // Centred on the desktop, with the cursor in the count.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    Edt_QtdEtiqueta->setFocus();
    Edt_QtdEtiqueta->selectAll();
}

int& TFQtdEtiqueta::contador()
{
    if (etiquetaporcliente && contadorCliente)
        return *contadorCliente;
    return ContextoImpressao.QuantidadeImpressao;
}

void TFQtdEtiqueta::Btn_QtdEtOkClick()
{
    int quantidade = 0;
    if (!LerQuantidadeCopias(Edt_QtdEtiqueta, quantidade))
        return;
    contador() = quantidade;
    accept();
}

void TFQtdEtiqueta::Btn_QtdCancelClick()
{
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    contador() = 0;
    reject();
}

bool LerQuantidadeCopias(QLineEdit* edit, int& quantidade)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe o número de etiquetas que deseja imprimir."));
        edit->setFocus();
        return false;
    }
    // Only digits get into the edit; a number no label printer takes in one go is refused here, so a
    // slip of the finger never sends thousands of labels (or a count that does not fit) to the printer.
    bool ok = false;
    const qlonglong numero = texto.toLongLong(&ok);
    if (!ok || numero > LimiteCopiasImpressao) {
        vcl::showMessage(QStringLiteral("A quantidade máxima é de %1 etiquetas por vez.")
                             .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(LimiteCopiasImpressao)));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // Zero prints nothing: said at once, and 1 offered in its place (Enter prints one), rather than a job that
    // silently does nothing and a "0" offered again to the next one.
    if (numero < 1) {
        vcl::showMessage(QStringLiteral("Informe uma quantidade de 1 a %1.")
                             .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(LimiteCopiasImpressao)));
        edit->setText(QStringLiteral("1"));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    quantidade = int(numero);
    return true;
}

TFQtdEtiqueta& CaixaQuantidadeEtiquetas(QWidget* parent)
{
    return vcl::ensureForm(FQtdEtiqueta, parent);
}
