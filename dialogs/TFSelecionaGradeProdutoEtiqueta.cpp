/*
 * Backs the grade picker: a product is chosen by typing its code or from a description lookup, and
 * the grade list is then narrowed to that product's grades. Both lists are queries built here,
 * without a connection when none is given; FormShow supplies one before the first reading. Exiting
 * the code edit ties the two lookups together, and OK or Cancel then acts on the main window's
 * product query `QProduto1`.
 */
#include "dialogs/TFSelecionaGradeProdutoEtiqueta.h"

#include "controls/TDBLookupComboBoxC.h"
#include "platform/db/Query.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFSelecionaGradeProdutoEtiqueta.h"

TFSelecionaGradeProdutoEtiqueta* FSelecionaGradeProdutoEtiqueta = nullptr;

// Builds `gradecompleta` as name and colour joined by " - " when the colour is not empty, else the
// name alone. For example, "P" with "Azul" gives "P - Azul", and "P" with a null colour gives "P".
// Rows come ordered by product, then by grade.
QString TFSelecionaGradeProdutoEtiqueta::ComandoListaGrade()
{
    return QStringLiteral("select\n"
                          "g.codgrade,\n"
                          "g.codproduto,\n"
                          "cast(case when coalesce(g.cor, '') <> '' then coalesce(g.nomegrade, '') || ' - ' || g.cor\n"
                          "          else g.nomegrade end as varchar(40)) as gradecompleta,\n"
                          "g.nomegrade,\n"
                          "g.cor\n"
                          "from grade g\n"
                          "left join tamanhos t on t.codtamanho = g.codtamanho\n"
                          "order by g.codproduto, g.codgrade");
}

TFSelecionaGradeProdutoEtiqueta::TFSelecionaGradeProdutoEtiqueta(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(new Ui::TFSelecionaGradeProdutoEtiqueta), m_conexao(conexao)
{
    ui->setupUi(this);
    edt1 = ui->edt1;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox4 = ui->DBLookupComboBox4;
    btnBtn_QtdEtOk = ui->btnBtn_QtdEtOk;
    btnBtn_QtdCancel = ui->btnBtn_QtdCancel;

    // Both queries start on `m_conexao`, which may be null here; FormShow gives a connection to
    // any query still without one.
    QListaProduto = new db::Query(m_conexao, this);
    QListaProduto->setObjectName(QStringLiteral("QListaProduto"));
    // The first branch yields one row of code 0 with an empty description per product, and `union`
    // folds these into the single blank choice.
    QListaProduto->setSql(QStringLiteral("select\n"
                                         "0 as codproduto,\n"
                                         "cast('' as varchar(60)) as descricao\n"
                                         "from produto\n"
                                         "union \n"
                                         "select\n"
                                         "codproduto,\n"
                                         "cast(descricao as varchar(60)) as descricao\n"
                                         "from produto\n"
                                         "order by descricao"));
    QListaGrade = new db::Query(m_conexao, this);
    QListaGrade->setObjectName(QStringLiteral("QListaGrade"));
    QListaGrade->setSql(ComandoListaGrade());

    DBLookupComboBox1->setKeyField(QStringLiteral("codproduto"));
    DBLookupComboBox1->setListField(QStringLiteral("descricao"));
    DBLookupComboBox1->setListSource(QListaProduto);
    DBLookupComboBox1->set_02Titulo(ui->lbl2);
    DBLookupComboBox4->setKeyField(QStringLiteral("codgrade"));
    DBLookupComboBox4->setListField(QStringLiteral("gradecompleta"));
    DBLookupComboBox4->setListSource(QListaGrade);
    DBLookupComboBox4->set_02Titulo(ui->lbl3);

    vcl::connect(vcl::ExitFilter::install(edt1), &vcl::ExitFilter::exited, this, &TFSelecionaGradeProdutoEtiqueta::edt1Exit);
    vcl::connect(btnBtn_QtdEtOk, &QPushButton::clicked, this, &TFSelecionaGradeProdutoEtiqueta::btnBtn_QtdEtOkClick);
    vcl::connect(btnBtn_QtdCancel, &QPushButton::clicked, this, &TFSelecionaGradeProdutoEtiqueta::btnBtn_QtdCancelClick);
}

TFSelecionaGradeProdutoEtiqueta::~TFSelecionaGradeProdutoEtiqueta()
{
    delete ui;
}

// Picks the connection in order: the one passed in, then the main window's, then the application
// context's. It returns null only when all three are missing.
db::Connection* TFSelecionaGradeProdutoEtiqueta::conexao() const
{
    if (m_conexao)
        return m_conexao;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

void TFSelecionaGradeProdutoEtiqueta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFSelecionaGradeProdutoEtiqueta::FormShow()
{
    // A query that already has a connection keeps it; it is closed first because its connection is
    // only swapped while it is closed.
    for (db::Query* q : {QListaProduto, QListaGrade}) {
        if (!q->connection()) {
            q->close();
            q->setConnection(conexao());
        }
    }
    // Only the product list is read here; the grade list stays closed until edt1Exit finds a known
    // code.
    QListaProduto->close();
    QListaProduto->open();
    edt1->setFocus();
}

void TFSelecionaGradeProdutoEtiqueta::edt1Exit()
{
    // A code that is not a number is as unknown as a code no product has.
    qint64 codigo = 0;
    // The check short-circuits: empty text, a non-number, a closed list or a code with no row all
    // end as unknown. `locate` also moves the list to the found row, which the next line reads.
    const bool conhecido = !edt1->text().isEmpty() && rtl::tryStrToInt64(edt1->text(), codigo) &&
                           QListaProduto->isActive() && QListaProduto->locate(QStringLiteral("codproduto"), codigo);
    if (conhecido) {
        DBLookupComboBox1->setKeyValue(QListaProduto->fieldByName(QStringLiteral("codproduto")).value());
        QListaGrade->close();
        // For code 15 the grade list keeps only rows whose `codproduto` is 15. It is closed first
        // so the filter applies to the reopened reading.
        QListaGrade->setFilter(QStringLiteral("codproduto = ") + rtl::quotedStr(QString::number(codigo)));
        QListaGrade->setFiltered(true);
        QListaGrade->open();
    } else {
        // An unknown code blanks the description and leaves the grade list closed and unfiltered,
        // so no stale grades stay offered.
        DBLookupComboBox1->setKeyValue(QVariant());
        QListaGrade->close();
        QListaGrade->setFiltered(false);
        QListaGrade->setFilter(QString());
    }
}

void TFSelecionaGradeProdutoEtiqueta::btnBtn_QtdEtOkClick()
{
    const QVariant chave = DBLookupComboBox1->KeyValue();
    // The blank row's code 0 fails `> 0`, so choosing it opens nothing. The dialog is accepted
    // either way.
    if (!chave.isNull() && chave.toLongLong() > 0 && FImprimeEtiqueta) {
        db::Query& produto = *FImprimeEtiqueta->QProduto1;
        produto.close();
        produto.paramByName(QStringLiteral("codproduto")).setValue(chave);
        produto.open();
    }
    accept();
}

void TFSelecionaGradeProdutoEtiqueta::btnBtn_QtdCancelClick()
{
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->QProduto1->close();
    reject();
}
