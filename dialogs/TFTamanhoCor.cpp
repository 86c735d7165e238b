/*
 * Asks for a size and a colour before a label prints. OK hands both back trimmed and refuses an
 * empty size, while Cancel and every fresh show leave `cancelado` true. Enter moves between the
 * edits as Tab does.
 */
#include "dialogs/TFTamanhoCor.h"

#include "controls/TEnterTabC.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "ui_TFTamanhoCor.h"

#include <QLineEdit>
#include <QPushButton>

TFTamanhoCor* FTamanhoCor = nullptr;

TFTamanhoCor::TFTamanhoCor(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFTamanhoCor)
{
    ui->setupUi(this);
    EdtTamanho = ui->EdtTamanho;
    EdtCor = ui->EdtCor;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;
    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);
    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFTamanhoCor::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFTamanhoCor::Btn_QtdCancelClick);
    vcl::keepAcceptedEntries(*this, {EdtTamanho, EdtCor});
}

TFTamanhoCor::~TFTamanhoCor()
{
    delete ui;
}

void TFTamanhoCor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reset on each show, so an earlier OK never stands for this showing when the dialog closes
    // some other way.
    cancelado = true;
    EdtTamanho->setFocus();
    EdtTamanho->selectAll();
}

void TFTamanhoCor::Btn_QtdEtOkClick()
{
    // The size is what the label is printed for; a label with an empty "Tamanho" is a wasted label.
    const QString t = EdtTamanho->text().trimmed();
    if (t.isEmpty()) {
        vcl::showMessage(QStringLiteral("Informe o tamanho!"));
        EdtTamanho->setFocus();
        return;
    }
    tamanho = t;
    // The colour may be left empty; only the size is required.
    cor = EdtCor->text().trimmed();
    cancelado = false;
    accept();
}

void TFTamanhoCor::Btn_QtdCancelClick()
{
    cancelado = true;
    reject();
}

TFTamanhoCor& CaixaTamanhoCor(QWidget* parent)
{
    return vcl::ensureForm(FTamanhoCor, parent);
}
