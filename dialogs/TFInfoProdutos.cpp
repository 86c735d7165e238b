#include "dialogs/TFInfoProdutos.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DateEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/KeptEntries.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFInfoProdutos.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTime>

TFInfoProdutos* FInfoProdutos = nullptr;

namespace {

const QString HoraVazia = QStringLiteral("  :  ");

} // namespace

TFInfoProdutos::TFInfoProdutos(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFInfoProdutos)
{
    ui->setupUi(this);
    edtDescricao = ui->edtDescricao;
    edtDataFabricacao = ui->edtDataFabricacao;
    edtHoraFabricacao = ui->edtHoraFabricacao;
    edtQtd = ui->edtQtd;
    edtOrigem = ui->edtOrigem;
    edtCnpjOrigem = ui->edtCnpjOrigem;
    edtIma = ui->edtIma;
    RadioGroup1Caixa = ui->RadioGroup1;
    BitBtn1 = ui->BitBtn1;
    BitBtn2 = ui->BitBtn2;
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->addButton(ui->rbGramas, 0);
    RadioGroup1->addButton(ui->rbUnidades, 1);
    RadioGroup1->addButton(ui->rbQuilos, 2);
    BitBtn1->setKind(vcl::PictureButton::OK);
    BitBtn1->setText(QStringLiteral("Gravar"));
    BitBtn2->setKind(vcl::PictureButton::Cancel);
    vcl::connect(BitBtn1, &QPushButton::clicked, this, &TFInfoProdutos::BitBtn1Click);
    vcl::connect(BitBtn2, &QPushButton::clicked, this, &TFInfoProdutos::BitBtn2Click);
    // Date, Enter, hour, Enter, quantity, Enter...: each value lands in its own field.
    UsarEnterComoTab(this);
    vcl::keepAcceptedEntries(*this, {edtDataFabricacao, edtHoraFabricacao});
}

TFInfoProdutos::~TFInfoProdutos()
{
    delete ui;
}

void TFInfoProdutos::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFInfoProdutos::FormShow()
{
    // Closing the window without "Gravar" is a cancel: data of an earlier job is never printed again.
    cancelado = true;
    edtDescricao->setText(descricaoProduto);
    // The date a label gets when none is typed is shown where it can be seen and changed: today's.
    if (edtDataFabricacao->isEmpty())
        edtDataFabricacao->setDate(rtl::toQDate(rtl::date()));
    // The description comes filled in; what is typed first is the date, which a typed one replaces whole.
    edtDataFabricacao->setFocus();
    edtDataFabricacao->selectAll();
}

void TFInfoProdutos::BitBtn1Click()
{
    // Everything is checked before anything is handed back, so a refused field changes nothing.
    auto recusar = [](QWidget* campo, const QString& mensagem) {
        vcl::showMessage(mensagem);
        campo->setFocus();
    };
    // The date shows today's until another is typed: an edit emptied by hand is a date left out, said so.
    if (!edtDataFabricacao->date().isValid())
        return recusar(edtDataFabricacao, QStringLiteral("Informe uma data de fabricação válida!"));
    const QString data = edtDataFabricacao->text();

    const QString hora = edtHoraFabricacao->displayText();
    if (hora != HoraVazia && !QTime::fromString(hora, QStringLiteral("HH:mm")).isValid())
        return recusar(edtHoraFabricacao, QStringLiteral("Informe uma hora de fabricação válida (hh:mm)!"));

    static const QRegularExpression numero(QStringLiteral("^[0-9]+(,[0-9]{1,3})?$"));
    const QString textoQtd = edtQtd->text().trimmed();
    rtl::Currency quantidade;
    if (!textoQtd.isEmpty()) {
        if (!numero.match(textoQtd).hasMatch())
            return recusar(edtQtd, QStringLiteral("Quantidade inválida! Informe um número com até 3 casas "
                                                  "decimais, separadas por vírgula."));
        quantidade = rtl::strToCurr(textoQtd);
    }
    const int item = RadioGroup1->checkedId();
    const QString unidade = item == 1 ? QStringLiteral("UND") : item == 2 ? QStringLiteral("KG") : QStringLiteral("G");
    if (unidade == QLatin1String("UND") && quantidade.truncated(0) != quantidade)
        return recusar(edtQtd, QStringLiteral("Para a unidade UND informe uma quantidade inteira."));
    if (quantidadeObrigatoria && quantidade <= rtl::Currency(0))
        return recusar(edtQtd, QStringLiteral("Informe a quantidade do produto, maior que zero: ela dá o preço "
                                              "da etiqueta."));

    dados.DESCRICOES = edtDescricao->text();
    dados.DATAFABRICACAO = data;
    dados.HORAFABRICACAO = hora;
    dados.QUANTIDADES = quantidade;
    dados.unidade = unidade;
    dados.origem = edtOrigem->text();
    dados.CNPJ = edtCnpjOrigem->text();
    dados.RegistroIMA = edtIma->text();
    cancelado = false;
    accept();
}

void TFInfoProdutos::BitBtn2Click()
{
    cancelado = true;
    reject();
}

void TFInfoProdutos::done(int resultado)
{
    // However the dialog closes, the next product starts without this one's texts; the date, the hour and
    // the unit usually repeat and stay.
    for (QLineEdit* edit : {edtDescricao, edtQtd, edtOrigem, edtCnpjOrigem, edtIma})
        edit->clear();
    QDialog::done(resultado);
}

TFInfoProdutos& CaixaInfoProdutos(QWidget* parent)
{
    return vcl::ensureForm(FInfoProdutos, parent);
}
