/*
 * Lists the products that have unprinted price changes, lets the user mark rows, prints one
 * gondola label per marked row and flags each printed product's changes. QListaProdutos holds the
 * list in cached mode, keyed by product and barcode, and feeds both the marker grid and, through
 * m_dataset, the five gondola layouts, which it is bound to only while a print run lasts. Each
 * showing goes through FormShow, which moves every query to the current connection, reopens the
 * list and lays out the columns. The print run posts any edit, collects the marked rows, checks
 * the configured model, asks before a direct print, prints row by row, flags what printed and
 * reloads.
 */
#include "jobs/TFProdutosPrecoAlteradoEtiqueta.h"

#include "controls/TDBGridC.h"
#include "jobs/AvisoEnvio.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/RegrasListaEtiquetas.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintSink.h"
#include "platform/report/QueryDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/report/PrintQuestion.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/KeyFilters.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFProdutosPrecoAlteradoEtiqueta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <algorithm>
#include <vector>

TFProdutosPrecoAlteradoEtiqueta* FProdutosPrecoAlteradoEtiqueta = nullptr;

namespace {

// Owner name under which the layouts are looked up in the registry; binding, unbinding and
// printing all use it.
const QString donoPrecoAlterado = QStringLiteral("TFProdutosPrecoAlteradoEtiqueta");
// Compared for exact equality with the configured "modelo", double space included, so any other
// spelling refuses the print.
const QString modeloGondolaPrecoAlterado = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
// The run binds m_dataset to each of these names before printing and unbinds every one of them
// when the run ends.
const char* const layoutsPrecoAlterado[] = {"frxRSemCBGondola", "frxREAN8Gondola", "frxREAN12Gondola",
                                            "frxREAN13Gondola", "frxREAN14Gondola"};

// One visible grid column: campo is the field, titulo the header, and largura a width in average
// characters, where 0 keeps the width fitted to the content.
struct ColunaPrecoAlterado {
    const char* campo;
    const char* titulo;
    int largura;
};
// Array order is the column position: Marcador lands at 0 and preco at 4, while impresso and
// unidademedida stay hidden.
const ColunaPrecoAlterado colunasPrecoAlterado[] = {
    {"marcadoretiqueta", "Marcador", 0}, {"codproduto", "Código", 0}, {"codigobarra", "Cód. de Barras", 0},
    {"descricao", "Descrição", 50},      {"preco", "Preço", 12},
};

} // namespace

// The left join keeps a product with no barcode as a single row with a null codigobarra, and
// promotion products are never listed.
QString TFProdutosPrecoAlteradoEtiqueta::ComandoListaProdutos()
{
    // One row per product and barcode: the changes only decide which products are listed.
    return QStringLiteral("select distinct\n"
                          "p.codproduto,\n"
                          "p.marcadoretiqueta,\n"
                          "cb.codigobarra,\n"
                          "p.descricao,\n"
                          "p.preco,\n"
                          "false as impresso,\n"
                          "p.unidademedida\n"
                          "from produto p\n"
                          "left join codigobarra cb on cb.codproduto = p.codproduto\n"
                          "where p.promocao = false\n"
                          "  and exists (select 1 from alteracaodepreco ap\n"
                          "              where ap.codproduto = p.codproduto and ap.impresso = false)\n"
                          "order by p.codproduto");
}

