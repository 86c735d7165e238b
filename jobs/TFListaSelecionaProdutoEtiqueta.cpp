/*
 * Shows every active product once per barcode, with a typed "Qtde Imprimir" column, and keeps each
 * typed quantity in `produtosselecionadosetiqueta` under an id made fresh at each showing.
 * FormShow makes the id and reopens the list; each row change reaches gravarQuantidadeDaLinha,
 * which inserts or updates that row's pair only when its quantity differs from what `m_gravadas`
 * records as stored. BitBtn2Click, started by the button or by an arrow or Enter key in the
 * quantity column, asks for a printer and label type and reads back the rows whose quantity is
 * above zero. It then loads their full product data into QListaProduto and copies single rows into
 * the three position datasets bound to registry layouts: three labels per job, or one offer label
 * per job. After printing, when no printer is chosen, and on "Cancelar", the stored rows are
 * deleted and the grid's quantities dropped; closing deletes them again.
 */
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"

#include "controls/TDBGridC.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/RegrasListaEtiquetas.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFListaSelecionaProdutoEtiqueta.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <map>

// Used only for the warning written when the selection rows cannot be deleted at close.
Q_LOGGING_CATEGORY(lcListaSelecao, "etiqueta.listaselecao")

TFListaSelecionaProdutoEtiqueta* FListaSelecionaProdutoEtiqueta = nullptr;

namespace {

// Owner key under which every layout of this form is looked up in the registry (report::layout).
const QString donoListaSelecao = QStringLiteral("TFListaSelecionaProdutoEtiqueta");
// Compared exactly with the print context's model to choose the three-per-row print; it also names
// the print run and each job's title.
const QString modeloListaMOD27 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27");
// Compared exactly, double blank included, with the stored `modeloetiquetaoferta` setting; a
// stored text that differs in any character chooses no offer print.
const QString modeloListaOfertaMOD4 = QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4");
// One dataset name per position of a label row: index k is the k-th label of a row of three, and
// the offer print uses only index 0.
const char* const nomesPosicoesLista[3] = {"frxDBDQListaProduto", "frxDBDQListaProduto2", "frxDBDQListaProduto3"};

// Grid columns: field, title, display width in characters (0 = as it comes).
struct ColunaListaSelecao {
    const char* campo;
    const char* titulo;
    // Above 0 the column is resized to largura × the grid font's average character width + 8: with
    // 80 and a 7-pixel average, the description column gets 568 pixels.
    int largura;
};
// The array's order is the grid's column order (FormShow sets each field's position from it), so
// "quantidade" is column 4, the index that DBGridC1CellClick and FormKeyDown test.
const ColunaListaSelecao colunasListaSelecao[] = {
    {"codproduto", "Código", 0},  {"codigobarra", "Cód. Barras", 0}, {"descricao", "Descrição", 80},
    {"estoque", "Estoque", 0},    {"quantidade", "Qtde Imprimir", 0}, {"unidademedida", "Unid.", 5},
    {"preco", "Preço", 0},        {"fatorbaixa", "F. Baixa", 5},     {"principallista", "Principal", 0},
};

// Binds the position datasets to the run's layouts and takes them back afterwards, so a layout of the
// registry never points at a dataset of a window that is gone.
class VinculosListaSelecao {
public:
    VinculosListaSelecao() = default;
    // Unbinds every recorded name, including when a print throws, because the object lives on the
    // stack of the print function.
    ~VinculosListaSelecao()
    {
        for (const auto& [layout, nome] : m_vinculos)
            layout->setDataSource(nome, nullptr);
    }
    VinculosListaSelecao(const VinculosListaSelecao&) = delete;
    VinculosListaSelecao& operator=(const VinculosListaSelecao&) = delete;
    // The same layout may be bound several times, once per position dataset; each binding is
    // recorded and later undone by its own name.
    void vincular(report::Layout& layout, report::DataSource& fonte)
    {
        layout.setDataSource(fonte.name(), &fonte);
        m_vinculos.emplace_back(&layout, fonte.name());
    }

private:
    // Pairs of a layout and a dataset name, in binding order.
    std::vector<std::pair<report::Layout*, QString>> m_vinculos;
};

// The quantity cell is typed in a plain edit (digits and a decimal comma): a spin box would keep the arrow
// keys that move between rows and cap the number. Drawing stays the grid's own.
class DelegadoQuantidadeLista : public QStyledItemDelegate {
public:
    // `grade` is the grid's own delegate, taken before this one replaces it for the quantity
    // column; painting and sizing are passed to it.
    DelegadoQuantidadeLista(QAbstractItemDelegate* grade, QObject* parent)
        : QStyledItemDelegate(parent), m_grade(grade)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_grade->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_grade->sizeHint(option, index);
    }
    // A new edit each time a cell is edited: right-aligned and at most 12 characters, with the
    // comma given to the filter as the extra character it lets through.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("edtQuantidade"));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setMaxLength(12);
        vcl::DigitsOnlyFilter::install(edit, QStringLiteral(","));
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const double valor = index.data(Qt::EditRole).toDouble();
        // A 0 shows as an empty edit, and an empty edit is read back as 0 (setModelData), so
        // leaving an untouched cell stores nothing new.
        static_cast<QLineEdit*>(editor)->setText(valor == 0 ? QString() : rtl::floatToStr(valor));
    }
    // The view hands the typed value over when the editor closes. A write that fails is shown here, since
    // the view called; when the form hands it over itself (entregar) the failure goes back to the form.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        try {
            const QString texto = static_cast<QLineEdit*>(editor)->text().trimmed();
            double valor = 0;
            // Empty text means 0; text that does not parse shows a message and leaves the row as
            // it was.
            if (!texto.isEmpty() && !rtl::tryStrToFloat(texto, valor)) {
                vcl::showMessage(QStringLiteral("Quantidade inválida: \"%1\".").arg(texto));
                return;
            }
            // The value is kept within 0..1e9: "2000000000" is stored as 1000000000.
            model->setData(index, std::clamp(valor, 0.0, 1e9), Qt::EditRole);
        } catch (...) {
            // `m_falha` is set only while entregar runs; then the failure is kept for entregar to
            // throw instead of being shown here.
            if (m_falha)
                *m_falha = std::current_exception();
            else
                vcl::handleException();
        }
    }
    // The value still in `editor` to its row, through the view that knows the row; throws what the write threw.
    void entregar(QWidget* editor)
    {
        // The emit makes the view call setModelData at once, so the local `falha` can only be
        // filled during the emit. The pointer is cleared before rethrowing so a later commit
        // started by the view shows its own failure.
        std::exception_ptr falha;
        m_falha = &falha;
        Q_EMIT commitData(editor);
        m_falha = nullptr;
        if (falha)
            std::rethrow_exception(falha);
    }

