/*
 * Asks for the manufacture and expiry dates, portion, weights and lot of the product about to be
 * printed, opening only the fields the current print model uses. The static predicates
 * ValidadeAberta, PorcaoAberta and ValidadeObrigatoria decide from the model text, and FormShow
 * applies them and rereads the product's lots. "OK" checks the dates, builds a DatasFabVal and
 * stores it in `dados` in one step. PerguntarDatasFabVal sets the product code and shelf life,
 * runs the dialog modally and copies the result into the label window; PosicionarLote later moves
 * a lot list to the lot kept in `dados`.
 */
#include "dialogs/TFDatasFabVal.h"

#include "controls/TDBLookupComboBoxC.h"
#include "controls/TEnterTabC.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeyFilters.h"
#include "platform/vcl/KeptEntries.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFDatasFabVal.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFDatasFabVal* FDatasFabVal = nullptr;

namespace {

const QString& datasFabValDiasEntreDatas()
{
    // Function-local statics hold the model texts that the checks below compare by value.
    static const QString m = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta MOD2");
    return m;
}

const QString& datasFabValValidadePorDias()
{
    static const QString m = QStringLiteral("9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 6");
    return m;
}

const QString& datasFabValSemValidade()
{
    static const QString m = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 21");
    return m;
}

// The models without portion and check box (the expiry date stays open).
bool datasFabValSemPorcao(const QString& modelo)
{
    // A model text matches only when it is equal character for character; any other text counts as
    // a model with portion.
    return modelo == QLatin1String("6cm Largura x 3cm Altura = 1 Etiqueta MOD2") ||
           modelo == QLatin1String("4cm Largura x 4cm Altura = 1 Etiqueta MOD 13") ||
           modelo == QLatin1String("8,5cm Largura x 4cm Altura = 2 Etiqueta") || modelo == datasFabValDiasEntreDatas();
}

QString datasFabValData(const QDate& data)
{
    // Day and month are two digits and the year four, the form every date text handed back here
    // takes.
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

bool TFDatasFabVal::ValidadeAberta(const QString& modelo)
{
    // Only the model of datasFabValSemValidade closes the expiry date; every other text, unknown
    // ones included, leaves it open.
    return modelo != datasFabValSemValidade();
}

bool TFDatasFabVal::PorcaoAberta(const QString& modelo)
{
    // Portion and check box are closed for the four models of datasFabValSemPorcao and for the
    // model without expiry; every other model has them open.
    return !datasFabValSemPorcao(modelo) && modelo != datasFabValSemValidade();
}

bool TFDatasFabVal::ValidadeObrigatoria(const QString& modelo)
{
    // Required except for the model with no expiry and the model whose expiry is computed from the
    // product's shelf life in days.
    return modelo != datasFabValSemValidade() && modelo != datasFabValValidadePorDias();
}

TFDatasFabVal::TFDatasFabVal(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFDatasFabVal),
      m_conexao(conexao)
{
    ui->setupUi(this);
    DateEdit1 = ui->DateEdit1;
    DateEdit2 = ui->DateEdit2;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    EditQtdePorcao = ui->EditQtdePorcao;
    EditPesoProduto = ui->EditPesoProduto;
    CBExibirComposicaoManual = ui->CBExibirComposicaoManual;
    EditPesoEmbalado = ui->EditPesoEmbalado;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;
    vcl::DigitsOnlyFilter::install(EditPesoEmbalado);
    vcl::keepAcceptedEntries(*this, {DateEdit1, DateEdit2, EditQtdePorcao, EditPesoProduto, EditPesoEmbalado});

    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);

    // Built with `m_conexao`, which may be null; FormShow gives it a connection before the first
    // open.
    QListaLoteProduto = new db::Query(m_conexao, this);
    QListaLoteProduto->setObjectName(QStringLiteral("QListaLoteProduto"));
    QListaLoteProduto->setSql(QStringLiteral("select\n"
                                             "codloteproduto,\n"
                                             "codproduto,\n"
                                             "numerolote,\n"
                                             "quantidadelote,\n"
                                             "datacompra,\n"
                                             "datavalidade\n"
                                             "from loteproduto \n"
                                             "where codproduto = :codproduto\n"
                                             "order by codloteproduto"));
    DBLookupComboBox1->setKeyField(QStringLiteral("codloteproduto"));
    DBLookupComboBox1->setListField(QStringLiteral("numerolote"));
    DBLookupComboBox1->setListSource(QListaLoteProduto);
    DBLookupComboBox1->set_02Titulo(ui->Label3);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFDatasFabVal::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDatasFabVal::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
}

TFDatasFabVal::~TFDatasFabVal()
{
    delete ui;
}

db::Connection* TFDatasFabVal::conexao() const
{
    if (m_conexao)
        return m_conexao;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

void TFDatasFabVal::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFDatasFabVal::FormShow()
{
    // Assumed cancelled until OK succeeds, so the close box, which only rejects, leaves it true.
    cancelado = true;
    // The model is read once per showing; OK works from this copy, so a model changed while the
    // dialog is open is not seen.
    m_modelo = ContextoImpressao.ModeloImpressao;
    const bool porcao = PorcaoAberta(m_modelo);
    DateEdit1->setEnabled(true);
    DateEdit2->setEnabled(ValidadeAberta(m_modelo));
    EditQtdePorcao->setEnabled(porcao);
    EditPesoProduto->setEnabled(true);
    EditPesoEmbalado->setEnabled(true);
    CBExibirComposicaoManual->setEnabled(porcao);

    // The lots are reread at every opening; a lot chosen for another product is forgotten.
    QListaLoteProduto->close();
    if (!QListaLoteProduto->connection())
        QListaLoteProduto->setConnection(conexao());
    // `codproduto` is set by PerguntarDatasFabVal before exec; it is 0 when the label window had
    // no product row.
    QListaLoteProduto->paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    QListaLoteProduto->open();
    const QVariant escolhido = DBLookupComboBox1->KeyValue();
    // The earlier choice is kept only when that lot is in this product's list; otherwise the combo
    // is emptied.
    if (escolhido.isNull() || !QListaLoteProduto->locate(QStringLiteral("codloteproduto"), escolhido))
        DBLookupComboBox1->setKeyValue(QVariant());
    // A product with no lots disables the combo, and OK then hands back no lot.
    DBLookupComboBox1->setEnabled(!QListaLoteProduto->isEmpty());
    DateEdit1->setFocus();
}

void TFDatasFabVal::Btn_QtdEtOkClick()
{
    // Every date is checked before anything is handed back, so a refused "OK" changes nothing.
    auto recusar = [](vcl::DateEdit* edit, const QString& mensagem) {
        vcl::showMessage(mensagem);
        edit->setFocus();
        return false;
    };
    auto conferir = [&recusar](vcl::DateEdit* edit, bool obrigatoria, const QString& vazia,
                               const QString& invalida) {
        // An empty field passes when optional; when required, `recusar` shows the message and its
        // false result refuses OK.
        if (edit->isEmpty())
            return !obrigatoria || recusar(edit, vazia);
        // A filled field must hold a valid date; otherwise the message for an invalid date is
        // shown.
        return edit->date().isValid() || recusar(edit, invalida);
    };
    const bool diasEntreDatas = m_modelo == datasFabValDiasEntreDatas();
    const bool validadePorDias = m_modelo == datasFabValValidadePorDias();
    // Read from the enabled state FormShow set from the model.
    const bool validadeAberta = DateEdit2->isEnabled();
    // The expiry date is checked first, as it is the one most models require.
    if (validadeAberta && !conferir(DateEdit2, ValidadeObrigatoria(m_modelo),
                                    QStringLiteral("Informe a data de validade."),
                                    QStringLiteral("Informe uma data de validade válida.")))
        return;
    if (!conferir(DateEdit1, diasEntreDatas || validadePorDias, QStringLiteral("Informe a data de fabricação."),
                  QStringLiteral("Informe uma data de fabricação válida.")))
        return;

    const QDate fabricacao = DateEdit1->date();
    DatasFabVal d;
    d.fabricacao = fabricacao.isValid() ? datasFabValData(fabricacao) : QString();
    if (diasEntreDatas)
        d.validade = QString::number(qAbs(fabricacao.daysTo(DateEdit2->date()))) + QStringLiteral(" Dias");
    else if (validadePorDias)
        d.validade = datasFabValData(fabricacao.addDays(diasValidade));
    else if (validadeAberta && DateEdit2->date().isValid())
        d.validade = datasFabValData(DateEdit2->date());
    const QString porcao = EditQtdePorcao->isEnabled() ? EditQtdePorcao->text().trimmed() : QString();
    // A portion "250g" becomes "(250g)"; an empty or closed field gives an empty text, not "()".
    d.qtdeporporcaonutricional = porcao.isEmpty() ? QString() : QLatin1Char('(') + porcao + QLatin1Char(')');
    const QString peso = EditPesoProduto->text().trimmed();
    // Empty weights become "0" rather than an empty text.
    d.pesoinfonutricional = peso.isEmpty() ? QStringLiteral("0") : peso;
    const QString pesoEmbalado = EditPesoEmbalado->text().trimmed();
    d.pesoembaladoproduto = pesoEmbalado.isEmpty() ? QStringLiteral("0") : pesoEmbalado;
    // "Limpar" leaves the key 0, which no lot has.
    const QVariant lote = DBLookupComboBox1->isEnabled() ? DBLookupComboBox1->KeyValue() : QVariant();
    // A null key or the key 0 both mean no lot.
    d.codloteproduto = lote.isNull() || lote.toLongLong() == 0 ? QVariant() : lote;
    d.exibirComposicaoManual = CBExibirComposicaoManual->isEnabled() && CBExibirComposicaoManual->isChecked();
    dados = d;
    cancelado = false;
    accept();
}

void TFDatasFabVal::Btn_QtdCancelClick()
{
    cancelado = true;
    // Only the manufacture date is cleared; the other fields of `dados` keep the last values OK
    // handed back.
    dados.fabricacao.clear();
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    reject();
}

void TFDatasFabVal::PosicionarLote(db::Query& lista) const
{
    // A closed list is left as it is.
    if (!lista.isActive())
        return;
    const QVariant lote = dados.codloteproduto;
    if (!lote.isNull() && lista.locate(QStringLiteral("codloteproduto"), lote))
        return;
    // With no lot kept, or one the list lacks, the list goes to its first row.
    lista.first();
}

TFDatasFabVal& CaixaDatasFabVal(QWidget* parent)
{
    return vcl::ensureForm(FDatasFabVal, parent);
}

bool PerguntarDatasFabVal(TFImprimeEtiqueta& janela)
{
    TFDatasFabVal& dialogo = CaixaDatasFabVal(&janela);
    const db::Query& produto = *janela.ZQuery1;
    const bool temProduto = produto.isActive() && !produto.isEmpty();
    // Without an open product row both the code and the shelf life are 0, so the lot list comes
    // back empty.
    dialogo.codproduto = temProduto ? produto.fieldByName(QStringLiteral("codproduto")).asInteger() : 0;
    dialogo.diasValidade = temProduto ? static_cast<int>(produto.fieldByName(QStringLiteral("validade")).asInteger()) : 0;
    dialogo.exec();
    janela.cancelado = dialogo.cancelado;
    // On cancel only the window's manufacture date is cleared; its other fields keep their earlier
    // values.
    if (dialogo.cancelado) {
        janela.fabricacao.clear();
        return false;
    }
    const DatasFabVal& d = dialogo.dados;
    janela.fabricacao = d.fabricacao;
    janela.validade = d.validade;
    janela.qtdeporporcaonutricional = d.qtdeporporcaonutricional;
    janela.pesoinfonutricional = d.pesoinfonutricional;
    janela.pesoembaladoproduto = d.pesoembaladoproduto;
    return true;
}
