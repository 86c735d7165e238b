/*
 * Builds a picker of three clothing products, each with a size list of its own, on top of
 * TFSeletorProdutos, and on OK loads the main window's product and size queries from the choices.
 * Each slot owns a ListaVariantes in m_tamanhos over its own size query. seguirProduto reopens
 * that list on the slot's current product; it runs when the code or the lookup is left, from
 * AjustarExtras, and at OK when the list still stands on another product. OK fills the three slots
 * of the TFImprimeEtiqueta window in slot order and only then calls Confirmar, while Cancel goes
 * through FecharCancelado.
 */
#include "dialogs/TFProdutos3x1Grade.h"

#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The single instance of the run, created by SeletorProdutosGrade3x1 on first use and handed back
// on each later call.
TFProdutos3x1Grade* FProdutos3x1Grade = nullptr;

namespace {

// Sizes of one product, bound through :CODPRODUTO, sorted by the shop's manual size order and then
// by colour. A size in two colours gives two rows, each with its own codgrade. The inner join on
// TAMANHOS leaves out grade rows whose size has no row there.
const char* const sqlTamanhosProdutos3x1Grade = "SELECT \n"
                                                "g.codproduto,\n"
                                                "G.codgrade,\n"
                                                "G.nomegrade,\n"
                                                "G.cor,\n"
                                                "G.codigobarra \n"
                                                "FROM produto p\n"
                                                "inner join grade g\n"
                                                "   on p.codproduto = g.codproduto\n"
                                                "INNER JOIN TAMANHOS T \n"
                                                "   ON T.codtamanho = G.codtamanho \n"
                                                "WHERE g.CODPRODUTO = :CODPRODUTO\n"
                                                "ORDER BY T.sequenciamanual, G.cor";

} // namespace

// The base class receives the product list shared by every slot: code and description, sorted by
// description.
TFProdutos3x1Grade::TFProdutos3x1Grade(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select codproduto, descricao from produto\norder by descricao"), parent)
{
    setObjectName(QStringLiteral("FProdutos3x1Grade"));
    setWindowTitle(QStringLiteral("Produtos Para Etiqutas Com Grade"));
    auto* raiz = new QVBoxLayout(this);
    // These arrays gather the loop's lookups and queries so they can be copied into the named
    // members after the loop.
    TDBLookupComboBoxC* tamanhos[3] = {};
    db::Query* listas[3] = {};
    // Slot k (1 to 3) uses index i = k - 1 in the arrays and in m_tamanhos.
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        const GrupoSlot g = criarGrupoSlot(70, 260, {QStringLiteral("Tamanho")});
        // Each slot has its own query, so the three size lists can stand on three different
        // products at the same time.
        listas[i] = new db::Query(nullptr, this);
        listas[i]->setObjectName(QStringLiteral("QGradeProduto%1").arg(k));
        listas[i]->setSql(QString::fromLatin1(sqlTamanhosProdutos3x1Grade));
        tamanhos[i] = ListaVariantes::criarLookup(g.grupo, k + 3, QStringLiteral("codgrade"),
                                                  QStringLiteral("nomegrade"), listas[i], g.titulosExtras[0]);
        g.grade->addWidget(tamanhos[i], 1, 2);
        raiz->addWidget(g.grupo);
        // m_tamanhos is filled in slot order, so m_tamanhos[i] belongs to slot i + 1;
        // seguirProduto and tamanho(int) depend on this order.
        m_tamanhos.emplace_back(listas[i], tamanhos[i], QStringLiteral("CODPRODUTO"));
    }
    // The named members only point at widgets and queries created by the slots and by the loop;
    // they expose them under the form's member names.
    edt1 = slotProduto(1).codigo();
    edt2 = slotProduto(2).codigo();
    edt3 = slotProduto(3).codigo();
    DBLookupComboBox1 = slotProduto(1).lookup();
    DBLookupComboBox2 = slotProduto(2).lookup();
    DBLookupComboBox3 = slotProduto(3).lookup();
    DBLookupComboBox4 = tamanhos[0];
    DBLookupComboBox5 = tamanhos[1];
    DBLookupComboBox6 = tamanhos[2];
    QGradeProduto1 = listas[0];
    QGradeProduto2 = listas[1];
    QGradeProduto3 = listas[2];

    QWidget* painel = criarPainelOkCancelar(btnBtn_QtdEtOk, btnBtn_QtdCancel);
    raiz->addWidget(painel);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutos3x1Grade::btnBtn_QtdCancelClick);
}

void TFProdutos3x1Grade::AjustarExtras()
{
    // The products were just read again: a kept product gets its own sizes back, with the kept size when
    // the product still has it.
    for (int k = 1; k <= 3; ++k)
        seguirProduto(slotProduto(k));
}

// The index is the slot number minus one, so slot 2 uses m_tamanhos[1]. The list is opened on the
// main window's connection with the slot's product.
void TFProdutos3x1Grade::seguirProduto(SlotProduto& slot)
{
    // An empty slot (product 0) closes its sizes.
    m_tamanhos[size_t(slot.numero() - 1)].abrir(&janela().ZConnection1, slot.codproduto());
}

void TFProdutos3x1Grade::SaidaCodigo(SlotProduto& slot)
{
    // An emptied code leaves the product (and its sizes) as chosen: leaving the lookup writes it back.
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        return;
    // The typed code is looked up first, and only then are the sizes reopened, so they follow the
    // product that the code found.
    BuscarCodigoDoProduto(slot, texto);
    seguirProduto(slot);
}

void TFProdutos3x1Grade::SaidaLookup(SlotProduto& slot)
{
    // Leaving the lookup shows the chosen product's code in the code edit; the sizes then follow
    // that product.
    slot.mostrarCodigo();
    seguirProduto(slot);
}

// The three arrays line up by slot index, so slot k writes QProduto k, QGradeProduto k and tamanho
// k of the main window.
void TFProdutos3x1Grade::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    db::Query* produtos[] = {j.QProduto1, j.QProduto2, j.QProduto3};
    db::Query* tamanhosJanela[] = {j.QGradeProduto1, j.QGradeProduto2, j.QGradeProduto3};
    QString* textos[] = {&j.tamanho1, &j.tamanho2, &j.tamanho3};
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        SlotProduto& slot = slotProduto(k);
        // A product picked without leaving its lookup still gets its own sizes.
        if (slot.codproduto() != m_tamanhos[i].produto())
            seguirProduto(slot);
        const ListaVariantes& tamanho = m_tamanhos[i];
        // A slot without a product or a size prints none: never the product or size of an earlier job.
        AbrirConsulta(produtos[i], slot.codproduto());
        // Both a product in the slot and a chosen size row are needed; a leftover choice in an
        // empty slot counts as no size.
        const bool comTamanho = slot.preenchido() && tamanho.escolhido();
        *textos[i] = comTamanho ? tamanho.campoEscolhido(QStringLiteral("nomegrade")).toString() : QString();
        db::Query* q = tamanhosJanela[i];
        // The query is closed before its parameter changes and reopened after it; without a size
        // the parameter is 0.
        q->close();
        q->paramByName(QStringLiteral("codgrade")).setValue(comTamanho ? tamanho.escolha() : QVariant(0));
        q->open();
    }
    // Runs only after all three slots have been written.
    Confirmar();
}

void TFProdutos3x1Grade::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

TFProdutos3x1Grade& SeletorProdutosGrade3x1(QWidget* parent)
{
    // Creates the form on first use and hands back the same instance afterwards.
    return vcl::ensureForm(FProdutos3x1Grade, parent);
}
