/*
 * Picks two products for the two-across labels, using a layout from the Designer form. Each slot
 * pairs a code edit and a product lookup with a price edit beside it, filled from the list's preco
 * column. OK reopens the main window's QProduto1 and QProduto2 on the chosen products. Cancel
 * empties the slots, the prices and the product list before closing.
 */
#include "dialogs/TFProdutosParaEtiqueta2x1.h"

#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosParaEtiqueta2x1.h"

#include <QLineEdit>

TFProdutosParaEtiqueta2x1* FProdutosParaEtiqueta2x1 = nullptr;

TFProdutosParaEtiqueta2x1::TFProdutosParaEtiqueta2x1(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select codproduto, descricao, preco from produto"), parent),
      ui(new Ui::TFProdutosParaEtiqueta2x1)
{
    ui->setupUi(this);
    // The ui pointers are copied into the public fields before adicionarSlot and the handlers use
    // them.
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    CurrencyEdit1 = ui->CurrencyEdit1;
    CurrencyEdit2 = ui->CurrencyEdit2;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    adicionarSlot(Edit1, DBLookupComboBox1);
    adicionarSlot(Edit2, DBLookupComboBox2);
    ligarOk(Btn_QtdEtOk, [this] { Btn_QtdEtOkClick(); });
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFProdutosParaEtiqueta2x1::Btn_QtdCancelClick);
    usarEnterComoTab();
}

TFProdutosParaEtiqueta2x1::~TFProdutosParaEtiqueta2x1()
{
    delete ui;
}

vcl::CurrencyEdit* TFProdutosParaEtiqueta2x1::precoDo(const SlotProduto& slot) const
{
    // Any slot number other than 1 maps to CurrencyEdit2.
    return slot.numero() == 1 ? CurrencyEdit1 : CurrencyEdit2;
}

void TFProdutosParaEtiqueta2x1::AjustarExtras()
{
    const QString modelo = Modelo();
    // These two models print no price, so both price edits are disabled; any other model enables
    // them again.
    const bool semPreco = modelo == QLatin1String("21cm Largura x 29,7cm Altura = 65 Etiquetas") ||
                          modelo == QLatin1String("8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2");
    CurrencyEdit1->setEnabled(!semPreco);
    CurrencyEdit2->setEnabled(!semPreco);
}

void TFProdutosParaEtiqueta2x1::mostrarProduto(SlotProduto& slot)
{
    slot.mostrarCodigo();
    // An empty slot clears its price instead of reading a field.
    if (!slot.preenchido()) {
        precoDo(slot)->clearValue();
        return;
    }
    const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
    // A null preco shows rtl::Currency() instead of a converted number.
    precoDo(slot)->setValue(preco.isNull() ? rtl::Currency() : rtl::Currency::fromDouble(preco.toDouble()));
}

void TFProdutosParaEtiqueta2x1::SaidaCodigo(SlotProduto& slot)
{
    if (slot.codigo()->text().isEmpty())
        return;
    BuscarCodigoDoProduto(slot, slot.codigo()->text());
    // The price is read from the slot's current row right after the code search.
    const QVariant preco = slot.campoAtual(QStringLiteral("preco"));
    precoDo(slot)->setValue(preco.isNull() ? rtl::Currency() : rtl::Currency::fromDouble(preco.toDouble()));
}

void TFProdutosParaEtiqueta2x1::SaidaLookup(SlotProduto& slot)
{
    mostrarProduto(slot);
}

void TFProdutosParaEtiqueta2x1::Btn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    // Each slot's query is opened on its own product before Confirmar.
    AbrirConsulta(j.QProduto1, slotProduto(1).codproduto());
    AbrirConsulta(j.QProduto2, slotProduto(2).codproduto());
    Confirmar();
}

void TFProdutosParaEtiqueta2x1::Btn_QtdCancelClick()
{
    // The slots and prices are emptied before FecharCancelado, so the next showing after a cancel
    // starts empty.
    slotProduto(1).limpar();
    slotProduto(2).limpar();
    CurrencyEdit1->clearValue();
    CurrencyEdit2->clearValue();
    QListaProdutos->close();
    FecharCancelado();
}

void TFProdutosParaEtiqueta2x1::Cancelar()
{
    Btn_QtdCancelClick();
}

TFProdutosParaEtiqueta2x1& SeletorProdutos2x1(QWidget* parent)
{
    return vcl::ensureForm(FProdutosParaEtiqueta2x1, parent);
}
