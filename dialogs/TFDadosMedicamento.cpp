/*
 * Collects the data of a compounded-medicine label. The constructor makes four queries: customers
 * and products feed the two lookup combos, and composition and application take the chosen product
 * as a parameter. Each showing gives a connection to any query that lacks one, rereads the two
 * lists and marks the main window cancelled. Leaving the product combo, or using the product
 * search, rereads composition and application. "Gravar" needs a product and well-formed dates,
 * makes sure the composition matches the product, copies every control into the public strings and
 * accepts; `done` sets the main window's `cancelado` on every close.
 */
#include "dialogs/TFDadosMedicamento.h"

#include "controls/TDBGridC.h"
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFDadosMedicamento.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

TFDadosMedicamento* FDadosMedicamento = nullptr;

namespace {

// Every customer and every product, each list with a blank entry of code 0 (choosing it is choosing none).
const QString sqlClientesMedicamento = QStringLiteral("select codcliente, cast(razaosocialnome as varchar(150)) from cliente\n"
                                                      "\n"
                                                      "union \n"
                                                      "\n"
                                                      "select 0, cast('' as varchar(150)) as razaosocialnome\n"
                                                      "\n"
                                                      "order by razaosocialnome");
// The cast gives both branches of each union the same column type, so the blank row can be
// appended.
const QString sqlProdutosMedicamento = QStringLiteral("select codproduto, cast(descricao as varchar(150)) from produto\n"
                                                      "\n"
                                                      "union\n"
                                                      "\n"
                                                      "select 0, cast('' as varchar(150)) as descricao");
// The component products of a compounded product, in the order they were entered.
const QString sqlComposicaoMedicamento = QStringLiteral("select\n"
                                                        "    pof.codprodutoorigem as codproduto,\n"
                                                        "    p.descricao as nomeproduto,\n"
                                                        "    pof.quantidade,\n"
                                                        "    pof.precoreceita as preco  \n"
                                                        "    from produtoorigemfinal pof\n"
                                                        "    inner join produto p on p.codproduto = pof.codprodutoorigem\n"
                                                        "    where pof.codprodutofinal = :codproduto\n"
                                                        "    order by pof.id");
const QString sqlAplicacaoMedicamento = QStringLiteral("select aplicacao from produto where codproduto = :codproduto");

// A null key (nothing chosen) maps to 0, the blank entry's code, so callers test `<= 0` for "no
// choice" in both cases.
qint64 chaveMedicamento(const TDBLookupComboBoxC* caixa)
{
    const QVariant chave = caixa->KeyValue();
    return chave.isNull() ? 0 : chave.toLongLong();
}

// The text of `campo` in the row of `lista` whose `chave` is the combo's key; empty without one.
QString textoDaListaMedicamento(db::Query* lista, const TDBLookupComboBoxC* caixa, const QString& chave,
                                const QString& campo)
{
    // A blank choice, a closed list or a key missing from the list all yield an empty text; a
    // successful locate moves the list's current row, which fieldByName then reads.
    const qint64 codigo = chaveMedicamento(caixa);
    if (codigo <= 0 || !lista->isActive() || !lista->locate(chave, codigo))
        return {};
    return lista->fieldByName(campo).asString();
}

} // namespace