private:
    // Not owned: the grid's delegate, used for drawing and size only.
    QAbstractItemDelegate* m_grade;
    // Points at entregar's local exception holder while it runs, null otherwise.
    std::exception_ptr* m_falha = nullptr;
};

// Copies row `linha` of the query into a one-row dataset (no row: an empty position).
void mostrarLinhaPosicao(report::MemoryDataSource& posicao, const db::Query& origem, int linha)
{
    // Cleared first so a position without an item prints empty instead of the previous job's
    // product.
    posicao.clearRows();
    if (linha < 0)
        return;
    QVariantList valores;
    valores.reserve(origem.fieldCount());
    // Copied by column index, so `posicao` must have the query's fields in the query's order;
    // BitBtn2Click builds the three datasets that way.
    for (int c = 0; c < origem.fieldCount(); ++c)
        valores << origem.valueAt(linha, c);
    posicao.addRow(valores);
}

} // namespace

// One row per product and barcode: the left join gives a product with no barcode a single row with
// an empty barcode. The quantity starts at 0 on every row, and `:quatrocasas` picks 4 or 2
// decimals for the stock. With a positive `indicedesconto` the price becomes preco /
// indicedesconto × fatorbaixa: a price of 12.00 with index 12 and factor 1 shows 1.00. Only
// inactive products are left out, unless configuration's `pdvsomentecomercializavel` is true,
// which also keeps only 'Comercializável' ones.
QString TFListaSelecionaProdutoEtiqueta::ComandoListaProdutos()
{
    // The stock is cast wider than the shop's numeric(10,x): a stock of a million would end the statement.
    return QStringLiteral(
        "select\n"
        "p.codproduto,\n"
        "cast(coalesce(cb.codigobarra, '') as varchar(14)) as codigobarra,\n"
        "cast(case when cb.codproduto is not null and coalesce(cb.campo1, '') <> ''\n"
        "     then p.descricao || ' - ' || cb.campo1 else p.descricao end as varchar(103)) as descricao,\n"
        "case when :quatrocasas then cast(p.quantidade as numeric(15,4))\n"
        "     else cast(p.quantidade as numeric(15,2)) end as estoque,\n"
        "cast(0 as numeric(12,2)) as quantidade,\n"
        "p.unidademedida,\n"
        "case when cb.indicedesconto > 0 then cast((p.preco/cb.indicedesconto)*cb.fatorbaixa as numeric(10,2))\n"
        "     else cast(p.preco as numeric(10,2)) end as preco,\n"
        "cb.fatorbaixa,\n"
        "cast('Não' as varchar(3)) as principallista,\n"
        "false as principal,\n"
        "(select nomefantasia from emitente limit 1) as nomefantasiaemitente,\n"
        "(select razaosocial from emitente limit 1) as razaosocialemitente,\n"
        "(select cnpjcpf from emitente limit 1) as cnpjcpfemitente,\n"
        "(select telefone from emitente limit 1) as telefoneemitente\n"
        "from produto p\n"
        "left join codigobarra cb on p.codproduto = cb.codproduto\n"
        "where p.inativo is FALSE\n"
        "and (p.classe = 'Comercializável'\n"
        "     or not coalesce((select pdvsomentecomercializavel from configuracao limit 1), false))");
}

// The price and the appended `campo1` follow the same rules as the list, so a label shows the
// price the grid showed. The left joins to supplier and group keep a product that has neither,
// with those columns null.
QString TFListaSelecionaProdutoEtiqueta::ComandoPosicoes()
{
    // The rows of every product and barcode of this showing's selection at once (the position datasets of
    // the layouts show them one by one); an empty barcode stands for the product's row without barcode. The
    // description goes whole to the labels, which shrink it or end it after a whole word with "…" (cut to a
    // column's width here it lost its end in mid-word, unmarked).
    return QStringLiteral(
        "select\n"
        "p.codproduto,\n"
        "cb.codigobarra,\n"
        "p.descricao,\n"
        "p.preco,\n"
        "p.unidademedida,\n"
        "p.precorevenda,\n"
        "p.quantidade,\n"
        "p.codfornecedor,\n"
        "f.razaossocialnome,\n"
        "f.cnpjcpf,\n"
        "p.codalternativoa,\n"
        "p.aplicacao,\n"
        "p.codgrupo,\n"
        "g.nomegrupo,\n"
        "coalesce(p.validade, 0) as validade,\n"
        "(select nomefantasia from emitente limit 1) as nomefantasiaemitente,\n"
        "(select razaosocial from emitente limit 1) as razaosocialemitente,\n"
        "(select cnpjcpf from emitente limit 1) as cnpjcpfemitente,\n"
        "(select telefone from emitente limit 1) as telefoneemitente,\n"
        "p.composicaoetiqueta,\n"
        "case when cb.codproduto is not null and coalesce(cb.campo1, '') <> ''\n"
        "     then p.descricao || ' - ' || cb.campo1 else p.descricao end as descricaoalternativa,\n"
        "case when cb.indicedesconto > 0 then cast((p.preco/cb.indicedesconto)*cb.fatorbaixa as numeric(10,2))\n"
        "     else cast(p.preco as numeric(10,2)) end as precoalternativo\n"
        "from produto p\n"
        "left join (SELECT codproduto, codigobarra, campo1, indicedesconto, fatorbaixa FROM codigobarra) cb\n"
        "  on cb.codproduto = p.codproduto\n"
        "left join fornecedor f on f.codfornecedor = p.codfornecedor\n"
        "left join grupo g on g.codgrupo = p.codgrupo\n"
        "where (p.codproduto, coalesce(cb.codigobarra, '')) in\n"
        "  (select s.codproduto, coalesce(s.codigobarra, '') from produtosselecionadosetiqueta s\n"
        "   where s.codexecucao = :codexecucao)");
}

