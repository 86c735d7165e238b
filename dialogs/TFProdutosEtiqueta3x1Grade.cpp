/*
 * Builds a picker of three clothing products, each with a grade list and a colour list, and on OK
 * loads the main window's product and variant queries from the choices. Per slot, m_grades and
 * m_cores hold ListaVariantes over that slot's own queries. seguirProduto opens both on the slot's
 * product and enables the grade list only when the product's tipo is "Grade". On OK,
 * tamanhoDaGrade turns the chosen grade into a size code through QTam. QProdutoGrade k is then
 * opened on the product, the size and the colour, the "Tam.: " text is written, and Confirmar runs
 * after all three slots.
 */
#include "dialogs/TFProdutosEtiqueta3x1Grade.h"

#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The single instance of the run, created by SeletorProdutos3x1Grade on first use.
TFProdutosEtiqueta3x1Grade* FProdutosEtiqueta3x1Grade = nullptr;

namespace {

// Every grade row of one product in codgrade order. No colour is selected here, so the list holds
// one entry per row, and a size in two colours appears twice.
const char* const sqlGradesEtiqueta3x1Grade = "select codproduto, nomegrade, codgrade\n"
                                              "from grade \n"
                                              "where codproduto = :codproduto\n"
                                              "order by codproduto,codgrade";
// Colours of one product sorted by name. DISTINCT applies to the whole row (the parentheses only
// group codproduto), so each cor/codcor pair appears once however many sizes share it.
const char* const sqlCoresEtiqueta3x1Grade = "select DISTINCT(codproduto), cor,codcor\n"
                                             "from grade \n"
                                             "where codproduto = :codproduto\n"
                                             "order by cor";

} // namespace

// The product list includes tipo, which seguirProduto reads to tell grid products from the rest.
TFProdutosEtiqueta3x1Grade::TFProdutosEtiqueta3x1Grade(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select \ncodproduto,\ndescricao,\ntipo\nfrom produto\norder by descricao"), parent)
{
    setObjectName(QStringLiteral("FProdutosEtiqueta3x1Grade"));
    setWindowTitle(QStringLiteral("Produtos para Etiqueta Com Grade"));
    // Reads the size code of one grade row. Its connection is set in tamanhoDaGrade, not here.
    QTam = new db::Query(nullptr, this);
    QTam->setObjectName(QStringLiteral("QTam"));
    QTam->setSql(QStringLiteral("select codtamanho from grade where codgrade=:codgrade"));

    auto* raiz = new QVBoxLayout(this);
    TDBLookupComboBoxC* grades[3] = {};
    TDBLookupComboBoxC* cores[3] = {};
    db::Query* listasGrade[3] = {};
    db::Query* listasCor[3] = {};
    // Slot k gets a group with Grade and Cor columns and two queries that belong to that slot
    // alone.
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        const GrupoSlot g = criarGrupoSlot(70, 260, {QStringLiteral("Grade"), QStringLiteral("Cor")});
        listasGrade[i] = new db::Query(nullptr, this);
        listasGrade[i]->setObjectName(QStringLiteral("QListaGrade%1").arg(k));
        listasGrade[i]->setSql(QString::fromLatin1(sqlGradesEtiqueta3x1Grade));
        listasCor[i] = new db::Query(nullptr, this);
        listasCor[i]->setObjectName(QStringLiteral("QListaCor%1").arg(k));
        listasCor[i]->setSql(QString::fromLatin1(sqlCoresEtiqueta3x1Grade));

        grades[i] = ListaVariantes::criarLookup(g.grupo, k + 3, QStringLiteral("codgrade"),
                                                QStringLiteral("nomegrade"), listasGrade[i], g.titulosExtras[0]);
        cores[i] = ListaVariantes::criarLookup(g.grupo, k + 6, QStringLiteral("codcor"), QStringLiteral("cor"),
                                               listasCor[i], g.titulosExtras[1]);
        g.grade->addWidget(grades[i], 1, 2);
        g.grade->addWidget(cores[i], 1, 3);
        raiz->addWidget(g.grupo);
        // Both vectors are filled in slot order, so index slot - 1 reaches a slot's lists; both
        // bind the product through codproduto.
        m_grades.emplace_back(listasGrade[i], grades[i], QStringLiteral("codproduto"));
        m_cores.emplace_back(listasCor[i], cores[i], QStringLiteral("codproduto"));
    }
    edt1 = slotProduto(1).codigo();
    edt2 = slotProduto(2).codigo();
    edt3 = slotProduto(3).codigo();
    DBLookupComboBox1 = slotProduto(1).lookup();
    DBLookupComboBox2 = slotProduto(2).lookup();
    DBLookupComboBox3 = slotProduto(3).lookup();
    DBLookupComboBox4 = grades[0];
    DBLookupComboBox5 = grades[1];
    DBLookupComboBox6 = grades[2];
    DBLookupComboBox7 = cores[0];
    DBLookupComboBox8 = cores[1];
    DBLookupComboBox9 = cores[2];
    QListaGrade1 = listasGrade[0];
    QListaGrade2 = listasGrade[1];
    QListaGrade3 = listasGrade[2];
    QListaCor1 = listasCor[0];
    QListaCor2 = listasCor[1];
    QListaCor3 = listasCor[2];

    QWidget* painel = criarPainelOkCancelar(btnBtn_QtdEtOk, btnBtn_QtdCancel);
    raiz->addWidget(painel);
    usarEnterComoTab();
    ligarOk(btnBtn_QtdEtOk, [this] { btnBtn_QtdEtOkClick(); });
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosEtiqueta3x1Grade::btnBtn_QtdCancelClick);
}

