/*
 * Builds the adhesive A4 product pickers at run time as a grid of numbered boxes, one per slot.
 * Each box holds a code edit, a product lookup and, when button names are given, a search button.
 * The TFSeletorProdutos base keeps the slots: leaving a code edit looks the product up by code,
 * and leaving the lookup or finishing a search rewrites the code edit. OK reopens each slot's
 * label query in the main window on its product and then confirms. The done() override empties the
 * slots and closes the product list before the dialog closes.
 */
#include "dialogs/TFProdutosEtiquetaAdesivaA4.h"

#include "dialogs/LookupProduto.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// SeletorProdutosAdesivaA4 gets the form through this pointer by way of vcl::ensureForm.
TFProdutosEtiquetaAdesivaA4* FProdutosEtiquetaAdesivaA4 = nullptr;

// porColuna must be positive, since it divides the grid position. A non-empty botoes must hold at
// least quantos names, because slot k takes botoes.at(k - 1).
TFSeletorAdesivoA4::TFSeletorAdesivoA4(const QString& caption, const QString& sqlLista, int quantos, int porColuna,
                                       const QStringList& botoes, const QString& tela, QWidget* parent)
    : TFSeletorProdutos(sqlLista, parent), m_tela(tela)
{
    setWindowTitle(caption);
    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    raiz->addLayout(grade);
    for (int k = 1; k <= quantos; ++k) {
        auto* grupo = new QGroupBox(QStringLiteral(" Produto %1 ").arg(k), this);
        auto* g = new QGridLayout(grupo);
        g->addWidget(new QLabel(QStringLiteral("Codígo"), grupo), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Descrição"), grupo), 0, 1);
        auto* edt = new QLineEdit(grupo);
        edt->setObjectName(QStringLiteral("edt%1").arg(k));
        edt->setFixedWidth(90);
        auto* combo = new LookupProduto(grupo);
        combo->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(k));
        combo->setMinimumWidth(220);
        g->addWidget(edt, 1, 0);
        g->addWidget(combo, 1, 1);
        if (!botoes.isEmpty()) {
            auto* b = new vcl::PictureButton(grupo);
            b->setObjectName(botoes.at(k - 1));
            b->setText(QStringLiteral("..."));
            // Reached with the mouse only: Tab and Enter pass it by.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            g->addWidget(b, 1, 2);
            // k is captured by value, so each button searches its own slot.
            vcl::connect(b, &QPushButton::clicked, this, [this, k] { pesquisar(k); });
        }
        // Slots fill a column top to bottom before starting the next. With porColuna 5, slot 7
        // goes to row 1, column 1 (both zero-based) and slot 13 to row 2, column 2.
        grade->addWidget(grupo, (k - 1) % porColuna, (k - 1) / porColuna);
        adicionarSlot(edt, combo);
    }
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    btnBtn_QtdEtOk = new vcl::PictureButton(this);
    btnBtn_QtdEtOk->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    btnBtn_QtdEtOk->setText(QStringLiteral("OK"));
    btnBtn_QtdCancel = new vcl::PictureButton(this);
    btnBtn_QtdCancel->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    btnBtn_QtdCancel->setText(QStringLiteral("Cancelar"));
    for (QPushButton* b : {static_cast<QPushButton*>(btnBtn_QtdEtOk), static_cast<QPushButton*>(btnBtn_QtdCancel)}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);
    // Tab order: slot by slot, code then lookup, then OK and Cancel.
    QWidget* anterior = nullptr;
    for (int k = 1; k <= quantos; ++k)
        for (QWidget* w : {static_cast<QWidget*>(codigo(k)), static_cast<QWidget*>(lookup(k))}) {
            if (anterior)
                setTabOrder(anterior, w);
            anterior = w;
        }
    setTabOrder(anterior, btnBtn_QtdEtOk);
    setTabOrder(btnBtn_QtdEtOk, btnBtn_QtdCancel);
    usarEnterComoTab();
    // An empty tela leaves the form unregistered with the product search, as
    // TFProdutosEtiquetaAdesivaA4 does.
    if (!tela.isEmpty())
        registrarNaPesquisa(tela);
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFSeletorAdesivoA4::btnBtn_QtdCancelClick);
}

QLineEdit* TFSeletorAdesivoA4::codigo(int slot) const
{
    return slotProduto(slot).codigo();
}

LookupProduto* TFSeletorAdesivoA4::lookup(int slot) const
{
    return slotProduto(slot).lookup();
}

void TFSeletorAdesivoA4::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text();
    // An empty code edit leaves the slot as it is.
    if (texto.isEmpty())
        return;
    BuscarCodigoDoProduto(slot, texto);
}

void TFSeletorAdesivoA4::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
}

void TFSeletorAdesivoA4::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    for (int k = 1; k <= quantidadeSlots(); ++k) {
        // Slot k has its own label query in the main window, reached through ConsultaEtiquetaA4.
        // It is closed before its parameters change and then reopened.
        db::Query* q = ConsultaEtiquetaA4(j, k);
        q->close();
        q->paramByName(QStringLiteral("codproduto")).setValue(slotProduto(k).codproduto());
        // Whole numbers: the statement divides by the count and takes the per cent off.
        q->paramByName(QStringLiteral("parcelas")).setValue(1);
        q->paramByName(QStringLiteral("porcentagem")).setValue(1);
        q->open();
    }
    // Confirmar runs only after every slot's query has been reopened.
    Confirmar();
}

void TFSeletorAdesivoA4::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

void TFSeletorAdesivoA4::Cancelar()
{
    btnBtn_QtdCancelClick();
}

void TFSeletorAdesivoA4::done(int r)
{
    // Every way out empties the slots, so the next showing starts empty.
    limparTudo();
    TFSeletorProdutos::done(r);
}

void TFSeletorAdesivoA4::limparTudo()
{
    for (int k = 1; k <= quantidadeSlots(); ++k)
        slotProduto(k).limpar();
    QListaProdutos->close();
}

void TFSeletorAdesivoA4::pesquisar(int slot)
{
    // A local object's destructor runs on any way out of this method, including an exception from
    // PesquisarProduto.
    struct Depois {
        TFSeletorAdesivoA4* self;
        int slot;
        ~Depois()
        {
            // Also after a failed search: the code edit shows the slot's product and the focus moves on.
            SlotProduto& s = self->slotProduto(slot);
            self->SaidaLookup(s);
            // With 16 slots, slot 5 hands the focus to slot 6's code edit, and slot 16 hands it to
            // OK.
            if (slot < self->quantidadeSlots())
                self->codigo(slot + 1)->setFocus();
            else
                self->btnBtn_QtdEtOk->setFocus();
        }
    } depois{this, slot};
    // The search key is "produto" followed by the slot number, so slot 3 uses produto3, under the
    // screen name kept from construction.
    PesquisarProduto(m_tela, QStringLiteral("produto%1").arg(slot), this);
}

// Thirteen slots at five per column make three columns holding 5, 5 and 3. There are no button
// names and no screen name, so there are no search buttons and no registration, and the list has
// no ordering.
TFProdutosEtiquetaAdesivaA4::TFProdutosEtiquetaAdesivaA4(QWidget* parent)
    : TFSeletorAdesivoA4(QStringLiteral("Produtos Para Etiqueta Adesiva A4"),
                         QStringLiteral("select codproduto, descricao, preco from produto"), 13, 5, {}, {}, parent)
{
    setObjectName(QStringLiteral("FProdutosEtiquetaAdesivaA4"));
}

TFProdutosEtiquetaAdesivaA4& SeletorProdutosAdesivaA4(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiquetaAdesivaA4, parent);
}
