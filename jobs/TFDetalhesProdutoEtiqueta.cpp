/*
 * The dialog for the free-text gondola label. It has a promotion combo fed by QListaPromocao, a
 * read-only grid of the chosen promotion's items fed by QListaProdutosPromocao, and three edits
 * (name, price, barcode) whose texts the print sends to the layout. Each showing reopens the
 * promotion list and refills the edits from the main window's current product row. Button1 loads
 * the items of the chosen promotion, and the grid's context action copies the items query's
 * current row into the edits. Printing checks name and price, takes a snapshot of the texts and
 * hands ImprimirLayout a callback that sets the layout's variables and barcode; Cancel drops the
 * main window's filter and closes.
 */
#include "jobs/TFDetalhesProdutoEtiqueta.h"

#include "controls/TDBGridC.h"
#include "controls/TDBLookupComboBoxC.h"
#include "dispatch/rules/EscolhaLayout.h"
#include "jobs/ConfiguracaoImpressao.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Layout.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TDMModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFDetalhesProdutoEtiqueta.h"

#include <QAction>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>

// Written to only when a typed barcode's length fits no symbology, so the label goes out without
// bars.
Q_LOGGING_CATEGORY(lcCampoLivre, "etiqueta.campolivre")

TFDetalhesProdutoEtiqueta* FDetalhesProdutoEtiqueta = nullptr;

