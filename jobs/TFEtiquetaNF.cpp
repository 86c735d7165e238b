/*
 * Runs the window's invoice search and keeps its two grids in step. Leaving the number field or
 * the supplier field opens the invoice list. Each reset or row change of that list reopens the
 * lines query for the current invoice, using both its number and its supplier code. Entering
 * either field clears the other, closes both queries and turns printing off; printing comes back
 * on only when a lines query opens. The radio group re-sorts the fetched invoices in memory, and
 * LayoutNF hands the lines dataset to any of the window's layouts that declares it.
 */
#include "jobs/TFEtiquetaNF.h"

#include "controls/TDBGridC.h"
#include "controls/TEnterTabC.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/QueryDataSource.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TFEtiquetaNF* FEtiquetaNF = nullptr;

namespace {

// An exact number can return several rows, one per supplier that issued an invoice with that
// number.
const QString sqlNotasPorNumeroNF = QStringLiteral(
    "select f.razaossocialnome,c.numeronf,c.codfornecedor from compra c inner join fornecedor f on "
    "c.codfornecedor = f.codfornecedor where c.numeronf = :PNumeroNF order by c.numeronf");
// ilike matches case-insensitively anywhere in the name, because padraoFornecedorNF wraps the
// typed text in %; rows are sorted by invoice number until the radio group says otherwise.
const QString sqlNotasPorFornecedorNF = QStringLiteral(
    "select f.razaossocialnome,c.numeronf,c.codfornecedor from compra c inner join fornecedor f on "
    "c.codfornecedor = f.codfornecedor where f.razaossocialnome ilike :PRazaoSocialNome order by numeronf");

// The lines of one invoice (number and supplier), in the order of their purchases, each with one barcode of
// its product (its first) for the layouts and for the barcode length that picks a layout.
const QString sqlLinhasNF = QStringLiteral(
    "select \n"
    "p.Descricao,\n"
    "pc.codcompra,\n"
    "pc.codproduto,\n"
    "pc.quantidade,\n"
    "pc.valorunitario,\n"
    "p.preco,\n"
    "pc.valortotal,\n"
    "(select nomefantasia from emitente limit 1) as nomefantasia,\n"
    "f.razaossocialnome,\n"
    "c.numeronf,\n"
    "p.unidademedida,\n"
    "p.codalternativoa,\n"
    "(select cb.codigobarra from codigobarra cb where cb.codproduto = p.codproduto\n"
    "  order by cb.codcodigobarra limit 1) as codigobarra\n"
    "from produtocompra pc\n"
    "inner join compra c on c.codcompra = pc.codcompra\n"
    "inner join produto p on p.codproduto = pc.codproduto\n"
    "inner join fornecedor f on c.codfornecedor = f.codfornecedor where c.numeronf = :PNumeroNF and "
    "c.codfornecedor = :PCodFornecedor order by pc.codcompra asc, pc.codprodutocompra asc");

// A typed % or _ (and the escape character itself) matches itself, not any text.
QString padraoFornecedorNF(const QString& texto)
{
    QString t = texto;
    // Backslashes are doubled first, so the escapes added on the next two lines are not doubled
    // again: "50%_A" becomes "%50\%\_A%".
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

void mostrarCampoNF(db::Query* q, const char* campo, const QString& titulo)
{
    db::Field f = q->fieldByName(QLatin1String(campo));
    f.setVisible(true);
    f.setDisplayLabel(titulo);
}

} // namespace

// Returns the 1-based position of the exact text in the list, so a model's number is fixed by its
// place in the list: "3cm Largura x 2cm Altura = 3 Etiquetas MOD 12" gives 4. The match is by
// exact text, including the double space in the "10cm" entry, so a settings row that differs by a
// single character gets 0.
int ModeloEtiquetaNF(const QString& modelo)
{
    static const QStringList modelos = {
        QStringLiteral("6cm Largura x 3cm Altura = 1 Etiqueta MOD1"),
        QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas Com Logo"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 12"),
        QStringLiteral("10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 6"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 16"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 22"),
        QStringLiteral("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4"),
        QStringLiteral("11cm Largura x 3cm Altura = 3 Etq."),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 29"),
        QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"),
        QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 5"),
        QStringLiteral("9,9cm Largura x 1,1cm Altura = 1 Etiqueta"),
        QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"),
        QStringLiteral("8cm Largura x 6cm Altura = 1 Etiqueta com Preço"),
        QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 14"),
    };
    // indexOf gives -1 for an unknown text, and adding 1 turns that into 0, meaning no model.
    return static_cast<int>(modelos.indexOf(modelo)) + 1;
}