TFDadosMedicamento::TFDadosMedicamento(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFDadosMedicamento),
      m_conexao(conexao)
{
    ui->setupUi(this);
    dblkpClientes = ui->dblkpClientes;
    edtDataFabricacao = ui->edtDataFabricacao;
    edtDataVencimento = ui->edtDataVencimento;
    dblkpProdutos = ui->dblkpProdutos;
    BtnPesqProduto = ui->BtnPesqProduto;
    edtLote = ui->edtLote;
    edtNumero = ui->edtNumero;
    edtMedico = ui->edtMedico;
    edtCRF = ui->edtCRF;
    edtIndicacao = ui->edtIndicacao;
    dbgComposicao = ui->dbgComposicao;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;

    rgUso = new QButtonGroup(this);
    rgUso->setObjectName(QStringLiteral("rgUso"));
    rgUso->addButton(ui->rbInterno, 0);
    rgUso->addButton(ui->rbExterno, 1);
    rgTipo = new QButtonGroup(this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rgTipo->addButton(ui->rbTipo1, 0);
    rgTipo->addButton(ui->rbTipo2, 1);

    // Each query is parented to the dialog, so it is freed with it; `m_conexao` may still be null
    // here, and FormShow supplies the connection then.
    const auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(m_conexao, this);
        q->setObjectName(QLatin1String(nome));
        q->setSql(sql);
        return q;
    };
    QClientes = consulta("QClientes", sqlClientesMedicamento);
    QProdutos = consulta("QProdutos", sqlProdutosMedicamento);
    QComposicao = consulta("QComposicao", sqlComposicaoMedicamento);
    QAplicacaoProduto = consulta("QAplicacaoProduto", sqlAplicacaoMedicamento);

    dblkpClientes->setKeyField(QStringLiteral("codcliente"));
    dblkpClientes->setListField(QStringLiteral("razaosocialnome"));
    dblkpClientes->setListSource(QClientes);
    dblkpProdutos->setKeyField(QStringLiteral("codproduto"));
    dblkpProdutos->setListField(QStringLiteral("descricao"));
    dblkpProdutos->setListSource(QProdutos);
    dbgComposicao->setDataSource(QComposicao);
    dbgComposicao->setReadOnly(true);

    BtnPesqProduto->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn1->setKind(vcl::PictureButton::OK);
    BitBtn1->setText(QStringLiteral("Gravar"));
    BitBtn2->setKind(vcl::PictureButton::Cancel);

    vcl::connect(vcl::ExitFilter::install(dblkpProdutos), &vcl::ExitFilter::exited, this,
            &TFDadosMedicamento::dblkpProdutosExit);
    vcl::connect(BtnPesqProduto, &QPushButton::clicked, this, &TFDadosMedicamento::BtnPesqProdutoClick);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFDadosMedicamento::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFDadosMedicamento::BitBtn2Click);
}

TFDadosMedicamento::~TFDadosMedicamento()
{
    delete ui;
}