namespace {

// The code-0 row gives the combo a blank choice that Button1Click treats as no promotion. It is
// selected from promocao, so it exists only when that table has rows, and union folds its copies
// into one.
const QString sqlListaPromocaoCampoLivre = QStringLiteral("select\n"
                                                          "0 as codpromocao,\n"
                                                          "cast('' as varchar(60)) as descricao\n"
                                                          "from promocao\n"
                                                          "union\n"
                                                          "select\n"
                                                          "codpromocao,\n"
                                                          "cast(descricao as varchar(60)) as descricao\n"
                                                          "from promocao\n"
                                                          "where status = true\n"
                                                          "and datafinal >= current_date\n"
                                                          "order by descricao");

// The left join keeps a product that has no barcode (codigobarra null) and repeats a product once
// per barcode it has.
const QString sqlItensPromocaoCampoLivre = QStringLiteral("select\n"
                                                          "pp.codproduto,\n"
                                                          "p.descricao,\n"
                                                          "cb.codigobarra,\n"
                                                          "pp.precopromocao,\n"
                                                          "pp.precoantigo,\n"
                                                          "pp.codpromocao\n"
                                                          "from promocaoproduto pp\n"
                                                          "inner join produto p on p.codproduto = pp.codproduto\n"
                                                          "left join codigobarra cb on cb.codproduto = p.codproduto\n"
                                                          "where pp.codpromocao = :codpromocao");

// Looked up through TDMModelosEtiqueta each time the dialog prints.
const QString layoutCampoLivre = QStringLiteral("frxRGondolaCampoLivreEAN13");

// Grid columns in the order the grid shows them.
void configurarGradeItensCampoLivre(db::Query& q)
{
    // Hidden columns stay in the query, so CopiarCadastro1Click can still read codigobarra from
    // the current row.
    const struct {
        const char* campo;
        const char* titulo; // null: hidden
    } colunas[] = {{"codproduto", "Código"},
                   {"descricao", "Produto"},
                   {"precopromocao", "Preço Promoção"},
                   {"precoantigo", "Preço Antigo"},
                   {"codpromocao", nullptr},
                   {"codigobarra", nullptr}};
    // Needs an open query, because the fields exist only after open; Button1Click calls it after
    // every open.
    for (const auto& c : colunas) {
        db::Field f = q.fieldByName(QLatin1String(c.campo));
        f.setVisible(c.titulo != nullptr);
        if (c.titulo)
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
}

} // namespace

// Example: a price of 1234.5 becomes "1.234,50", two decimals always.
QString TextoPrecoCampoLivre(const rtl::Currency& preco)
{
    return rtl::formatNumber(preco, 2);
}

// The layout must hold an object named "BarCode1".
void DefinirBarrasCampoLivre(report::Layout& layout, const QString& codigo)
{
    report::LayoutObject& barras = layout.object(QStringLiteral("BarCode1"));
    const int tamanho = int(codigo.size());
    // Example: a 13-character code is shown with the symbology for 13. A 7-character code hides
    // the bars, clears their data and logs a warning. An empty code hides the bars without a
    // warning.
    const bool cabe = tamanho >= 8 && tamanho <= 14;
    barras.setVisible(cabe);
    // The data is emptied when hidden, so nothing from an earlier fill can print.
    barras.setBarcodeData(cabe ? codigo : QString());
    if (cabe)
        barras.setSymbology(report::symbologyForLength(tamanho));
    else if (!codigo.isEmpty())
        qCWarning(lcCampoLivre).noquote() << "código de barras" << codigo << "com" << tamanho
                                          << "caracteres não cabe em nenhuma simbologia; etiqueta sem barras";
}

TFDetalhesProdutoEtiqueta::TFDetalhesProdutoEtiqueta(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFDetalhesProdutoEtiqueta)
{
    // The named members point at the widgets setupUi made, so the slots reach them without going
    // through ui.
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    CurrencyEdit1 = ui->CurrencyEdit1;
    Edit2 = ui->Edit2;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    Button1 = ui->Button1;
    DBGridC1 = ui->DBGridC1;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    // Contexto may still be null here; FormShow attaches the connection once it exists.
    db::Connection* conexao = Contexto ? &Contexto->ZConnection1 : nullptr;
    QListaPromocao = new db::Query(conexao, this);
    QListaPromocao->setObjectName(QStringLiteral("QListaPromocao"));
    QListaPromocao->setSql(sqlListaPromocaoCampoLivre);
    QListaProdutosPromocao = new db::Query(conexao, this);
    QListaProdutosPromocao->setObjectName(QStringLiteral("QListaProdutosPromocao"));
    QListaProdutosPromocao->setSql(sqlItensPromocaoCampoLivre);
    // The combo's key is codpromocao, which Button1Click reads; descricao is what the user sees.
    DBLookupComboBox1->setKeyField(QStringLiteral("codpromocao"));
    DBLookupComboBox1->setListField(QStringLiteral("descricao"));
    DBLookupComboBox1->setListSource(QListaPromocao);
    DBGridC1->setDataSource(QListaProdutosPromocao);
    DBGridC1->setReadOnly(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CopiarCadastro1 = PopupMenu1->addAction(QStringLiteral("Copiar Cadastro"));
    CopiarCadastro1->setObjectName(QStringLiteral("CopiarCadastro1"));
    // The menu opens at the clicked point, mapped from the grid viewport to screen coordinates.
    vcl::connect(DBGridC1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGridC1->viewport()->mapToGlobal(p)); });
    vcl::connect(CopiarCadastro1, &QAction::triggered, this, &TFDetalhesProdutoEtiqueta::CopiarCadastro1Click);

    vcl::connect(Button1, &QPushButton::clicked, this, &TFDetalhesProdutoEtiqueta::Button1Click);
    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFDetalhesProdutoEtiqueta::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDetalhesProdutoEtiqueta::Btn_QtdCancelClick);
}

TFDetalhesProdutoEtiqueta::~TFDetalhesProdutoEtiqueta()
{
    // Only ui is deleted here; the widgets, queries and menu have this dialog as parent.
    delete ui;
}

