/*
 * Prints sterilisation labels for the product that is current in the main window, from a form
 * built by the generated ui class. Each showing binds the read-only material field to the main
 * window's product query and reloads that product's lots with the grid columns set. A double-click
 * on the grid clears the typed fields, dates the print today and copies the current lot's validity
 * and number. "Imprimir" either passes the window to entregarDados or fills eight layout variables
 * from the fields and prints one job.
 */
#include "jobs/TFEtiquetaEsterelizacao.h"

#include "controls/TDBEditC.h"
#include "controls/TDBGridC.h"
#include "jobs/ImprimirLayout.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFEtiquetaEsterelizacao.h"

#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

TFEtiquetaEsterelizacao* FEtiquetaEsterelizacao = nullptr;

namespace {

// :CODPRODUTO is set in FormShow before each open.
const QString sqlLotesEsterilizacao =
    QStringLiteral("SELECT LP.CODLOTEPRODUTO, LP.CODPRODUTO, P.DESCRICAO, LP.NUMEROLOTE, LP.QUANTIDADELOTE, "
                   "LP.DATACOMPRA, LP.DATAVALIDADE,\n"
                   "    LP.STATUS, LP.CPRODANVISA\n"
                   "FROM LOTEPRODUTO LP\n"
                   "INNER JOIN PRODUTO P ON P.CODPRODUTO=LP.CODPRODUTO\n"
                   "WHERE LP.CODPRODUTO=:CODPRODUTO");

// Runs after each open, on the fields of the open query. A null title hides the column; here that
// is codproduto, which is always the shown product anyway.
void configurarGradeLotesEsterilizacao(db::Query& q)
{
    const struct {
        const char* campo;
        const char* titulo; // null: hidden
    } colunas[] = {{"codloteproduto", "Cod. Lote"},  {"codproduto", nullptr},          {"descricao", "Descrição"},
                   {"numerolote", "Lote"},           {"quantidadelote", "QTD Lote"},   {"datacompra", "Data Compra"},
                   {"datavalidade", "Data Validade"}, {"status", "Status"},            {"cprodanvisa", "Anvisa"}};
    for (const auto& c : colunas) {
        db::Field f = q.fieldByName(QLatin1String(c.campo));
        f.setVisible(c.titulo != nullptr);
        if (c.titulo)
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
}

} // namespace

TFEtiquetaEsterelizacao::TFEtiquetaEsterelizacao(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFEtiquetaEsterelizacao)
{
    ui->setupUi(this);
    // The members point at the ui's widgets, which are children of the dialog; the ui object
    // itself is deleted in the destructor.
    DBEditC1 = ui->DBEditC1;
    DBGrid7 = ui->DBGrid7;
    edtCiclo = ui->edtCiclo;
    edtPecas = ui->edtPecas;
    dtImpressao = ui->dtImpressao;
    dtValidadeLote = ui->dtValidadeLote;
    edtLote = ui->edtLote;
    edtResponsavel = ui->edtResponsavel;
    edtOperador = ui->edtOperador;
    btnImprimir = ui->btnImprimir;

    // Contexto may still be null when the form is built; FormShow attaches its connection later if
    // the query has none.
    QListaLoteProduto = new db::Query(Contexto ? &Contexto->ZConnection1 : nullptr, this);
    QListaLoteProduto->setObjectName(QStringLiteral("QListaLoteProduto"));
    QListaLoteProduto->setSql(sqlLotesEsterilizacao);
    DBGrid7->setDataSource(QListaLoteProduto);
    DBGrid7->setReadOnly(true);
    DBGrid7->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The viewport sees the double-click also where there is no row (a product without lots).
    DBGrid7->viewport()->installEventFilter(this);

    DBEditC1->setReadOnly(true);
    // The edit only shows the product description, so set_01Obrigatorio, set_03SomenteNumeros and
    // set_04VerificaDuplicado are switched off.
    DBEditC1->set_01Obrigatorio(false);
    DBEditC1->set_03SomenteNumeros(false);
    DBEditC1->set_04VerificaDuplicado(false);

    vcl::connect(btnImprimir, &QPushButton::clicked, this, &TFEtiquetaEsterelizacao::btnImprimirClick);
}

TFEtiquetaEsterelizacao::~TFEtiquetaEsterelizacao()
{
    delete ui;
}

void TFEtiquetaEsterelizacao::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

bool TFEtiquetaEsterelizacao::eventFilter(QObject* watched, QEvent* event)
{
    // The base filter sees the event first, then DBGrid7DblClick runs. The base result is
    // returned, so the grid's own handling of the double-click is kept.
    if (watched == DBGrid7->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const bool tratado = QDialog::eventFilter(watched, event);
        DBGrid7DblClick();
        return tratado;
    }
    return QDialog::eventFilter(watched, event);
}

void TFEtiquetaEsterelizacao::FormShow()
{
    // It rebinds only when the main window and its query exist and the edit is not already on that
    // query.
    if (FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1 && DBEditC1->DataSource() != FImprimeEtiqueta->ZQuery1) {
        DBEditC1->setDataSource(FImprimeEtiqueta->ZQuery1);
        DBEditC1->setDataField(QStringLiteral("descricao"));
    }
    if (!QListaLoteProduto->connection() && Contexto)
        QListaLoteProduto->setConnection(&Contexto->ZConnection1);
    // The query is closed before its parameter changes, so the open below runs with the new
    // product code.
    QListaLoteProduto->close();
    qint64 codproduto = 0;
    // Without a current product the code stays 0, and the lot query runs with CODPRODUTO 0.
    if (FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1 && FImprimeEtiqueta->ZQuery1->isActive() &&
        !FImprimeEtiqueta->ZQuery1->isEmpty())
        codproduto = FImprimeEtiqueta->ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger();
    QListaLoteProduto->paramByName(QStringLiteral("CODPRODUTO")).setValue(codproduto);
    QListaLoteProduto->open();
    configurarGradeLotesEsterilizacao(*QListaLoteProduto);
}

void TFEtiquetaEsterelizacao::DBGrid7DblClick()
{
    // Everything typed is cleared even when there is no lot, so a double-click on an empty grid
    // still resets the form with today's date. The validity then stays empty.
    for (QLineEdit* e : {edtCiclo, edtPecas, edtLote, edtResponsavel, edtOperador})
        e->clear();
    dtImpressao->clearDate();
    dtValidadeLote->clearDate();
    dtImpressao->setDate(rtl::toQDate(rtl::date()));
    if (!QListaLoteProduto->isActive() || QListaLoteProduto->isEmpty())
        return;
    dtValidadeLote->setDate(QListaLoteProduto->fieldByName(QStringLiteral("datavalidade")).asDate());
    edtLote->setText(QListaLoteProduto->fieldByName(QStringLiteral("numerolote")).asString());
}

void TFEtiquetaEsterelizacao::btnImprimirClick()
{
    // A job of its own: nothing an earlier job set on a layout (also one cancelled at a dialog) prints here.
    TrabalhoImpressao trabalho;
    // With entregarDados set, this window prints nothing. A true result closes it as accepted; a
    // false one leaves it open as it is.
    if (entregarDados) {
        if (entregarDados(*this))
            accept();
        return;
    }
    // The counter starts at 0 and is lent to ImprimirLayout for the call; the other options come
    // from OpcoesDoContexto with one copy.
    int copias = 0; // one job; the print dialog may ask for more
    OpcoesImprimirLayout opcoes = OpcoesDoContexto(OrigemCopias::Uma);
    opcoes.contadorProprio = &copias;
    opcoes.dialogoNaImpressao = true;
    // The fill reads the fields when the layout is filled, not when "Imprimir" is pressed. The
    // dates go in as the text their edits show.
    opcoes.preencher = [this](report::Layout& R) {
        const struct {
            const char* variavel;
            QString texto;
        } valores[] = {{"vmaterial", DBEditC1->text()},      {"vciclo", edtCiclo->text()},
                       {"vpecas", edtPecas->text()},         {"vimpressao", dtImpressao->text()},
                       {"vvalidade", dtValidadeLote->text()}, {"vlote", edtLote->text()},
                       {"vresponsavel", edtResponsavel->text()}, {"voperador", edtOperador->text()}};
        for (const auto& v : valores)
            R.setVariable(QLatin1String(v.variavel), v.texto);
    };
    ImprimirLayout(report::layout(QStringLiteral("TFEtiquetaEsterelizacao"), QStringLiteral("frxEtiquetaEsterializacao")),
                   opcoes);
}
