#include "dialogs/TFProdutosEtiqueta3x1Grade.h"

#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFProdutosEtiqueta3x1Grade* FProdutosEtiqueta3x1Grade = nullptr;

namespace {

const char* const sqlGradesEtiqueta3x1Grade = "select codproduto, nomegrade, codgrade\n"
                                              "from grade \n"
                                              "where codproduto = :codproduto\n"
                                              "order by codproduto,codgrade";
const char* const sqlCoresEtiqueta3x1Grade = "select DISTINCT(codproduto), cor,codcor\n"
                                             "from grade \n"
                                             "where codproduto = :codproduto\n"
                                             "order by cor";

TDBLookupComboBoxC* lookupVarianteGrade(QWidget* pai, int numero, const char* chave, const char* exibido,
                                        db::Query* lista, QLabel* titulo)
{
    auto* lookup = new TDBLookupComboBoxC(pai);
    lookup->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(numero));
    lookup->setMinimumWidth(110);
    lookup->setKeyField(QLatin1String(chave));
    lookup->setListField(QLatin1String(exibido));
    lookup->setListSource(lista);
    lookup->set_02Titulo(titulo);
    return lookup;
}

} // namespace

TFProdutosEtiqueta3x1Grade::TFProdutosEtiqueta3x1Grade(QWidget* parent)
    : TFSeletorProdutos(QStringLiteral("select \ncodproduto,\ndescricao,\ntipo\nfrom produto\norder by descricao"), parent)
{
    setObjectName(QStringLiteral("FProdutosEtiqueta3x1Grade"));
    setWindowTitle(QStringLiteral("Produtos para Etiqueta Com Grade"));
    QTam = new db::Query(nullptr, this);
    QTam->setObjectName(QStringLiteral("QTam"));
    QTam->setSql(QStringLiteral("select codtamanho from grade where codgrade=:codgrade"));

    auto* raiz = new QVBoxLayout(this);
    QLineEdit* codigos[3] = {};
    LookupProduto* produtos[3] = {};
    TDBLookupComboBoxC* grades[3] = {};
    TDBLookupComboBoxC* cores[3] = {};
    db::Query* listasGrade[3] = {};
    db::Query* listasCor[3] = {};
    for (int k = 1; k <= 3; ++k) {
        const size_t i = size_t(k - 1);
        auto* grupo = new QGroupBox(QStringLiteral(" Produto %1 ").arg(k), this);
        auto* g = new QGridLayout(grupo);
        auto* rotuloDescricao = new QLabel(QStringLiteral("Descrição"), grupo);
        auto* rotuloGrade = new QLabel(QStringLiteral("Grade"), grupo);
        auto* rotuloCor = new QLabel(QStringLiteral("Cor"), grupo);
        g->addWidget(new QLabel(QStringLiteral("Codígo"), grupo), 0, 0);
        g->addWidget(rotuloDescricao, 0, 1);
        g->addWidget(rotuloGrade, 0, 2);
        g->addWidget(rotuloCor, 0, 3);

        listasGrade[i] = new db::Query(nullptr, this);
        listasGrade[i]->setObjectName(QStringLiteral("QListaGrade%1").arg(k));
        listasGrade[i]->setSql(QString::fromLatin1(sqlGradesEtiqueta3x1Grade));
        listasCor[i] = new db::Query(nullptr, this);
        listasCor[i]->setObjectName(QStringLiteral("QListaCor%1").arg(k));
        listasCor[i]->setSql(QString::fromLatin1(sqlCoresEtiqueta3x1Grade));

        codigos[i] = new QLineEdit(grupo);
        codigos[i]->setObjectName(QStringLiteral("edt%1").arg(k));
        codigos[i]->setFixedWidth(70);
        produtos[i] = new LookupProduto(grupo);
        produtos[i]->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(k));
        produtos[i]->setMinimumWidth(260);
        grades[i] = lookupVarianteGrade(grupo, k + 3, "codgrade", "nomegrade", listasGrade[i], rotuloGrade);
        cores[i] = lookupVarianteGrade(grupo, k + 6, "codcor", "cor", listasCor[i], rotuloCor);
        g->addWidget(codigos[i], 1, 0);
        g->addWidget(produtos[i], 1, 1);
        g->addWidget(grades[i], 1, 2);
        g->addWidget(cores[i], 1, 3);
        raiz->addWidget(grupo);

        adicionarSlot(codigos[i], produtos[i]);
        m_grades.emplace_back(listasGrade[i], grades[i], QStringLiteral("codproduto"));
        m_cores.emplace_back(listasCor[i], cores[i], QStringLiteral("codproduto"));
    }
    edt1 = codigos[0];
    edt2 = codigos[1];
    edt3 = codigos[2];
    DBLookupComboBox1 = produtos[0];
    DBLookupComboBox2 = produtos[1];
    DBLookupComboBox3 = produtos[2];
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

    auto* painel = new QWidget(this);
    auto* botoes = new QHBoxLayout(painel);
    btnBtn_QtdEtOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), painel);
    btnBtn_QtdEtOk->setObjectName(QStringLiteral("btnBtn_QtdEtOk"));
    btnBtn_QtdCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), painel);
    btnBtn_QtdCancel->setObjectName(QStringLiteral("btnBtn_QtdCancel"));
    for (QPushButton* b : {btnBtn_QtdEtOk, btnBtn_QtdCancel})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnBtn_QtdEtOk);
    botoes->addWidget(btnBtn_QtdCancel);
    botoes->addStretch();
    raiz->addWidget(painel);
    usarEnterComoTab();
    connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFProdutosEtiqueta3x1Grade::btnBtn_QtdEtOkClick);
    connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFProdutosEtiqueta3x1Grade::btnBtn_QtdCancelClick);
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
    if (!slot.preenchido()) {
        grade.lookup()->setEnabled(false);
        grade.fechar();
        cor.fechar();
        return;
    }
    const int produto = slot.codproduto();
    const bool comGrade = slot.campoAtual(QStringLiteral("tipo")).toString() == QLatin1String("Grade");
    grade.lookup()->setEnabled(comGrade);
    if (comGrade)
        grade.abrir(&janela().ZConnection1, produto);
    else
        grade.fechar();
    // A colour of another product is never offered: the colours are those of the product's own variants.
    cor.abrir(&janela().ZConnection1, produto);
    if (comGrade && focar && (QApplication::focusWidget() == cor.lookup() || QApplication::focusWidget() == grade.lookup()))
        grade.lookup()->setFocus(Qt::TabFocusReason);
}