TFProdutosPrecoAlteradoEtiqueta::TFProdutosPrecoAlteradoEtiqueta(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFProdutosPrecoAlteradoEtiqueta), m_conexao(conexao)
{
    ui->setupUi(this);
    Edit2 = ui->Edit2;
    Edit3 = ui->Edit3;
    Edit4 = ui->Edit4;
    DBGridC1 = ui->DBGridC1;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    chkMarcador = ui->chkMarcador;
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->addButton(ui->RadioGroup1Item0, 0);
    RadioGroup1->addButton(ui->RadioGroup1Item1, 1);
    RadioGroup1->addButton(ui->RadioGroup1Item2, 2);
    RadioGroup1->addButton(ui->RadioGroup1Item3, 3);
    imgTrue = new QLabel(this);
    imgTrue->setObjectName(QStringLiteral("imgTrue"));
    imgTrue->setPixmap(TDBGridC::ImagemMarcador(true));
    imgTrue->hide();
    imgFalse = new QLabel(this);
    imgFalse->setObjectName(QStringLiteral("imgFalse"));
    imgFalse->setPixmap(TDBGridC::ImagemMarcador(false));
    imgFalse->hide();
    PopupMenu1 = new QMenu(this);
    MarcarComoImpresso1 = PopupMenu1->addAction(QStringLiteral("Marcar Como Impresso"));
    MarcarComoImpresso1->setObjectName(QStringLiteral("MarcarComoImpresso1"));

    // m_conexao may be null here; FormShow moves every query to conexao() before anything is
    // opened.
    QListaProdutos = new db::Query(m_conexao, this);
    QListaProdutos->setObjectName(QStringLiteral("QListaProdutos"));
    QListaProdutos->setSql(ComandoListaProdutos());
    // Marks toggled in the grid stay in the list; nothing is written back from it.
    QListaProdutos->setCachedUpdates(true);
    // One product can have several barcodes, so a row is only told apart by both fields.
    QListaProdutos->setKeyFields(QStringLiteral("codproduto;codigobarra"));
    QAtualizaCampoImpresso = new db::Query(m_conexao, this);
    QAtualizaCampoImpresso->setObjectName(QStringLiteral("QAtualizaCampoImpresso"));
    // Flags every unprinted change of the product at once, so all of its barcode rows leave the
    // list at the next reload.
    QAtualizaCampoImpresso->setSql(QStringLiteral("update alteracaodepreco set impresso = true \n"
                                                  "where codproduto = :codproduto\n"
                                                  "  and impresso = false;"));
    QMarcarTodos = new db::Query(m_conexao, this);
    QMarcarTodos->setObjectName(QStringLiteral("QMarcarTodos"));
    // :codigos arrives as an array literal in text, for example "{10,10,11}", built in
    // chkMarcadorClick; repeated codes do no harm with any().
    QMarcarTodos->setSql(QStringLiteral("update produto set marcadoretiqueta = :marcadoretiqueta\n"
                                        "where codproduto = any(cast(:codigos as integer[]))"));
    // This is the name the layouts read the list under; it stays unbound outside BitBtn1Click.
    m_dataset = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDQListaProdutos"), QListaProdutos);

    DBGridC1->set_01OrdenaPorTitulo(true);
    DBGridC1->set_10UsaCampoMarcador(true);
    DBGridC1->set_11CampoMarcador(QStringLiteral("marcadoretiqueta"));
    DBGridC1->set_11ApplyAposMarcador(false);
    DBGridC1->set_12ImgTrue(imgTrue);
    DBGridC1->set_13ImgFalse(imgFalse);
    DBGridC1->setReadOnly(true);
    DBGridC1->setDataSource(QListaProdutos);

    // Only the product code box is limited to digits; the barcode and description boxes take any
    // text.
    vcl::DigitsOnlyFilter::install(Edit2);
    // Each edit of the text runs a search right away, so the current row follows the typing.
    vcl::connect(Edit2, &QLineEdit::textChanged, this, &TFProdutosPrecoAlteradoEtiqueta::Edit2KeyUp);
    vcl::connect(Edit3, &QLineEdit::textChanged, this, &TFProdutosPrecoAlteradoEtiqueta::Edit3KeyUp);
    vcl::connect(Edit4, &QLineEdit::textChanged, this, &TFProdutosPrecoAlteradoEtiqueta::Edit4KeyUp);
    // The click point is relative to the viewport, so it is mapped from there to place the menu
    // under the cursor.
    vcl::connect(DBGridC1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGridC1->viewport()->mapToGlobal(p)); });
    vcl::connect(MarcarComoImpresso1, &QAction::triggered, this, &TFProdutosPrecoAlteradoEtiqueta::MarcarComoImpresso1Click);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFProdutosPrecoAlteradoEtiqueta::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFProdutosPrecoAlteradoEtiqueta::BitBtn2Click);
    vcl::connect(chkMarcador, &QCheckBox::clicked, this, &TFProdutosPrecoAlteradoEtiqueta::chkMarcadorClick);
    vcl::connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFProdutosPrecoAlteradoEtiqueta::RadioGroup1Click);
}