// A tool window with a title and a close box only.
TFListaSelecionaProdutoEtiqueta::TFListaSelecionaProdutoEtiqueta(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFListaSelecionaProdutoEtiqueta), m_conexao(conexao)
{
    ui->setupUi(this);
    lbTituloPesquisa = ui->lbTituloPesquisa;
    edtPesquisa = ui->edtPesquisa;
    DBGridC1 = ui->DBGridC1;
    BitBtn2 = ui->BitBtn2;
    Btn_QtdCancel = ui->Btn_QtdCancel;
    // Ids 0, 1 and 2 search by code, barcode and description, in the order of the titles in
    // rgTipoPesquisaClick and of the cases in FiltrarListaProdutos.
    rgTipoPesquisa = new QButtonGroup(this);
    rgTipoPesquisa->addButton(ui->rgTipoPesquisaItem0, 0);
    rgTipoPesquisa->addButton(ui->rgTipoPesquisaItem1, 1);
    rgTipoPesquisa->addButton(ui->rgTipoPesquisaItem2, 2);
    // Ids 0..3 pick the sort orders listed in RadioGroup1Click.
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->addButton(ui->RadioGroup1Item0, 0);
    RadioGroup1->addButton(ui->RadioGroup1Item1, 1);
    RadioGroup1->addButton(ui->RadioGroup1Item2, 2);
    RadioGroup1->addButton(ui->RadioGroup1Item3, 3);
    RGOpcaoEtiqueta = new QButtonGroup(this);
    RGOpcaoEtiqueta->addButton(ui->RGOpcaoEtiquetaItem0, 0);
    RGOpcaoEtiqueta->addButton(ui->RGOpcaoEtiquetaItem1, 1);

    // Each query is made a child of the form, which is how prepararConsultas finds all of them.
    auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(m_conexao, this);
        q->setObjectName(QLatin1String(nome));
        q->setSql(sql);
        return q;
    };
    UniQuery1 = consulta("UniQuery1", ComandoListaProdutos());
    // Typed quantities live in the rows only; nothing is ever written back to the products.
    UniQuery1->setCachedUpdates(true);
    QConfiguracao = consulta("QConfiguracao", QStringLiteral("select \npdvquantidade4casasdecimais \nfrom configuracao"));
    // The list gives a product without barcode an empty barcode, so the same empty text is stored
    // and matched here, not null.
    QAtualizaQuantidade = consulta("QAtualizaQuantidade",
                                   QStringLiteral("update produtosselecionadosetiqueta set quantidade = :quantidade\n"
                                                  " where codexecucao = :codexecucao\n"
                                                  "   and codproduto = :codproduto\n"
                                                  "   and codigobarra = :codigobarra"));
    QInsertProdutosSelecionadosEtiqueta =
        consulta("QInsertProdutosSelecionadosEtiqueta",
                 QStringLiteral("insert into produtosselecionadosetiqueta\n"
                                "(codproduto, quantidade, codigobarra, codexecucao)\n"
                                "values\n"
                                "(:codproduto, :quantidade, :codigobarra, :codexecucao);"));
    // Removes every row of this showing's id at once.
    QDeleteProdutosSelecionadosEtiqueta =
        consulta("QDeleteProdutosSelecionadosEtiqueta",
                 QStringLiteral("delete from produtosselecionadosetiqueta where codexecucao = :codexecucao;"));
    // Any row above zero is enough to print; rows set back to 0 stay stored but are never read for
    // printing.
    QVerificaEtiquetaImprimir = consulta("QVerificaEtiquetaImprimir",
                                         QStringLiteral("SELECT codproduto FROM produtosselecionadosetiqueta\n"
                                                        "where codexecucao = :codexecucao and quantidade > 0"));
    // This order, by product, then quantity, then row id, is the order in which items are packed
    // and printed.
    TProdutosSelecionadosEtiqueta = consulta(
        "TProdutosSelecionadosEtiqueta",
        QStringLiteral("select codprodutosselecionadosetiqueta, codproduto, quantidade, codigobarra\n"
                       "from produtosselecionadosetiqueta\n"
                       "where codexecucao = :codexecucao and quantidade > 0\n"
                       "order by codproduto, quantidade, codprodutosselecionadosetiqueta"));
    QListaProduto = consulta("QListaProduto", ComandoPosicoes());
    // Placeholders without fields; each print replaces them with datasets that have the fields of
    // QListaProduto.
    for (int k = 0; k < 3; ++k) {
        m_posicoes[k] = std::make_unique<report::MemoryDataSource>(QLatin1String(nomesPosicoesLista[k]), QStringList());
        m_posicoes[k]->setOpen(true);
    }

    DBGridC1->set_01OrdenaPorTitulo(true);
    DBGridC1->set_10UsaCampoMarcador(false);
    DBGridC1->set_11ApplyAposMarcador(false);
    DBGridC1->setDataSource(UniQuery1);
    // Wraps the grid's current delegate, so it must be built after the grid has its own delegate
    // and before the quantity column gets this one.
    m_delegadoQuantidade = new DelegadoQuantidadeLista(DBGridC1->itemDelegate(), this);

    vcl::connect(rgTipoPesquisa, &QButtonGroup::idClicked, this, &TFListaSelecionaProdutoEtiqueta::rgTipoPesquisaClick);
    vcl::connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFListaSelecionaProdutoEtiqueta::RadioGroup1Click);
    vcl::connect(edtPesquisa, &QLineEdit::textChanged, this, &TFListaSelecionaProdutoEtiqueta::edtPesquisaChange);
    vcl::connect(DBGridC1, &QAbstractItemView::clicked, this, &TFListaSelecionaProdutoEtiqueta::DBGridC1CellClick);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFListaSelecionaProdutoEtiqueta::BitBtn2Click);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFListaSelecionaProdutoEtiqueta::Btn_QtdCancelClick);
    // The list's own signal: a quantity that cannot be stored stops whoever changed the row.
    connect(UniQuery1, &db::Query::rowChanged, this, &TFListaSelecionaProdutoEtiqueta::gravarQuantidadeDaLinha);
    // Only for focus in and out of the search box; keys are watched application-wide from
    // showEvent.
    edtPesquisa->installEventFilter(this);
}