// With no connection given, the constructor falls back to the context's ZConnection1, or to null
// when there is no context; both queries are built on that connection.
TFEtiquetaNF::TFEtiquetaNF(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_conexao(conexao ? conexao : (Contexto ? &Contexto->ZConnection1 : nullptr))
{
    setObjectName(QStringLiteral("FEtiquetaNF"));
    setWindowTitle(QStringLiteral("Etiqueta N.F."));
    resize(760, 560);

    QryEtiquetaNFFornecedor = new db::Query(m_conexao, this);
    QryEtiquetaNFFornecedor->setObjectName(QStringLiteral("QryEtiquetaNFFornecedor"));
    QryEtiquetaNFFornecedor->setCachedUpdates(true);
    QryEtiquetaNFFornecedor->setDefaultValues(true);
    QryEtiquetaNFProdutos = new db::Query(m_conexao, this);
    QryEtiquetaNFProdutos->setObjectName(QStringLiteral("QryEtiquetaNFProdutos"));
    QryEtiquetaNFProdutos->setSql(sqlLinhasNF);
    // The name must stay "frxDBDataset1", because LayoutNF binds this source only to layouts whose
    // definition lists a dataset of that name.
    m_linhas = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDataset1"), QryEtiquetaNFProdutos);

    Label1 = new QLabel(QStringLiteral("Número NF"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("Fornecedor"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QLineEdit* e : {Edit1, Edit2})
        e->setFocusPolicy(Qt::ClickFocus); // not tab stops: Enter (as Tab) leaves them for the grids

    auto* caixaOrdem = new QGroupBox(QStringLiteral(" Ordenação "), this);
    caixaOrdem->setObjectName(QStringLiteral("GroupRadioGroup1"));
    auto* gradeOrdem = new QGridLayout(caixaOrdem);
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    const QStringList itens = {QStringLiteral("NF"), QStringLiteral("Fornecedor")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixaOrdem);
        r->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1->addButton(r, i);
        gradeOrdem->addWidget(r, 0, i); // three columns, two items
    }
    // The empty third column takes the spare width, so the two radio buttons stay side by side on
    // the left.
    gradeOrdem->setColumnStretch(2, 1);
    // Sorting starts by number (id 0), the order the searches' SQL already returns.
    RadioGroup1->button(0)->setChecked(true);

    QFont titulo = font();
    titulo.setBold(true);
    Label3 = new QLabel(QStringLiteral("Fornecedores"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("Produtos da nota"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : {Label3, Label4}) {
        l->setFont(titulo);
        l->setAlignment(Qt::AlignCenter);
    }
    DBGrid1 = new TDBGridC(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(QryEtiquetaNFFornecedor);
    DBGrid1->setReadOnly(true);
    DBGrid2 = new TDBGridC(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(QryEtiquetaNFProdutos);
    DBGrid2->setReadOnly(true);

    BtnImprimir = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    // Printing stays off until DSQryEtiquetaNFDataChange has loaded an invoice's lines.
    BtnImprimir->setEnabled(false);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BtnImprimir, BitBtn2})
        b->setAutoDefault(false);

    auto* pesquisa = new QGridLayout;
    pesquisa->addWidget(Label1, 0, 0);
    pesquisa->addWidget(Label2, 0, 1);
    pesquisa->addWidget(Edit1, 1, 0);
    pesquisa->addWidget(Edit2, 1, 1);
    // The sort box spans both rows of the third column, beside the labels and the fields.
    pesquisa->addWidget(caixaOrdem, 0, 2, 2, 1);
    pesquisa->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BitBtn2);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(pesquisa);
    principal->addWidget(Label3);
    // The stretch factors 2 and 3 give the invoice grid two fifths of the spare height and the
    // lines grid three fifths.
    principal->addWidget(DBGrid1, 2);
    principal->addWidget(Label4);
    principal->addWidget(DBGrid2, 3);
    principal->addLayout(botoes);

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    // The Enter handlers reset the search and the Exit handlers run it, so a search starts when
    // the user leaves a field rather than on each keystroke.
    vcl::ExitFilter* saida1 = vcl::ExitFilter::install(Edit1);
    vcl::connect(saida1, &vcl::ExitFilter::entered, this, &TFEtiquetaNF::Edit1Enter);
    vcl::connect(saida1, &vcl::ExitFilter::exited, this, &TFEtiquetaNF::Edit1Exit);
    vcl::ExitFilter* saida2 = vcl::ExitFilter::install(Edit2);
    vcl::connect(saida2, &vcl::ExitFilter::entered, this, &TFEtiquetaNF::Edit2Enter);
    vcl::connect(saida2, &vcl::ExitFilter::exited, this, &TFEtiquetaNF::Edit2Exit);
    vcl::connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFEtiquetaNF::RadioGroup1Click);
    // The data source's data change: the list opened, sorted or moved to another invoice. The program's own
    // signals: what the handler throws goes back to whoever opened or moved the list.
    connect(QryEtiquetaNFFornecedor, &db::Query::reset, this, &TFEtiquetaNF::DSQryEtiquetaNFDataChange);
    connect(QryEtiquetaNFFornecedor, &db::Query::currentRowChanged, this, &TFEtiquetaNF::DSQryEtiquetaNFDataChange);
    vcl::connect(BtnImprimir, &QPushButton::clicked, this, &TFEtiquetaNF::BtnImprimirClick);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFEtiquetaNF::BitBtn2Click);
}

TFEtiquetaNF::~TFEtiquetaNF() = default;

report::Layout& TFEtiquetaNF::LayoutNF(const QString& nome)
{
    report::Layout& l = report::layout(QStringLiteral("TFEtiquetaNF"), nome);
    // A layout that declares no such dataset is returned unchanged; calling this again only sets
    // the same pointer once more.
    if (l.definition().datasets.contains(QStringLiteral("frxDBDataset1")))
        l.setDataSource(QStringLiteral("frxDBDataset1"), m_linhas.get());
    return l;
}

void TFEtiquetaNF::showEvent(QShowEvent* event)
{
    // Centering happens before the base show, and the focus moves to the number field after it.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFEtiquetaNF::FormShow()
{
    Edit1->setFocus();
}

void TFEtiquetaNF::fecharConsultas()
{
    // The lines are closed together with the list, because they belong to an invoice of the list
    // being closed.
    QryEtiquetaNFFornecedor->close();
    QryEtiquetaNFProdutos->close();
}

void TFEtiquetaNF::Edit1Enter()
{
    BtnImprimir->setEnabled(false);
    // Clearing the other field makes its Exit handler return at once, so only one search is ever
    // active.
    Edit2->clear();
    fecharConsultas();
}

void TFEtiquetaNF::Edit2Enter()
{
    BtnImprimir->setEnabled(false);
    Edit1->clear();
    fecharConsultas();
}

void TFEtiquetaNF::Edit1Exit()
{
    // An empty number leaves both queries as the Enter handler left them, closed, with printing
    // off.
    if (Edit1->text().isEmpty())
        return;
    fecharConsultas();
    BtnImprimir->setEnabled(false);
    // The number is bound as an integer: a text that is not a whole number finds no invoice.
    int numero = 0;
    // A text like "12a" fails to convert, so the list stays closed and nothing else happens.
    if (!rtl::tryStrToInt(Edit1->text().trimmed(), numero))
        return;
    QryEtiquetaNFFornecedor->setSql(sqlNotasPorNumeroNF);
    QryEtiquetaNFFornecedor->paramByName(QStringLiteral("PNumeroNF")).setValue(numero);
    QryEtiquetaNFFornecedor->open();
    configurarGradeNotas();
}

void TFEtiquetaNF::Edit2Exit()
{
    if (Edit2->text().isEmpty())
        return;
    fecharConsultas();
    BtnImprimir->setEnabled(false);
    QryEtiquetaNFFornecedor->setSql(sqlNotasPorFornecedorNF);
    // Typing "silva" binds "%silva%", which lists every invoice of every supplier whose name
    // contains it.
    QryEtiquetaNFFornecedor->paramByName(QStringLiteral("PRazaoSocialNome")).setValue(padraoFornecedorNF(Edit2->text()));
    QryEtiquetaNFFornecedor->open();
    configurarGradeNotas();
}

void TFEtiquetaNF::configurarGradeNotas()
{
    db::Query* q = QryEtiquetaNFFornecedor;
    // Nothing is set up when the query did not open.
    if (!q->isActive())
        return;
    q->fieldByName(QStringLiteral("codfornecedor")).setVisible(false);
    mostrarCampoNF(q, "numeronf", QStringLiteral("Nota Fiscal"));
    mostrarCampoNF(q, "razaossocialnome", QStringLiteral("Razão Social"));
    // The code is hidden but still fetched, because DSQryEtiquetaNFDataChange reads it to tell
    // suppliers apart; the number is moved to the first column.
    q->fieldByName(QStringLiteral("numeronf")).setPosition(0);
    DBGrid1->AjustarColunasAoConteudo(); // supplier names are not cut while the window has room
    // The order chosen before the search holds for the new list.
    if (RadioGroup1->checkedId() == 1)
        RadioGroup1Click();
}

// Every field is hidden and then six are shown with titles. The visible columns keep the select's
// order: description, product, quantity, unit value, price, total.
void TFEtiquetaNF::configurarGradeLinhas()
{
    db::Query* q = QryEtiquetaNFProdutos;
    // The loop hands out const fields, so each change goes through fieldByName by name.
    for (const db::Field& f : q->fields())
        q->fieldByName(f.name()).setVisible(false);
    mostrarCampoNF(q, "descricao", QStringLiteral("Descrição"));
    mostrarCampoNF(q, "codproduto", QStringLiteral("Código Produto"));
    mostrarCampoNF(q, "quantidade", QStringLiteral("Quantidade"));
    mostrarCampoNF(q, "valorunitario", QStringLiteral("Valor Unitário"));
    mostrarCampoNF(q, "preco", QStringLiteral("Preço"));
    mostrarCampoNF(q, "valortotal", QStringLiteral("Valor Total"));
    for (const char* dinheiro : {"valorunitario", "preco", "valortotal"})
        q->fieldByName(QLatin1String(dinheiro)).setDisplayFormat(QStringLiteral("R$ #,##0.00"));
    DBGrid2->AjustarColunasAoConteudo();
}

// idClicked passes the button id, but the slot reads checkedId itself, which lets the other
// handlers call it with no argument.
void TFEtiquetaNF::RadioGroup1Click()
{
    // Sorted on the rows already fetched, without a new query.
    QryEtiquetaNFFornecedor->setIndexFieldNames(RadioGroup1->checkedId() == 1 ? QStringLiteral("razaossocialnome")
                                                                              : QStringLiteral("numeronf"));
}

void TFEtiquetaNF::DSQryEtiquetaNFDataChange()
{
    db::Query* notas = QryEtiquetaNFFornecedor;
    // This runs on every reset of the list, including a close or an open with no rows; in those
    // cases there is no current invoice to load.
    if (!notas->isActive() || notas->isEmpty() || notas->recNo() < 1)
        return;
    // By the invoice's own number and supplier code, so two suppliers of the same name stay apart.
    const QVariant numero = notas->fieldByName(QStringLiteral("numeronf")).value();
    const QVariant fornecedor = notas->fieldByName(QStringLiteral("codfornecedor")).value();
    // The query is closed first, so the new parameter values take effect when it opens again.
    QryEtiquetaNFProdutos->close();
    QryEtiquetaNFProdutos->paramByName(QStringLiteral("PNumeroNF")).setValue(numero);
    QryEtiquetaNFProdutos->paramByName(QStringLiteral("PCodFornecedor")).setValue(fornecedor);
    QryEtiquetaNFProdutos->open();
    configurarGradeLinhas();
    // Printing is enabled even for an invoice with no lines; BtnImprimirClick checks for an empty
    // lines query itself.
    BtnImprimir->setEnabled(true);
}

void TFEtiquetaNF::BitBtn2Click()
{
    // setChecked does not emit idClicked, so the sort is applied by the explicit call that
    // follows. This restores the number order before the dialog is closed and shown again later.
    RadioGroup1->button(0)->setChecked(true);
    RadioGroup1Click();
    fecharConsultas();
    close();
}