TFProdutosPrecoAlteradoEtiqueta::~TFProdutosPrecoAlteradoEtiqueta()
{
    delete ui;
}

// Tries, in order, the connection given to the constructor, the label window's, then the
// application context's; it returns null when none of these exists.
db::Connection* TFProdutosPrecoAlteradoEtiqueta::conexao() const
{
    if (m_conexao)
        return m_conexao;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

void TFProdutosPrecoAlteradoEtiqueta::showEvent(QShowEvent* event)
{
    // Runs on every showing, so the list is reread each time the window appears.
    QDialog::showEvent(event);
    FormShow();
}

void TFProdutosPrecoAlteradoEtiqueta::FormShow()
{
    // A query is closed before it is moved to a different connection; one already on the right
    // connection keeps its state until the close and open below.
    for (db::Query* q : {QListaProdutos, QAtualizaCampoImpresso, QMarcarTodos}) {
        if (q->connection() != conexao()) {
            q->close();
            q->setConnection(conexao());
        }
    }
    // Closing and reopening reruns the select even when the list was already open.
    QListaProdutos->close();
    QListaProdutos->open();
    // Every field is first hidden and made read-only, then only the five in colunasPrecoAlterado
    // are shown in their order.
    for (const db::Field& f : QListaProdutos->fields()) {
        db::Field campo = QListaProdutos->fieldByName(f.name());
        campo.setVisible(false);
        campo.setReadOnly(true);
    }
    int posicao = 0;
    for (const ColunaPrecoAlterado& c : colunasPrecoAlterado) {
        db::Field f = QListaProdutos->fieldByName(QLatin1String(c.campo));
        f.setPosition(posicao++);
        f.setVisible(true);
        f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
    // The marker is the one field that can be changed from the grid.
    QListaProdutos->fieldByName(QStringLiteral("marcadoretiqueta")).setReadOnly(false);
    QListaProdutos->fieldByName(QStringLiteral("preco")).setDisplayFormat(QStringLiteral("R$ #,##0.00"));
    // Widths are only adjusted when the grid has a model; the barcode column is kept at least as
    // wide as fourteen digits.
    if (db::DatasetModel* modelo = DBGridC1->Modelo()) {
        DBGridC1->AjustarColunasAoConteudo();
        DBGridC1->GarantirLarguraColuna(QStringLiteral("codigobarra"), QStringLiteral("00000000000000"));
        // For example, with an average character width of 7 pixels, "Descrição" gets 50 * 7 + 8 =
        // 358 pixels.
        const int caractere = DBGridC1->fontMetrics().averageCharWidth();
        for (const ColunaPrecoAlterado& c : colunasPrecoAlterado) {
            const int coluna = modelo->columnOf(QLatin1String(c.campo));
            if (c.largura > 0 && coluna >= 0)
                DBGridC1->horizontalHeader()->resizeSection(coluna, c.largura * caractere + 8);
        }
    }
    // Reapplies the chosen ordering; with no button checked, the id -1 clamps to 0 and the list is
    // ordered by product code.
    RadioGroup1Click();
    QListaProdutos->first();
    Edit2->setFocus();
}

void TFProdutosPrecoAlteradoEtiqueta::Edit2KeyUp()
{
    // An empty box leaves the current row where it is.
    if (QListaProdutos->isActive() && !Edit2->text().isEmpty())
        QListaProdutos->locate(QStringLiteral("CodProduto"), Edit2->text(), db::LocateOption::PartialKey);
}

void TFProdutosPrecoAlteradoEtiqueta::Edit3KeyUp()
{
    if (QListaProdutos->isActive() && !Edit3->text().isEmpty())
        QListaProdutos->locate(QStringLiteral("codigobarra"), Edit3->text(), db::LocateOption::PartialKey);
}

void TFProdutosPrecoAlteradoEtiqueta::Edit4KeyUp()
{
    // Text made of spaces alone does not search, but a non-blank search uses the untrimmed text.
    if (QListaProdutos->isActive() && !Edit4->text().trimmed().isEmpty())
        QListaProdutos->locate(QStringLiteral("descricao"), Edit4->text(),
                               db::LocateOption::PartialKey | db::LocateOption::CaseInsensitive);
}

void TFProdutosPrecoAlteradoEtiqueta::RadioGroup1Click()
{
    // Indexed by the button id; the clamp keeps -1 or any id above 3 inside the array.
    static const char* const ordens[] = {"codproduto", "codigobarra", "descricao", "preco"};
    if (QListaProdutos->isActive())
        QListaProdutos->setIndexFieldNames(QLatin1String(ordens[std::clamp(RadioGroup1->checkedId(), 0, 3)]));
}

void TFProdutosPrecoAlteradoEtiqueta::recarregar()
{
    // The marks typed in the grid go; the stored ones and the unprinted changes are read again.
    QListaProdutos->cancelUpdates();
    // Flagged products drop out because the exists clause no longer matches them.
    QListaProdutos->refresh();
    QListaProdutos->first();
}

void TFProdutosPrecoAlteradoEtiqueta::flagImpresso(qint64 codproduto)
{
    QAtualizaCampoImpresso->paramByName(QStringLiteral("codproduto")).setInteger(codproduto);
    QAtualizaCampoImpresso->execSql();
}

void TFProdutosPrecoAlteradoEtiqueta::MarcarComoImpresso1Click()
{
    if (!QListaProdutos->isActive() || QListaProdutos->isEmpty())
        return;
    // Acts on the current row's product, so every barcode row of that product goes, and the reload
    // also discards unsaved marks.
    flagImpresso(QListaProdutos->fieldByName(QStringLiteral("codproduto")).asInteger());
    recarregar();
}

void TFProdutosPrecoAlteradoEtiqueta::BitBtn2Click()
{
    // Closes without printing or saving anything.
    close();
}

void TFProdutosPrecoAlteradoEtiqueta::chkMarcadorClick()
{
    // With nothing listed, the box is unchecked again so its state never claims a change that did
    // not happen.
    if (!QListaProdutos->isActive() || QListaProdutos->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não há produtos para imprimir!"));
        chkMarcador->setChecked(false);
        return;
    }
    const bool marcar = chkMarcador->isChecked();
    // Every listed product in one statement.
    const int coluna = QListaProdutos->fieldByName(QStringLiteral("codproduto")).column();
    // Collects the product of every listed row, with repeats: a product with two barcodes is sent
    // twice.
    QStringList codigos;
    for (int i = 0; i < QListaProdutos->recordCount(); ++i)
        codigos << QString::number(QListaProdutos->valueAt(i, coluna).toLongLong());
    QMarcarTodos->paramByName(QStringLiteral("marcadoretiqueta")).setBoolean(marcar);
    QMarcarTodos->paramByName(QStringLiteral("codigos")).setText(u'{' + codigos.join(u',') + u'}');
    // The marks are stored on the product table, then the reload reads them back, so they outlast
    // this showing.
    QMarcarTodos->execSql();
    recarregar();
    // The caption tells what the next click will do.
    chkMarcador->setText(marcar ? QStringLiteral("Desmarcar Todas") : QStringLiteral("Marcar Todas"));
}

void TFProdutosPrecoAlteradoEtiqueta::BitBtn1Click()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // The configuration is read before the empty-list check, but nothing is done with it when the
    // list is empty.
    const QString modo = ConfiguracaoTexto(QStringLiteral("tipoimpressao"));
    const QString modelo = ConfiguracaoTexto(QStringLiteral("modelo"));
    const QString impressora = ConfiguracaoTexto(QStringLiteral("selecaoimpressora"));
    if (!QListaProdutos->isActive() || QListaProdutos->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não há produtos para serem impressos!"));
        return;
    }
    // The marks as the grid shows them, in its order (an edit in progress counts).
    if (QListaProdutos->state() != db::DatasetState::Browse)
        QListaProdutos->post();
    // Row indexes are 0-based; with nothing marked, the loop below prints nothing and the reload
    // still runs.
    const int colMarcador = QListaProdutos->fieldByName(QStringLiteral("marcadoretiqueta")).column();
    std::vector<int> marcadas;
    for (int i = 0; i < QListaProdutos->recordCount(); ++i)
        if (QListaProdutos->valueAt(i, colMarcador).toBool())
            marcadas.push_back(i);
    if (!marcadas.empty() && modelo != modeloGondolaPrecoAlterado) {
        vcl::showMessage(QStringLiteral("Utilize o Modelo 10cm Largura x 3cm  Altura = 1 Etiqueta Para Executar Essa "
                                        "Operação!"));
        return;
    }
    // Marks stay from earlier showings and lie out of sight in a long list: what goes is said and asked first.
    if (!marcadas.empty() && modo == ImpressaoDireta) {
        // Labels are counted by marked rows and products by distinct codes; for example, product
        // 10 marked under two barcodes gives 2 labels, 1 product and a single "10 - ..." line. A
        // "no" answer returns before any layout is bound.
        const int colCodigo = QListaProdutos->fieldByName(QStringLiteral("codproduto")).column();
        const int colDescricao = QListaProdutos->fieldByName(QStringLiteral("descricao")).column();
        QSet<qint64> produtos;
        QStringList itens;
        for (int linha : marcadas) {
            const qint64 codigo = QListaProdutos->valueAt(linha, colCodigo).toLongLong();
            if (!produtos.contains(codigo))
                itens << QStringLiteral("%1 - %2").arg(codigo).arg(
                    QListaProdutos->valueAt(linha, colDescricao).toString().simplified());
            produtos.insert(codigo);
        }
        if (!ConfirmarEnvio(int(marcadas.size()), int(produtos.size()), impressora, itens))
            return;
    }
    // The layouts read the list's current row; bound for the run only.
    struct Vinculos {
        report::DataSource* fonte;
        ~Vinculos()
        {
            for (const char* nome : layoutsPrecoAlterado)
                report::layout(donoPrecoAlterado, QLatin1String(nome)).setDataSource(fonte->name(), nullptr);
        }
    } vinculos{m_dataset.get()};
    for (const char* nome : layoutsPrecoAlterado)
        report::layout(donoPrecoAlterado, QLatin1String(nome)).setDataSource(m_dataset->name(), m_dataset.get());

    // Shared print context: the quantity is set to 1 for each row and counted down, so a direct
    // print sends one label per marked row.
    TContextoImpressao& c = ContextoImpressao;
    // The marked products are one print: a label it cannot print whole is asked about once, and a "Não" leaves
    // those labels out while the others print.
    const report::ScopedPrintRun impressao(modelo);
    try {
        for (int linha : marcadas) {
            try {
                // The record number is 1-based: marked row 0 becomes record 1, the row the layouts
                // read.
                QListaProdutos->setRecNo(linha + 1);
                c.QuantidadeImpressao = 1;
                const QString codigo = QListaProdutos->fieldByName(QStringLiteral("codigobarra")).asString();
                // A null barcode has length 0 and selects the layout for that length.
                report::Layout& R = report::layout(donoPrecoAlterado, LayoutPrecoAlterado(int(codigo.size())));
                const report::ScopedJobTitle titulo(report::jobTitle(
                    modelo, QListaProdutos->fieldByName(QStringLiteral("descricao")).asString()));
                bool impresso = false;
                if (modo == ImpressaoDireta) {
                    // The dialog is off and the copies are fixed at 1 before prepare, and the
                    // printer is set after it; impresso stays true once any print succeeded.
                    while (c.QuantidadeImpressao > 0) {
                        R.printOptions().showDialog = false;
                        R.printOptions().copies = 1;
                        R.prepare();
                        R.printOptions().printerName = impressora;
                        impresso = R.print() || impresso;
                        --c.QuantidadeImpressao;
                    }
                } else if (modo == VisualizarImpressao) {
                    // Any mode other than direct or preview prints nothing and flags nothing.
                    R.printOptions().showDialog = true;
                    R.printOptions().printerName = impressora;
                    impresso = R.showPreview();
                }
                // Only a label that reached the printer flags the change: a closed preview leaves it listed.
                if (impresso)
                    flagImpresso(QListaProdutos->fieldByName(QStringLiteral("codproduto")).asInteger());
            } catch (const report::DeclinedLabel&) {
                // The user's own "Não": this product stays unflagged, the next one prints.
            }
        }
    } catch (...) {
        // This product and the following ones stay unflagged; the list shows what was flagged so far.
        vcl::showMessage(vcl::exceptionMessage(std::current_exception()));
    }
    // Runs after success, a declined label or an error alike, so the list shows only products
    // whose changes are still unprinted.
    recarregar();
}