TFListaSelecionaProdutoEtiqueta::~TFListaSelecionaProdutoEtiqueta()
{
    // Undoes the application-wide filter installed at each showing, in case the form is destroyed
    // without passing through done.
    qApp->removeEventFilter(this);
    delete ui;
}

// The connection given at construction wins; otherwise the label form's connection when that form
// exists, then the application context's; null when none of these exists.
db::Connection* TFListaSelecionaProdutoEtiqueta::conexao() const
{
    if (m_conexao)
        return m_conexao;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

// Only queries on a connection other than the current one are closed and moved; the others keep
// their state.
void TFListaSelecionaProdutoEtiqueta::prepararConsultas()
{
    for (db::Query* q : findChildren<db::Query*>()) {
        if (q->connection() != conexao()) {
            q->close();
            q->setConnection(conexao());
        }
    }
}

void TFListaSelecionaProdutoEtiqueta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window sees every key before the focused control (the grid's editor included).
    qApp->installEventFilter(this);
    // Runs at every showing, so each showing gets its own id and a freshly read list.
    FormShow();
}

// Accept, reject, Esc and the close box all end here, so the stored selection is deleted whichever
// way the window ends.
void TFListaSelecionaProdutoEtiqueta::done(int r)
{
    FormClose();
    QDialog::done(r);
}

bool TFListaSelecionaProdutoEtiqueta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPesquisa) {
        if (event->type() == QEvent::FocusIn)
            edtPesquisaEnter();
        else if (event->type() == QEvent::FocusOut)
            edtPesquisaExit();
    }
    // Each key once, at the widget it is sent to first (the focused one), whatever it propagates to later.
    if (event->type() == QEvent::KeyPress && isVisible() && watched == QApplication::focusWidget()) {
        auto* w = static_cast<QWidget*>(watched);
        try {
            // Keys in other windows, such as the printer choice shown modally over this one, are
            // left alone; true swallows the key.
            if (w->window() == this && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
                return true;
        } catch (...) {
            vcl::handleException(); // a key the user pressed: shown here, the key goes no further
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFListaSelecionaProdutoEtiqueta::FormShow()
{
    prepararConsultas();
    // A fresh id per showing: the selection of an earlier showing (or of another station) is never seen.
    m_execucao = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Cleared with the new id: nothing is stored under it yet, so the first quantity typed for
    // each pair is inserted.
    m_gravadas.clear();
    codproduto = 0;
    auxcodigobarra2.clear();

    // Signals are blocked so clearing the box does not filter the list that is about to be
    // reopened.
    edtPesquisa->blockSignals(true);
    edtPesquisa->clear();
    edtPesquisa->blockSignals(false);
    // Barcode search by default; setChecked does not emit idClicked, so the title is set by a
    // direct call.
    rgTipoPesquisa->button(1)->setChecked(true);
    rgTipoPesquisaClick();

    QConfiguracao->close();
    QConfiguracao->open();
    const bool quatroCasas =
        !QConfiguracao->isEmpty() && QConfiguracao->fieldByName(QStringLiteral("pdvquantidade4casasdecimais")).asBoolean();
    UniQuery1->paramByName(QStringLiteral("quatrocasas")).setBoolean(quatroCasas);
    // Row changes raised while the list reopens are not typed quantities; gravarQuantidadeDaLinha
    // ignores them while this is set.
    m_recarregando = true;
    UniQuery1->close();
    UniQuery1->setFiltered(false);
    UniQuery1->setFilter(QString());
    UniQuery1->setFilterOptions(db::FilterOption::CaseInsensitive);
    UniQuery1->open();
    m_recarregando = false;
    // Every field is hidden and read-only first, so only the nine columns of the table show and
    // only the quantity can be edited; fieldByName gives a handle that can be changed, which the
    // loop's const element does not.
    for (const db::Field& f : UniQuery1->fields()) {
        db::Field campo = UniQuery1->fieldByName(f.name());
        campo.setVisible(false);
        campo.setReadOnly(true);
    }
    db::DatasetModel* modelo = DBGridC1->Modelo();
    int posicao = 0;
    for (const ColunaListaSelecao& c : colunasListaSelecao) {
        db::Field f = UniQuery1->fieldByName(QLatin1String(c.campo));
        f.setPosition(posicao++);
        f.setVisible(true);
        f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
    UniQuery1->fieldByName(QStringLiteral("quantidade")).setReadOnly(false);
    UniQuery1->fieldByName(QStringLiteral("estoque"))
        .setDisplayFormat(quatroCasas ? QStringLiteral("0.0000") : QStringLiteral("0.00"));
    UniQuery1->fieldByName(QStringLiteral("preco")).setDisplayFormat(QStringLiteral("R$ #,##0.00"));
    // A column of the dataset, not of the grid; gravarQuantidadeDaLinha reads the row's value with
    // it.
    m_colunaQuantidade = UniQuery1->fieldByName(QStringLiteral("quantidade")).column();
    if (modelo) {
        // Grid column and dataset column can differ, so the delegate is placed by the model's
        // column.
        DBGridC1->setItemDelegateForColumn(modelo->columnOf(QStringLiteral("quantidade")), m_delegadoQuantidade);
        DBGridC1->AjustarColunasAoConteudo();
        // Wide enough for 14 digits, the barcode's length in the list query.
        DBGridC1->GarantirLarguraColuna(QStringLiteral("codigobarra"), QStringLiteral("00000000000000"));
        const int caractere = DBGridC1->fontMetrics().averageCharWidth();
        for (const ColunaListaSelecao& c : colunasListaSelecao) {
            const int coluna = modelo->columnOf(QLatin1String(c.campo));
            if (c.largura > 0 && coluna >= 0)
                DBGridC1->horizontalHeader()->resizeSection(coluna, c.largura * caractere + 8);
        }
    }
    // Applies the empty search, which shows every row, and the chosen sort order.
    FiltrarListaProdutos();
    edtPesquisa->setFocus();
}

void TFListaSelecionaProdutoEtiqueta::FormClose()
{
    qApp->removeEventFilter(this);
    try {
        // A failure here must not stop the window from closing, so it is only logged.
        limparSelecao();
    } catch (...) {
        // A lost link: the rows of this id are never read again.
        qCWarning(lcListaSelecao) << "seleção da lista não apagada ao fechar";
    }
}

void TFListaSelecionaProdutoEtiqueta::limparSelecao()
{
    // Cleared even when no statement runs, so after this every pair is treated as not stored. No
    // statement runs before the first showing or without an open connection.
    m_gravadas.clear();
    if (m_execucao.isEmpty() || !conexao() || !conexao()->isOpen())
        return;
    QDeleteProdutosSelecionadosEtiqueta->paramByName(QStringLiteral("codexecucao")).setText(m_execucao);
    QDeleteProdutosSelecionadosEtiqueta->execSql();
}

void TFListaSelecionaProdutoEtiqueta::rgTipoPesquisaClick()
{
    static const char* const titulos[] = {"Código", "Cód. Barras", "Descrição"};
    // With no button checked (id -1) the code title is shown.
    const int item = std::clamp(rgTipoPesquisa->checkedId(), 0, 2);
    lbTituloPesquisa->setText(QString::fromUtf8(titulos[item]));
    edtPesquisa->setFocus();
}

void TFListaSelecionaProdutoEtiqueta::edtPesquisaEnter()
{
    // The search title is bold while the search box has focus and plain otherwise.
    QFont f = lbTituloPesquisa->font();
    f.setBold(true);
    lbTituloPesquisa->setFont(f);
}

void TFListaSelecionaProdutoEtiqueta::edtPesquisaExit()
{
    QFont f = lbTituloPesquisa->font();
    f.setBold(false);
    lbTituloPesquisa->setFont(f);
}

void TFListaSelecionaProdutoEtiqueta::edtPesquisaChange()
{
    FiltrarListaProdutos();
}

// "arroz|tipo 1|*5kg" gives the words "arroz", "tipo 1" and "5kg", and so three "descricao
// containing" conditions joined by AND. A '|' left open takes the rest of the text as one word; a
// text of separators only gives an empty filter, which the caller treats as no filter.
QString TFListaSelecionaProdutoEtiqueta::montarfiltrodescricao() const
{
    // Words end at '*' and at blanks; a part between '|' is one word, blanks included.
    QStringList palavras;
    QString atual;
    bool entreBarras = false;
    for (const QChar c : edtPesquisa->text()) {
        if (c == u'|') {
            entreBarras = !entreBarras;
            if (!atual.isEmpty())
                palavras << atual;
            atual.clear();
        } else if (!entreBarras && (c == u'*' || c.isSpace() || c.category() == QChar::Other_Control)) {
            if (!atual.isEmpty())
                palavras << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty())
        palavras << atual;
    // Each word is found as it stands: a quote, '%' or '_' typed is a character to find.
    QStringList partes;
    for (const QString& p : palavras)
        partes << QStringLiteral("descricao containing ") + rtl::quotedStr(p);
    return partes.join(QStringLiteral(" AND "));
}

// Called at each change of the search text and from FormShow; nothing is done before the list is
// open.
void TFListaSelecionaProdutoEtiqueta::FiltrarListaProdutos()
{
    if (!UniQuery1->isActive())
        return;
    const QString texto = edtPesquisa->text();
    if (texto.isEmpty()) {
        UniQuery1->setFiltered(false);
        UniQuery1->setFilter(QString());
    } else {
        QString filtro;
        switch (rgTipoPesquisa->checkedId()) {
        case 0: {
            // A code is a whole number; any other text finds nothing.
            bool numero = false;
            // Blanks around the number are ignored: " 12 " finds product 12.
            const qint64 codigo = texto.trimmed().toLongLong(&numero);
            filtro = numero ? QStringLiteral("codproduto = %1").arg(codigo) : QStringLiteral("codproduto is null");
            break;
        }
        // A barcode is found only as a whole, upper-cased as typed.
        case 1: filtro = QStringLiteral("codigobarra = ") + rtl::quotedStr(texto.toUpper()); break;
        default: filtro = montarfiltrodescricao(); break;
        }
        // A barcode of digits has no case to ignore: the exact comparison spares folding every barcode.
        bool semLetras = true;
        for (const QChar c : texto)
            semLetras = semLetras && !c.isLetter();
        const db::FilterOptions opcoes = rgTipoPesquisa->checkedId() == 1 && semLetras
                                             ? db::FilterOptions()
                                             : db::FilterOptions(db::FilterOption::CaseInsensitive);
        // Options are changed only when they differ, and with filtering turned off first; the new
        // filter is switched on below.
        if (UniQuery1->filterOptions() != opcoes) {
            UniQuery1->setFiltered(false);
            UniQuery1->setFilterOptions(opcoes);
        }
        if (filtro.isEmpty()) {
            UniQuery1->setFiltered(false);
            UniQuery1->setFilter(QString());
        } else {
            UniQuery1->setFilter(filtro);
            UniQuery1->setFiltered(true);
        }
    }
    // Sorting is applied after the filter; RadioGroup1Click changes it only when the order
    // differs.
    RadioGroup1Click();
}

void TFListaSelecionaProdutoEtiqueta::RadioGroup1Click()
{
    // Index = RadioGroup1 id: description, code, barcode, price; the first three put rows with
    // `principal` true first among equal keys.
    static const char* const ordens[] = {"descricao;principal desc", "codproduto;principal desc",
                                         "codigobarra;principal desc", "preco"};
    if (!UniQuery1->isActive())
        return;
    // Sorting a large list again at every search key would cost far more than the search itself.
    const QString ordem = QLatin1String(ordens[std::clamp(RadioGroup1->checkedId(), 0, 3)]);
    if (UniQuery1->indexFieldNames() != ordem)
        UniQuery1->setIndexFieldNames(ordem);
}

// Remembers the product and barcode of the current row, only while the quantity column (4) is the
// selected one.
void TFListaSelecionaProdutoEtiqueta::DBGridC1CellClick()
{
    if (DBGridC1->SelectedIndex() != 4 || !UniQuery1->isActive() || UniQuery1->isEmpty())
        return;
    codproduto = int(UniQuery1->fieldByName(QStringLiteral("codproduto")).asInteger());
    auxcodigobarra2 = UniQuery1->fieldByName(QStringLiteral("codigobarra")).asString();
}

void TFListaSelecionaProdutoEtiqueta::gravarQuantidadeDaLinha(int linha)
{
    // Rows outside the list, changes while the list is reloaded and a list without a quantity
    // column are ignored.
    if (m_recarregando || m_colunaQuantidade < 0 || linha < 0 || !UniQuery1->isActive() ||
        linha >= UniQuery1->recordCount())
        return;
    const db::Field cod = UniQuery1->fieldByName(QStringLiteral("codproduto"));
    const db::Field barras = UniQuery1->fieldByName(QStringLiteral("codigobarra"));
    // Read by row and column, not from the current record, since the changed row need not be the
    // current one.
    const QVariant valor = UniQuery1->valueAt(linha, m_colunaQuantidade);
    const qint64 produto = UniQuery1->valueAt(linha, cod.column()).toLongLong();
    const QString codigo = UniQuery1->valueAt(linha, barras.column()).toString();
    // An emptied cell counts as 0. After typing 3 the pair is stored with 3; typing 0 later
    // updates it to 0 rather than deleting it.
    const double quantidade = valor.isNull() ? 0.0 : valor.toDouble();
    const QPair<qint64, QString> par(produto, codigo);
    const auto it = m_gravadas.constFind(par);
    // A row never typed in (0 and not stored) and a quantity stored already need no statement.
    if ((it == m_gravadas.cend() && quantidade == 0.0) || (it != m_gravadas.cend() && *it == quantidade))
        return;
    gravarQuantidade(produto, codigo, quantidade);
}

// Both statements get the same values. A pair not yet in `m_gravadas` is inserted at once; a
// stored pair is updated, and inserted only when the update touched no row. The map changes only
// after the statements ran, so a failed write is tried again at the row's next change.
void TFListaSelecionaProdutoEtiqueta::gravarQuantidade(qint64 produto, const QString& barras, double quantidade)
{
    for (db::Query* q : {QAtualizaQuantidade, QInsertProdutosSelecionadosEtiqueta}) {
        q->paramByName(QStringLiteral("codexecucao")).setText(m_execucao);
        q->paramByName(QStringLiteral("codproduto")).setInteger(produto);
        q->paramByName(QStringLiteral("codigobarra")).setText(barras);
        q->paramByName(QStringLiteral("quantidade")).setFloat(quantidade);
    }
    if (!m_gravadas.contains({produto, barras}) || QAtualizaQuantidade->execSql() == 0)
        QInsertProdutosSelecionadosEtiqueta->execSql();
    m_gravadas.insert({produto, barras}, quantidade);
}

// Asks the database, not the grid, so only quantities already stored count.
bool TFListaSelecionaProdutoEtiqueta::haQuantidadeParaImprimir()
{
    QVerificaEtiquetaImprimir->close();
    QVerificaEtiquetaImprimir->paramByName(QStringLiteral("codexecucao")).setText(m_execucao);
    QVerificaEtiquetaImprimir->open();
    return !QVerificaEtiquetaImprimir->isEmpty();
}

void TFListaSelecionaProdutoEtiqueta::commitarEdicao()
{
    // A value still in the grid's editor is handed to its row first, so the key sees what was typed.
    QWidget* foco = QApplication::focusWidget();
    // A focused widget inside the grid but not the grid itself is an open editor, and it is taken
    // to be the quantity edit, the only editable column.
    if (foco && foco != DBGridC1 && DBGridC1->isAncestorOf(foco))
        static_cast<DelegadoQuantidadeLista*>(m_delegadoQuantidade)->entregar(foco);
}

// Returns true when the key was used to start printing and must go no further. Only arrows and
// Enter in the quantity column do this, and only when a quantity above zero is stored; otherwise
// the key moves through the grid as usual.
bool TFListaSelecionaProdutoEtiqueta::FormKeyDown(int Key)
{
    // During a print keys are passed on untouched, so a key cannot start a second print.
    if (m_imprimindo)
        return false;
    if (Key != Qt::Key_Up && Key != Qt::Key_Down && Key != Qt::Key_Left && Key != Qt::Key_Right &&
        Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (DBGridC1->SelectedIndex() != 4 || !UniQuery1->isActive())
        return false;
    commitarEdicao();
    DBGridC1CellClick();
    if (!haQuantidadeParaImprimir())
        return false;
    BitBtn2Click();
    return true;
}

void TFListaSelecionaProdutoEtiqueta::limparQuantidadesDaLista()
{
    // The stored rows go first: when the delete fails, the grid keeps its quantities, matching
    // what is still stored.
    limparSelecao();
    // The typed quantities are the list's only changes: dropping them shows 0 again without reading the
    // whole product list anew.
    m_recarregando = true;
    UniQuery1->cancelUpdates();
    m_recarregando = false;
}

void TFListaSelecionaProdutoEtiqueta::Btn_QtdCancelClick()
{
    limparQuantidadesDaLista();
    // The close goes through done, whose FormClose deletes again for the same id and finds no
    // rows.
    close();
}

void TFListaSelecionaProdutoEtiqueta::pausar(int ms)
{
    if (ms <= 0)
        return;
    // The window keeps painting while it waits; its controls are off for the whole run.
    QEventLoop espera;
    QTimer::singleShot(ms, &espera, &QEventLoop::quit);
    // Keys and clicks are held, not dropped, until the wait ends, while paint and timer events
    // still run.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
}

// Positions [5, 5, -1] of one product give that product's description as the title; rows of two
// different products, or none, give the window title.
QString TFListaSelecionaProdutoEtiqueta::tituloDoTrabalho(const QString& modelo, const std::vector<int>& linhas) const
{
    const int coluna = QListaProduto->fieldByName(QStringLiteral("descricao")).column();
    QStringList produtos;
    for (int linha : linhas)
        if (linha >= 0)
            produtos << QListaProduto->valueAt(linha, coluna).toString().simplified();
    produtos.removeDuplicates();
    return report::jobTitle(modelo, produtos.size() == 1 ? produtos.front() : windowTitle());
}

void TFListaSelecionaProdutoEtiqueta::executarTrabalho(const QString& nome, int copias, bool direta,
                                                      bool dialogoNaVisualizacao, const QString& titulo)
{
    // The registry layout of this owner with that name; the same layout is shared by every job of
    // a run.
    report::Layout& R = report::layout(donoListaSelecao, nome);
    // The products of this list, not the one the main window shows.
    const report::ScopedJobTitle tituloTrabalho(titulo);
    try {
        // The print dialog is off while the report is prepared; printer and copies are set on the
        // prepared report.
        R.printOptions().showDialog = false;
        R.prepare();
        R.printOptions().printerName = impressoraetiqueta;
        R.printOptions().copies = copias;
        // Direct mode prints at once. Otherwise a preview opens, and with `dialogoNaVisualizacao`
        // printing from the preview asks with the print dialog.
        if (direta) {
            R.print();
        } else {
            if (dialogoNaVisualizacao)
                R.printOptions().showDialog = true;
            R.showPreview();
        }
    } catch (const report::DeclinedLabel&) {
        // The user's own "Não": nothing to tell.
    } catch (...) {
        vcl::showMessage(vcl::exceptionMessage(std::current_exception()));
    }
}

// One item per selection row, in the selection's order. Each row is matched to its QListaProduto
// row by product and barcode: there a product without barcode has a null barcode, read as an empty
// text, which is what the selection stores for it. A pair without a row gets -1, and for a pair
// found twice the first row is used.
std::vector<TFListaSelecionaProdutoEtiqueta::ItemSelecao> TFListaSelecionaProdutoEtiqueta::itensDaSelecao() const
{
    const db::Query& selecao = *TProdutosSelecionadosEtiqueta;
    const int selCod = selecao.fieldByName(QStringLiteral("codproduto")).column();
    const int selBarras = selecao.fieldByName(QStringLiteral("codigobarra")).column();
    const int selQtd = selecao.fieldByName(QStringLiteral("quantidade")).column();
    const int colCod = QListaProduto->fieldByName(QStringLiteral("codproduto")).column();
    const int colBarras = QListaProduto->fieldByName(QStringLiteral("codigobarra")).column();
    std::map<std::pair<qint64, QString>, int> linhaDoPar;
    for (int i = 0; i < QListaProduto->recordCount(); ++i)
        linhaDoPar.emplace(std::pair(QListaProduto->valueAt(i, colCod).toLongLong(),
                                     QListaProduto->valueAt(i, colBarras).toString()),
                           i);
    std::vector<ItemSelecao> itens;
    for (int i = 0; i < selecao.recordCount(); ++i) {
        ItemSelecao item;
        item.codigobarra = selecao.valueAt(i, selBarras).toString();
        item.etiquetas = EtiquetasDaQuantidade(selecao.valueAt(i, selQtd).toDouble());
        const auto it = linhaDoPar.find({selecao.valueAt(i, selCod).toLongLong(), item.codigobarra});
        item.linha = it == linhaDoPar.end() ? -1 : it->second;
        itens.push_back(item);
    }
    return itens;
}

void TFListaSelecionaProdutoEtiqueta::imprimirTresPorLinha(const QString& modoImpressao)
{
    const std::vector<ItemSelecao> itens = itensDaSelecao();
    std::vector<qint64> etiquetas;
    for (const ItemSelecao& item : itens)
        etiquetas.push_back(item.etiquetas);
    report::Layout& R = report::layout(donoListaSelecao, QStringLiteral("frxR3por1MOD27"));
    // Bound once for every job of this print and unbound when the function returns.
    VinculosListaSelecao vinculos;
    for (auto& p : m_posicoes)
        vinculos.vincular(R, *p);
    const bool direta = modoImpressao == ImpressaoDireta;
    // Each packed line is one job: its three positions hold item indexes, or nothing for an empty
    // place, and it prints `copias` times.
    for (const LinhaSelecao& linha : EmpacotarSelecao(etiquetas)) {
        std::vector<int> linhas;
        for (int k = 0; k < 3; ++k) {
            const std::optional<qint64> item = linha.posicoes[size_t(k)];
            linhas.push_back(item ? itens[size_t(*item)].linha : -1);
            mostrarLinhaPosicao(*m_posicoes[k], *QListaProduto, linhas.back());
        }
        // The min keeps a huge count inside int; a count above the limit still reaches
        // LimitarCopias above it, as limit + 1.
        executarTrabalho(R.name(), LimitarCopias(int(std::min<qint64>(linha.copias, LimiteCopiasImpressao + 1))),
                         direta, true, tituloDoTrabalho(modeloListaMOD27, linhas));
    }
}

// One job per item, in the selection's order, with its layout chosen by the length of the item's
// barcode.
void TFListaSelecionaProdutoEtiqueta::imprimirOfertas(const QString& modoImpressao, const QString& modoOferta)
{
    // With the offer mode "Impressão Direta" the ordinary print mode decides; with "Visualizar Impressão"
    // every label is previewed; any other offer mode prints nothing.
    bool direta = false;
    if (modoOferta == ImpressaoDireta)
        direta = modoImpressao == ImpressaoDireta;
    else if (modoOferta != VisualizarImpressao)
        return;
    const std::vector<ItemSelecao> itens = itensDaSelecao();
    for (size_t i = 0; i < itens.size(); ++i) {
        // The pause comes before every job but the first, also before an item that is skipped
        // below.
        if (i > 0)
            pausar(pausaOfertaMs);
        const ItemSelecao& item = itens[i];
        const int copias = LimitarCopias(int(std::min<qint64>(item.etiquetas, LimiteCopiasImpressao + 1)));
        if (item.linha < 0 || copias < 1)
            continue;
        report::Layout& R = report::layout(donoListaSelecao, LayoutOfertaLista(int(item.codigobarra.size())));
        // Bound inside the loop, so each item's layout is unbound at the end of its own pass.
        VinculosListaSelecao vinculos;
        vinculos.vincular(R, *m_posicoes[0]);
        mostrarLinhaPosicao(*m_posicoes[0], *QListaProduto, item.linha);
        executarTrabalho(R.name(), copias, direta, false, tituloDoTrabalho(modeloListaOfertaMOD4, {item.linha}));
    }
}

void TFListaSelecionaProdutoEtiqueta::BitBtn2Click()
{
    // A print already under way, reached again through a key or a click delivered while it runs,
    // is ignored.
    if (m_imprimindo)
        return;
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    m_imprimindo = true;
    // Runs on every way out, early returns and exceptions included: the flag is cleared and the
    // controls come back.
    struct Fim {
        TFListaSelecionaProdutoEtiqueta& j;
        ~Fim()
        {
            j.m_imprimindo = false;
            j.DBGridC1->setEnabled(true);
            j.BitBtn2->setEnabled(true);
            j.Btn_QtdCancel->setEnabled(true);
            j.edtPesquisa->setEnabled(true);
        }
    } fim{*this};
    commitarEdicao();
    // Cleared before the printer form opens, so values left from an earlier print are not taken as
    // this choice.
    impressoraetiqueta.clear();
    tipoetiqueta.clear();
    vcl::showModalForm(FSelecionaImpressoraImpressao, this);

    auto terminar = [this] { limparQuantidadesDaLista(); };
    // Without a printer nothing prints, and the typed quantities are dropped as after a print.
    if (impressoraetiqueta.isEmpty()) {
        vcl::showMessage(QStringLiteral("Escolha uma Impressora!"));
        terminar();
        return;
    }
    TProdutosSelecionadosEtiqueta->close();
    TProdutosSelecionadosEtiqueta->paramByName(QStringLiteral("codexecucao")).setText(m_execucao);
    TProdutosSelecionadosEtiqueta->open();
    // Here the list and its stored rows are kept, so the quantities can be typed and printing
    // tried again.
    if (TProdutosSelecionadosEtiqueta->isEmpty()) {
        vcl::showMessage(QStringLiteral("Impossível Imprimir sem Informar Quantidade!"));
        return;
    }
    // Disabled only once there is something to print.
    DBGridC1->setEnabled(false);
    BitBtn2->setEnabled(false);
    Btn_QtdCancel->setEnabled(false);
    edtPesquisa->setEnabled(false);

    // Full product data for every stored pair of this showing, read once for the whole print.
    QListaProduto->close();
    QListaProduto->paramByName(QStringLiteral("codexecucao")).setText(m_execucao);
    QListaProduto->open();
    QStringList campos;
    for (const db::Field& f : QListaProduto->fields())
        campos << f.name();
    // New position datasets with the fields of QListaProduto in its order, as
    // mostrarLinhaPosicao's copy by index needs; earlier ones, and their rows, are dropped.
    for (int k = 0; k < 3; ++k)
        m_posicoes[k] = std::make_unique<report::MemoryDataSource>(QLatin1String(nomesPosicoesLista[k]), campos);
    // The print mode of ordinary labels is the stored one, not what the settings form shows unsaved.
    const QString modo = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    // The whole list is one print: a label it cannot print whole is asked about once.
    if (tipoetiqueta == QLatin1String("Principal") && ContextoImpressao.ModeloImpressao == modeloListaMOD27) {
        const report::ScopedPrintRun impressao(modeloListaMOD27);
        imprimirTresPorLinha(modo);
    } else if (tipoetiqueta == QLatin1String("Oferta") &&
               ConfiguracaoTexto(QStringLiteral("modeloetiquetaoferta")) == modeloListaOfertaMOD4) {
        const report::ScopedPrintRun impressao(modeloListaOfertaMOD4);
        imprimirOfertas(modo, ConfiguracaoTexto(QStringLiteral("tipoimpressaooferta")));
    }
    // Every print ends with the stored rows deleted and the grid back at 0.
    terminar();
    // The search box is enabled here, before `fim` runs, because a disabled widget cannot take the
    // focus.
    edtPesquisa->setEnabled(true);
    edtPesquisa->setFocus();
}
