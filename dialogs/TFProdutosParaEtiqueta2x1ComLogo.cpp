/*
 * Picks two products for two-across tags with a logo, using a layout from the Designer form, with
 * a size edit per tag. The configured model decides the code edit's key. The logo model uses the
 * product's alternative code, searched in the list's codalternativoa column. Every other model
 * uses the product code. OK opens the main window's QProduto1 and QProduto2 and writes each tag's
 * size and reference into it. Cancel empties the slots and sizes.
 */
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"

#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosParaEtiqueta2x1ComLogo.h"

#include <QLineEdit>

TFProdutosParaEtiqueta2x1ComLogo* FProdutosParaEtiqueta2x1ComLogo = nullptr;

namespace {

// codalternativoa is listed so the logo model can search by it and read it back from the current
// row.
const char* const sqlListaParaEtiqueta2x1ComLogo = "select \n"
                             "codproduto, \n"
                             "descricao, \n"
                             "preco,\n"
                             "codalternativoa\n"
                             "from produto\n"
                             "order by descricao";

} // namespace

TFProdutosParaEtiqueta2x1ComLogo::TFProdutosParaEtiqueta2x1ComLogo(QWidget* parent)
    : TFSeletorProdutos(QString::fromLatin1(sqlListaParaEtiqueta2x1ComLogo), parent), ui(new Ui::TFProdutosParaEtiqueta2x1ComLogo)
{
    ui->setupUi(this);
    edt1 = ui->edt1;
    edt2 = ui->edt2;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    edttamanho1 = ui->edttamanho1;
    edttamanho2 = ui->edttamanho2;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;

    adicionarSlot(edt1, DBLookupComboBox1);
    adicionarSlot(edt2, DBLookupComboBox2);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosParaEtiqueta2x1ComLogo::btnBtn_QtdCancelClick);
}

TFProdutosParaEtiqueta2x1ComLogo::~TFProdutosParaEtiqueta2x1ComLogo()
{
    delete ui;
}

bool TFProdutosParaEtiqueta2x1ComLogo::ModeloLogo()
{
    return ModeloConfigurado() == QLatin1String("8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo");
}

QString TFProdutosParaEtiqueta2x1ComLogo::ReferenciaDaDescricao(const QString& descricao)
{
    QString referencia;
    // Only the ASCII digits 0 to 9 are kept, so a description with none gives an empty reference.
    for (QChar c : descricao)
        if (c >= u'0' && c <= u'9')
            referencia += c;
    return referencia;
}

void TFProdutosParaEtiqueta2x1ComLogo::AjustarExtras()
{
    // Only this model disables the size edits; every other model enables both again.
    const bool semTamanho = ModeloConfigurado() == QLatin1String("8cm Largura x 5,5cm Altura = Logo Topo MOD 2");
    edttamanho1->setEnabled(!semTamanho);
    edttamanho2->setEnabled(!semTamanho);
}

void TFProdutosParaEtiqueta2x1ComLogo::SaidaCodigo(SlotProduto& slot)
{
    if (slot.codigo()->text().isEmpty())
        return;
    // The logo tags' edit holds the alternative code (their reference); the others' the product's code.
    if (ModeloLogo())
        slot.buscarChave(QStringLiteral("codalternativoa"), slot.codigo()->text());
    else
        BuscarCodigoDoProduto(slot, slot.codigo()->text());
}

void TFProdutosParaEtiqueta2x1ComLogo::SaidaLookup(SlotProduto& slot)
{
    // A typed code that found no product stays, for OK to name it.
    if (!slot.preenchido()) {
        if (slot.codigoNaoEncontrado().isEmpty())
            slot.codigo()->clear();
    } else if (ModeloLogo())
        slot.codigo()->setText(slot.campoAtual(QStringLiteral("codalternativoa")).toString());
    else
        slot.codigo()->setText(QString::number(slot.codproduto()));
}

void TFProdutosParaEtiqueta2x1ComLogo::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    // The four arrays are indexed by tag: 0 for slot 1, 1 for slot 2.
    db::Query* consultas[] = {j.QProduto1, j.QProduto2};
    QString* tamanhos[] = {&j.tamanho1, &j.tamanho2};
    QString* refs[] = {&j.ref1, &j.ref2};
    QLineEdit* edits[] = {edttamanho1, edttamanho2};
    const bool logo = ModeloLogo();
    for (int i = 0; i < 2; ++i) {
        SlotProduto& slot = slotProduto(i + 1);
        // An empty slot prints a blank tag: no product, no size, no reference of an earlier job.
        AbrirConsulta(consultas[i], slot.codproduto());
        *tamanhos[i] = slot.preenchido() ? edits[i]->text() : QString();
        if (!slot.preenchido())
            *refs[i] = QString();
        else if (logo)
            *refs[i] = slot.campoAtual(QStringLiteral("codalternativoa")).toString();
        else
            *refs[i] = ReferenciaDaDescricao(TextoDaConsulta(consultas[i], QStringLiteral("descricao")));
    }
    Confirmar();
}

void TFProdutosParaEtiqueta2x1ComLogo::btnBtn_QtdCancelClick()
{
    // The size edits are cleared along with the slots before FecharCancelado closes the form.
    slotProduto(1).limpar();
    slotProduto(2).limpar();
    edttamanho1->clear();
    edttamanho2->clear();
    QListaProdutos->close();
    FecharCancelado();
}

void TFProdutosParaEtiqueta2x1ComLogo::Cancelar()
{
    btnBtn_QtdCancelClick();
}

TFProdutosParaEtiqueta2x1ComLogo& SeletorProdutos2x1ComLogo(QWidget* parent)
{
    return vcl::ensureForm(FProdutosParaEtiqueta2x1ComLogo, parent);
}