void TFProdutosEtiqueta3x1Grade::SaidaCodigo(SlotProduto& slot)
{
    const QString texto = slot.codigo()->text().trimmed();
    if (texto.isEmpty())
        slot.definirChave(QVariant());
    else
        slot.buscarChave(QStringLiteral("codproduto"), texto);
}

void TFProdutosEtiqueta3x1Grade::SaidaLookup(SlotProduto& slot)
{
    if (slot.preenchido())
        slot.codigo()->setText(QString::number(slot.codproduto()));
    else
        slot.codigo()->clear();
    seguirProduto(slot, true);
}

int TFProdutosEtiqueta3x1Grade::tamanhoDaGrade(const QVariant& codgrade)
{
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
        const int codtamanho = slot.preenchido() ? tamanhoDaGrade(grade.escolha()) : 0;
        db::Query* q = variantes[i];
        q->close();
        q->paramByName(QStringLiteral("codproduto")).setValue(slot.codproduto());
        q->paramByName(QStringLiteral("codtamanho")).setValue(codtamanho);
        q->paramByName(QStringLiteral("codcor")).setValue(cor.escolhido() ? cor.escolha() : QVariant(0));
        q->open();
    }
    Confirmar();
}

void TFProdutosEtiqueta3x1Grade::btnBtn_QtdCancelClick()
{
    FecharCancelado();
}

void TFProdutosEtiqueta3x1Grade::Cancelar()
{
    btnBtn_QtdCancelClick();
}

TFProdutosEtiqueta3x1Grade& SeletorProdutos3x1Grade(QWidget* parent)
{
    return vcl::ensureForm(FProdutosEtiqueta3x1Grade, parent);
}