void TFDetalhesProdutoEtiqueta::showEvent(QShowEvent* event)
{
    // FormShow runs after the base show, so every showing refreshes the list and the edits, not
    // just the first.
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFDetalhesProdutoEtiqueta::FormShow()
{
    // Attaches the queries made before Contexto existed.
    for (db::Query* q : {QListaPromocao, QListaProdutosPromocao}) {
        if (!q->connection() && Contexto)
            q->setConnection(&Contexto->ZConnection1);
    }
    // Close then open reruns the query, so promotions that ended or changed since the last showing
    // drop out or update.
    QListaPromocao->close();
    QListaPromocao->open();
    // The chosen promotion and its items stay as the last showing left them; the product is the main window's.
    if (FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1 && FImprimeEtiqueta->ZQuery1->isActive() &&
        !FImprimeEtiqueta->ZQuery1->isEmpty()) {
        const db::Query& produto = *FImprimeEtiqueta->ZQuery1;
        Edit1->setText(produto.fieldByName(QStringLiteral("descricao")).asString());
        CurrencyEdit1->setValue(produto.fieldByName(QStringLiteral("preco")).asCurrency());
        Edit2->setText(produto.fieldByName(QStringLiteral("codigobarra")).asString());
    } else {
        Edit1->clear();
        CurrencyEdit1->clearValue();
        Edit2->clear();
    }
}

void TFDetalhesProdutoEtiqueta::Button1Click()
{
    const QVariant chave = DBLookupComboBox1->KeyValue();
    // Closed first, so the blank entry or no choice leaves the grid empty instead of showing the
    // previous promotion.
    QListaProdutosPromocao->close();
    if (chave.isNull() || chave.toLongLong() <= 0)
        return;
    QListaProdutosPromocao->paramByName(QStringLiteral("codpromocao")).setValue(chave.toLongLong());
    QListaProdutosPromocao->open();
    // Titles and visibility are set again after each open.
    configurarGradeItensCampoLivre(*QListaProdutosPromocao);
}

void TFDetalhesProdutoEtiqueta::CopiarCadastro1Click()
{
    // Nothing to copy when no promotion is loaded or the promotion has no items.
    if (!QListaProdutosPromocao->isActive() || QListaProdutosPromocao->isEmpty()) {
        vcl::showMessage(QStringLiteral("Não Há Produto para Ser Copiado!"));
        return;
    }
    Edit1->setText(QListaProdutosPromocao->fieldByName(QStringLiteral("descricao")).asString());
    // The promotion price is copied, not the old price, and the barcode is the one of the selected
    // row.
    CurrencyEdit1->setValue(QListaProdutosPromocao->fieldByName(QStringLiteral("precopromocao")).asCurrency());
    Edit2->setText(QListaProdutosPromocao->fieldByName(QStringLiteral("codigobarra")).asString());
}

void TFDetalhesProdutoEtiqueta::Btn_QtdEtOkClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // An empty name is refused and focus goes back to the name edit.
    if (Edit1->text().isEmpty()) {
        vcl::showMessage(QStringLiteral("Nome do Produto Inválido!"));
        Edit1->setFocus();
        return;
    }
    // A price not above the default Currency value is refused.
    if (CurrencyEdit1->value() <= rtl::Currency()) {
        vcl::showMessage(QStringLiteral("Valor do Produto Inválido!"));
        CurrencyEdit1->setFocus();
        return;
    }
    const QString emitente = ConfiguracaoTexto(QStringLiteral("razaosocialnomealternativo"));
    const QString produto = Edit1->text();
    const QString preco = TextoPrecoCampoLivre(CurrencyEdit1->value());
    // Trimmed so surrounding blanks do not push a 13-character code out of the 8 to 14 range
    // DefinirBarrasCampoLivre accepts.
    const QString codigo = Edit2->text().trimmed();

    OpcoesImprimirLayout opcoes = OpcoesDoContexto(OrigemCopias::DialogoSalvoUnica);
    // The callback captures these locals by reference, so it is valid only while this method runs.
    opcoes.preencher = [&](report::Layout& R) {
        R.setVariable(QStringLiteral("emitente"), emitente);
        R.setVariable(QStringLiteral("produto"), produto);
        R.setVariable(QStringLiteral("preco"), preco);
        DefinirBarrasCampoLivre(R, codigo);
    };
    ImprimirLayout(TDMModelosEtiqueta::Layout(layoutCampoLivre), opcoes);
}

void TFDetalhesProdutoEtiqueta::Btn_QtdCancelClick()
{
    // The main window shows its whole product list again.
    if (FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1) {
        // Both the filter flag and its text are cleared, so the main window lists every product
        // again.
        FImprimeEtiqueta->ZQuery1->setFiltered(false);
        FImprimeEtiqueta->ZQuery1->setFilter(QString());
    }
    close();
}