// The connection passed to the constructor comes first, then the label window's, then the
// application context's; the result is null when none of them exists.
db::Connection* TFDadosMedicamento::conexao() const
{
    if (m_conexao)
        return m_conexao;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

void TFDadosMedicamento::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFDadosMedicamento::FormShow()
{
    // Customers and products registered since the last label show up; the combos keep their choices.
    for (db::Query* q : {QClientes, QProdutos, QComposicao, QAplicacaoProduto}) {
        if (!q->connection())
            q->setConnection(conexao());
    }
    // Only the two lists are reread; composition and application keep their last result until the
    // product combo is left again.
    for (db::Query* q : {QClientes, QProdutos}) {
        q->close();
        q->open();
    }
    // Any close other than through "Gravar" then leaves the label cancelled; `done` sets the flag
    // again from the dialog's result.
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = true;
}

void TFDadosMedicamento::dblkpProdutosExit()
{
    const qint64 codigo = chaveMedicamento(dblkpProdutos);
    // Both product queries are closed and reopened with the key the combo now holds, so the
    // indication and the grid follow the current product.
    QAplicacaoProduto->close();
    QAplicacaoProduto->paramByName(QStringLiteral("codproduto")).setValue(codigo);
    QAplicacaoProduto->open();
    QComposicao->close();
    QComposicao->paramByName(QStringLiteral("codproduto")).setValue(codigo);
    QComposicao->open();
    // The price column shows as currency, and the four titles below name the grid's columns.
    QComposicao->fieldByName(QStringLiteral("preco")).setDisplayFormat(QStringLiteral("R$ #,##0.00"));
    const struct {
        const char* campo;
        const char* titulo;
    } colunas[] = {{"codproduto", "Código"}, {"nomeproduto", "Descrição"}, {"quantidade", "Quantidade"},
                   {"preco", "Preço"}};
    for (const auto& c : colunas)
        QComposicao->fieldByName(QLatin1String(c.campo)).setDisplayLabel(QString::fromUtf8(c.titulo));
    // When the application query has no row, the indication is cleared rather than left with an
    // older product's text; either way, text typed there is replaced.
    edtIndicacao->setPlainText(QAplicacaoProduto->isEmpty()
                                   ? QString()
                                   : QAplicacaoProduto->fieldByName(QStringLiteral("aplicacao")).asString());
}

void TFDadosMedicamento::BtnPesqProdutoClick()
{
    int escolhido = 0;
    try {
        // A result of 0 or below leaves the combo on its current product; either way both product
        // queries are reread below.
        escolhido = PesquisarProduto(QStringLiteral("FDadosMedicamento"), {}, this);
    } catch (...) {
        // The product already chosen is refreshed all the same, then the error is told.
        dblkpProdutosExit();
        // The original exception goes on to the caller once the queries are refreshed.
        throw;
    }
    if (escolhido > 0)
        dblkpProdutos->setKeyValue(escolhido);
    dblkpProdutosExit();
}

void TFDadosMedicamento::BitBtn1Click()
{
    // Checked first: with no choice and with the blank entry the key is 0, and neither can be
    // saved.
    if (chaveMedicamento(dblkpProdutos) <= 0) {
        vcl::showMessage(QStringLiteral("Selecione um produto!"));
        dblkpProdutos->setFocus();
        return;
    }
    // A date typed halfway would print as typed: it is refused here, where it can be mended.
    const struct {
        vcl::DateEdit* edit;
        const char* nome;
    } datas[] = {{edtDataFabricacao, "Data de Fabricação"}, {edtDataVencimento, "Data de Vencimento"}};
    for (const auto& d : datas) {
        // An empty date is allowed; only a date that is filled in but not valid is refused.
        if (!d.edit->isEmpty() && !d.edit->date().isValid()) {
            vcl::showMessage(QStringLiteral("%1 inválida! Informe a data como dd/mm/aaaa.").arg(QString::fromUtf8(d.nome)));
            d.edit->setFocus();
            return;
        }
    }
    // The composition of the product now chosen, also when the list was never left (a product picked by
    // the search and nothing typed since).
    if (!QComposicao->isActive() ||
        QComposicao->paramByName(QStringLiteral("codproduto")).value().toLongLong() != chaveMedicamento(dblkpProdutos))
        dblkpProdutosExit();

    // Customer and product names are read from their lists by key, so the blank entry or no choice
    // gives an empty text.
    cliente = textoDaListaMedicamento(QClientes, dblkpClientes, QStringLiteral("codcliente"),
                                      QStringLiteral("razaosocialnome"));
    dataFabricacao = edtDataFabricacao->text();
    dataVencimento = edtDataVencimento->text();
    produto = textoDaListaMedicamento(QProdutos, dblkpProdutos, QStringLiteral("codproduto"), QStringLiteral("descricao"));
    lote = edtLote->text();
    numero = edtNumero->text();
    medico = edtMedico->text();
    indicacao = edtIndicacao->toPlainText();
    crf = edtCRF->text();
    // Any id other than 1, including -1 when neither button is checked, gives "Interno".
    usoMedicamento = rgUso->checkedId() == 1 ? QStringLiteral("Externo") : QStringLiteral("Interno");
    QStringList nomes;
    // With components A, B and C the text is "A ; B ; C"; a product with no components gives an
    // empty text.
    for (QComposicao->first(); !QComposicao->eof(); QComposicao->next())
        nomes << QComposicao->fieldByName(QStringLiteral("nomeproduto")).asString();
    composicao = nomes.join(QStringLiteral(" ; "));
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = false;
    accept();
}

void TFDadosMedicamento::BitBtn2Click()
{
    reject();
}

void TFDadosMedicamento::done(int resultado)
{
    // However the dialog closes (the close box and Escape included), only "Gravar" lets the label print.
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = resultado != QDialog::Accepted;
    QDialog::done(resultado);
}
