/*
 * Lets the user pick a printer and a label kind before the list prints, then writes the choice
 * into the list window's fields. Each time the dialog is shown, the printer box is refilled with
 * nothing selected. The names come from the source set through DefinirListaImpressoras, or else
 * from report::PrinterOutput. OK checks that the text names a listed printer before accepting, and
 * Cancel empties the stored printer before rejecting. Both write-backs are skipped when
 * FListaSelecionaProdutoEtiqueta is null.
 */
#include "jobs/TFSelecionaImpressoraImpressao.h"

#include "controls/TEnterTabC.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "platform/report/PrinterOutput.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "ui_TFSelecionaImpressoraImpressao.h"

#include <QButtonGroup>
#include <QLabel>

TFSelecionaImpressoraImpressao* FSelecionaImpressoraImpressao = nullptr;

namespace {

std::function<QStringList()>& listaImpressorasSelecao()
{
    // A function-local static, so the source set by DefinirListaImpressoras is shared by every
    // instance of the dialog and lasts until it is replaced. While it is empty, FormShow asks
    // report::PrinterOutput instead.
    static std::function<QStringList()> lista;
    return lista;
}

} // namespace

void TFSelecionaImpressoraImpressao::DefinirListaImpressoras(std::function<QStringList()> lista)
{
    listaImpressorasSelecao() = std::move(lista);
}

TFSelecionaImpressoraImpressao::TFSelecionaImpressoraImpressao(QWidget* parent)
    // Only the buttons end it: no system menu, no close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(new Ui::TFSelecionaImpressoraImpressao)
{
    ui->setupUi(this);
    CBImpressora = ui->CBImpressora;
    LbAvisoImpressora = new QLabel(ui->GroupBox1);
    LbAvisoImpressora->setObjectName(QStringLiteral("LbAvisoImpressora"));
    LbAvisoImpressora->setWordWrap(true);
    LbAvisoImpressora->setStyleSheet(QStringLiteral("color: rgb(180, 0, 0); font-weight: bold;"));
    LbAvisoImpressora->setVisible(false);
    ui->layoutImpressora->addWidget(LbAvisoImpressora);
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;
    // Ids 0 and 1 are what Btn_QtdEtOkClick reads through checkedId(). With neither button checked
    // it returns -1, which counts as Principal.
    RGOpcaoEtiqueta = new QButtonGroup(this);
    RGOpcaoEtiqueta->addButton(ui->RGOpcaoEtiquetaItem0, 0);
    RGOpcaoEtiqueta->addButton(ui->RGOpcaoEtiquetaItem1, 1);
    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setEnterAsTab(true);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFSelecionaImpressoraImpressao::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFSelecionaImpressoraImpressao::Btn_QtdCancelClick);
}

TFSelecionaImpressoraImpressao::~TFSelecionaImpressoraImpressao()
{
    delete ui;
}

void TFSelecionaImpressoraImpressao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFSelecionaImpressoraImpressao::FormShow()
{
    CBImpressora->clear();
    QString semLista;
    // semLista is filled only by printerNames. When a list source is set it stays empty, so the
    // warning stays hidden.
    CBImpressora->addItems(listaImpressorasSelecao() ? listaImpressorasSelecao()()
                                                     : report::PrinterOutput::printerNames(&semLista));
    // Why the list is empty, under it: the print server did not answer, not that no printer is installed.
    LbAvisoImpressora->setText(semLista);
    LbAvisoImpressora->setVisible(!semLista.isEmpty());
    // No printer is preselected, so the user must pick one; an empty text is refused by
    // Btn_QtdEtOkClick.
    CBImpressora->setCurrentIndex(-1);
    CBImpressora->setFocus();
}

void TFSelecionaImpressoraImpressao::Btn_QtdEtOkClick()
{
    // A name typed into the box counts only when it is one of the printers listed.
    const int indice = CBImpressora->findText(CBImpressora->currentText(), Qt::MatchExactly);
    if (CBImpressora->currentText().isEmpty() || indice < 0) {
        vcl::showMessage(QStringLiteral("Impressora Inválida!"));
        return;
    }
    if (FListaSelecionaProdutoEtiqueta) {
        FListaSelecionaProdutoEtiqueta->impressoraetiqueta = CBImpressora->itemText(indice);
        // Any id other than 1 gives Principal, including -1 when nothing is checked.
        FListaSelecionaProdutoEtiqueta->tipoetiqueta =
            RGOpcaoEtiqueta->checkedId() == 1 ? QStringLiteral("Oferta") : QStringLiteral("Principal");
    }
    accept();
}

void TFSelecionaImpressoraImpressao::Btn_QtdCancelClick()
{
    if (FListaSelecionaProdutoEtiqueta)
        FListaSelecionaProdutoEtiqueta->impressoraetiqueta.clear();
    reject();
}
