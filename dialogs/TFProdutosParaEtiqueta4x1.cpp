/*
 * Lets the shop pick a product and a size for each of four labels and hands them to the main label
 * window. Each slot's code edit and lookup combo are registered with the base selector, which
 * calls SaidaCodigo and SaidaLookup as the user leaves them. OK opens one query of the main window
 * per slot with that slot's product, writes its size and confirms. Cancel, whether by the button
 * or through the base's Cancelar, empties all four slots and sizes before closing.
 */
#include "dialogs/TFProdutosParaEtiqueta4x1.h"

#include "dialogs/LookupProduto.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosParaEtiqueta4x1.h"

#include <QLineEdit>

TFProdutosParaEtiqueta4x1* FProdutosParaEtiqueta4x1 = nullptr;

TFProdutosParaEtiqueta4x1::TFProdutosParaEtiqueta4x1(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select p.codproduto, cb.codigobarra, p.descricao, p.preco from produto p\n"
                                       "left join codigobarra cb on cb.codproduto = p.codproduto"),
                        parent),
      ui(new Ui::TFProdutosParaEtiqueta4x1)
{
    ui->setupUi(this);
    edt1 = ui->edt1;
    edt2 = ui->edt2;
    edt3 = ui->edt3;
    edt4 = ui->edt4;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    DBLookupComboBox3 = ui->DBLookupComboBox3;
    DBLookupComboBox4 = ui->DBLookupComboBox4;
    edttamanho1 = ui->edttamanho1;
    edttamanho2 = ui->edttamanho2;
    edttamanho3 = ui->edttamanho3;
    edttamanho4 = ui->edttamanho4;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;
    // Indexed in the order the slots are added below, because OK pairs m_tamanhos[i] with slot i +
    // 1.
    m_tamanhos = {edttamanho1, edttamanho2, edttamanho3, edttamanho4};

    adicionarSlot(edt1, DBLookupComboBox1);
    adicionarSlot(edt2, DBLookupComboBox2);
    adicionarSlot(edt3, DBLookupComboBox3);
    adicionarSlot(edt4, DBLookupComboBox4);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosParaEtiqueta4x1::btnBtn_QtdCancelClick);
}

TFProdutosParaEtiqueta4x1::~TFProdutosParaEtiqueta4x1()
{
    delete ui;
}

void TFProdutosParaEtiqueta4x1::AjustarExtras()
{
    // Only this model prints without a size; choosing any other model enables the four size edits
    // again.
    const bool semTamanho = Modelo() == QLatin1String("21cm Largura x 29,7cm Altura = 4 Etiq. MOD 1");
    for (QLineEdit* e : m_tamanhos)
        e->setEnabled(!semTamanho);
}

void TFProdutosParaEtiqueta4x1::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    // An empty code edit starts no search and leaves the slot as it was.
    if (texto.isEmpty())
        return;
    BuscarCodigoDoProduto(slot, texto, Barras::Prefixo);
}

void TFProdutosParaEtiqueta4x1::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
}

void TFProdutosParaEtiqueta4x1::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    db::Query* consultas[] = {j.QProduto1, j.QProduto2, j.QProduto3, j.QProduto4};
    QString* tamanhos[] = {&j.tamanho1, &j.tamanho2, &j.tamanho3, &j.tamanho4};
    // Each of the four queries is opened with its slot's product code, whether the slot is filled
    // or not. Only a filled slot passes its typed size; an empty slot passes an empty string even
    // if a size was typed.
    for (int i = 0; i < 4; ++i) {
        const SlotProduto& slot = slotProduto(i + 1);
        AbrirConsulta(consultas[i], slot.codproduto());
        *tamanhos[i] = slot.preenchido() ? m_tamanhos[size_t(i)]->text() : QString();
    }
    Confirmar();
}

void TFProdutosParaEtiqueta4x1::btnBtn_QtdCancelClick()
{
    for (int k = 1; k <= 4; ++k)
        slotProduto(k).limpar();
    for (QLineEdit* e : m_tamanhos)
        e->clear();
    QListaProdutos->close();
    FecharCancelado();
}

// Sends the base class's cancel to the button's handler, so both paths empty the entries the same
// way.
void TFProdutosParaEtiqueta4x1::Cancelar()
{
    btnBtn_QtdCancelClick();
}

TFProdutosParaEtiqueta4x1& SeletorProdutos4x1(QWidget* parent)
{
    return vcl::ensureForm(FProdutosParaEtiqueta4x1, parent);
}