void TFProdutosEtiqueta3x1Grade::AjustarExtras()
{
    // The lists were just read again: every kept product gets its own grades and colours back, with the
    // kept choices that are still variants of it.
    for (int k = 1; k <= 3; ++k)
        seguirProduto(slotProduto(k), false);
}

void TFProdutosEtiqueta3x1Grade::seguirProduto(SlotProduto& slot, bool focar)
{
    ListaVariantes& grade = m_grades[size_t(slot.numero() - 1)];
    ListaVariantes& cor = m_cores[size_t(slot.numero() - 1)];
    // An emptied slot disables the grade lookup and closes both lists, so no variant of the former
    // product stays on offer.
    if (!slot.preenchido()) {
        grade.lookup()->setEnabled(false);
        grade.fechar();
        cor.fechar();
        return;
    }
    const int produto = slot.codproduto();
    // Only a tipo that reads exactly "Grade" offers grades. Any other product gets a disabled
    // grade list opened on product 0, while its colours still open on the real product.
    const bool comGrade = slot.campoAtual(QStringLiteral("tipo")).toString() == QLatin1String("Grade");
    grade.lookup()->setEnabled(comGrade);
    grade.abrir(&janela().ZConnection1, comGrade ? produto : 0);
    // A colour of another product is never offered: the colours are those of the product's own variants.
    cor.abrir(&janela().ZConnection1, produto);
    // Leaving the product for the next field of its slot, the focus ends on the colour lookup; the grade list
    // stands on its first grade.
    if (comGrade && focar && (QApplication::focusWidget() == cor.lookup() || QApplication::focusWidget() == grade.lookup()))
        cor.lookup()->setFocus(Qt::TabFocusReason);
}

// An emptied code clears the slot's key. Nothing here reopens the variants; SaidaLookup,
// AjustarExtras and OK do that.
void TFProdutosEtiqueta3x1Grade::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        BuscarCodigoDoProduto(slot, texto);
}

void TFProdutosEtiqueta3x1Grade::SaidaLookup(SlotProduto& slot)
{
    slot.mostrarCodigo();
    // focar is true only here, where the user leaves the product; this is the one case that moves
    // the focus.
    seguirProduto(slot, true);
}

// Returns the codtamanho of a grade row, or 0 when no row comes back. A null codgrade is sent as 0
// rather than as a null parameter; for example, a null grade becomes parameter 0 and, if no row
// comes back, the result is 0.
int TFProdutosEtiqueta3x1Grade::tamanhoDaGrade(const QVariant& codgrade)
{
    // The query is closed before its connection or parameter changes. The connection is replaced
    // only when it differs from the main window's.
    QTam->close();
    if (QTam->connection() != &janela().ZConnection1)
        QTam->setConnection(&janela().ZConnection1);
    QTam->paramByName(QStringLiteral("codgrade")).setValue(codgrade.isNull() ? QVariant(0) : codgrade);
    QTam->open();
    return QTam->isEmpty() ? 0 : int(QTam->fieldByName(QStringLiteral("codtamanho")).asInteger());
}

void TFProdutosEtiqueta3x1Grade::btnBtn_QtdEtOkClick()
{
    TFImprimeEtiqueta& j = janela();
    db::Query* produtos[] = {j.QProduto1, j.QProduto2, j.QProduto3};
    db::Query* variantes[] = {j.QProdutoGrade1, j.QProdutoGrade2, j.QProdutoGrade3};
    QString* tamanhos[] = {&j.tamanho1, &j.tamanho2, &j.tamanho3};
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        SlotProduto& slot = slotProduto(k);
        // A product picked without leaving its lookup still gets its own variants.
        if (slot.codproduto() != m_cores[i].produto())
            seguirProduto(slot, false);
        const ListaVariantes& grade = m_grades[i];
        const ListaVariantes& cor = m_cores[i];
        // An empty slot prints blank: its queries have no row, never the product of an earlier job.
        *tamanhos[i] = slot.preenchido() && grade.escolhido()
                           ? QStringLiteral("Tam.: ") + grade.campoEscolhido(QStringLiteral("nomegrade")).toString()
                           : QString();
        AbrirConsulta(produtos[i], slot.codproduto());
        // An empty slot skips QTam and uses size 0. A filled slot passes whatever escolha() holds,
        // and tamanhoDaGrade maps a null value to 0.
        const int codtamanho = slot.preenchido() ? tamanhoDaGrade(grade.escolha()) : 0;
        db::Query* q = variantes[i];
        q->close();
        q->paramByName(QStringLiteral("codproduto")).setValue(slot.codproduto());
        q->paramByName(QStringLiteral("codtamanho")).setValue(codtamanho);
        // The colour is taken whenever one is chosen, whatever the grade; otherwise 0 is used.
        q->paramByName(QStringLiteral("codcor")).setValue(cor.escolhido() ? cor.escolha() : QVariant(0));
        q->open();
    }
    // Runs only after all three slots have been written.
    Confirmar();
}

void TFProdutosEtiqueta3x1Grade::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

TFProdutosEtiqueta3x1Grade& SeletorProdutos3x1Grade(QWidget* parent)
{
    // Creates the form on first use and hands back the same instance afterwards.
    return vcl::ensureForm(FProdutosEtiqueta3x1Grade, parent);
}
