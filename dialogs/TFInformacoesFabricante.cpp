#include "dialogs/TFInformacoesFabricante.h"

#include "controls/TEnterTabC.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFInformacoesFabricante.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

TFInformacoesFabricante* FInformacoesFabricante = nullptr;

TFInformacoesFabricante::TFInformacoesFabricante(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ui(new Ui::TFInformacoesFabricante)
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Edit3 = ui->Edit3;
    edtTemperatura = ui->edtTemperatura;
    edtendereco = ui->edtendereco;
    edtValorEner = ui->edtValorEner;
    edtCarboidratos = ui->edtCarboidratos;
    edtAcucaresTotais = ui->edtAcucaresTotais;
    edtAcucaresAdd = ui->edtAcucaresAdd;
    edtProteinas = ui->edtProteinas;
    edtGordTotais = ui->edtGordTotais;
    edtGordSatu = ui->edtGordSatu;
    edtGordTrans = ui->edtGordTrans;
    edtFibrasAlimen = ui->edtFibrasAlimen;
    edtSodio = ui->edtSodio;
    btnGravar = ui->btnGravar;
    btnCancelar = ui->btnCancelar;
    btnGravar->setKind(vcl::PictureButton::OK);
    btnGravar->setText(QStringLiteral("Imprimir"));
    btnCancelar->setKind(vcl::PictureButton::Cancel);
    vcl::connect(btnGravar, &QPushButton::clicked, this, &TFInformacoesFabricante::btnGravarClick);
    vcl::connect(btnCancelar, &QPushButton::clicked, this, &TFInformacoesFabricante::btnCancelarClick);

    EnterTabC1 = new TEnterTabC(this);
    EnterTabC1->setObjectName(QStringLiteral("EnterTabC1"));
    EnterTabC1->setEnterAsTab(true);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    // Seen before the Enter-as-Tab filter (the last filter installed runs first), so Enter in the last field
    // prints instead of going round to the first: the job can be finished from the keyboard.
    qApp->installEventFilter(this);
}

TFInformacoesFabricante::~TFInformacoesFabricante()
{
    delete ui;
}

void TFInformacoesFabricante::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFInformacoesFabricante::FormShow()
{
    cancelado = true;
    Edit1->setText(emitente.razaosocial);
    Edit2->setText(emitente.cnpjcpf);
    Edit3->setText(emitente.telefone);
    // One blank between the parts, also around an empty one, as the address always read.
    edtendereco->setText(QStringList{emitente.logradouro, emitente.numero, emitente.bairro, emitente.cep,
                                     emitente.nomecidade, emitente.uf}
                             .join(u' '));
    if (!alternativa.razaosocial.isEmpty()) {
        const int resposta =
            vcl::askBeforePrinting(QStringLiteral("Deseja utilizar endereço alternativo?"), QStringLiteral("Confirmar"),
                                   vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
        if (resposta == vcl::IDYES) {
            Edit1->setText(alternativa.razaosocial);
            Edit2->setText(alternativa.cnpjcpf);
            Edit3->setText(alternativa.telefone);
            edtendereco->setText(alternativa.endereco);
        } else if (resposta != vcl::IDNO) {
            // Left without an answer: the label is not wanted. Closed once the showing is over, as "Cancelar".
            QMetaObject::invokeMethod(this, &TFInformacoesFabricante::btnCancelarClick, Qt::QueuedConnection);
            return;
        }
    }
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setCursorPosition(0);
    Edit1->setFocus();
}

QList<std::pair<QLineEdit*, QLabel*>> TFInformacoesFabricante::nutrientes() const
{
    return {{edtValorEner, ui->LabelN1},    {edtCarboidratos, ui->LabelN2}, {edtAcucaresTotais, ui->LabelN3},
            {edtAcucaresAdd, ui->LabelN4},  {edtProteinas, ui->LabelN5},    {edtGordTotais, ui->LabelN6},
            {edtGordSatu, ui->LabelN7},     {edtGordTrans, ui->LabelN8},    {edtFibrasAlimen, ui->LabelN9},
            {edtSodio, ui->LabelN10}};
}

std::optional<rtl::Currency> NumeroDigitado(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
    const QString t = texto.trimmed();
    rtl::Currency valor;
    if (!numero.match(t).hasMatch() || !rtl::tryStrToCurr(t, valor))
        return std::nullopt;
    return valor;
}

// The label prints each amount as typed: only digits with a decimal comma, or nothing.
bool TFInformacoesFabricante::nutrientesValidos()
{
    for (const auto& [edit, legenda] : nutrientes()) {
        const QString valor = edit->text().trimmed();
        if (valor.isEmpty() || NumeroDigitado(valor)) {
            edit->setText(valor);
            continue;
        }
        vcl::showMessage(QStringLiteral("O valor de \"%1\" não é um número: \"%2\". Digite só o número, com vírgula "
                                        "nos decimais (ex: 0,5).")
                             .arg(legenda->text(), valor));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

// Enter in the last field of the tab order prints. A name or an address longer than its edit shows its
// beginning: once the cursor has left it, and while it is all selected on the way in (typing still replaces
// it whole).
bool TFInformacoesFabricante::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == edtendereco && isVisible()) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnGravarClick();
            return true;
        }
    }
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (e && event->type() == QEvent::FocusOut)
        e->setCursorPosition(0);
    if (e && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(
            e,
            [e] {
                const qsizetype n = e->text().size();
                if (e->hasFocus() && n > 0 && e->selectedText() == e->text())
                    e->setSelection(int(n), -int(n));
            },
            Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void TFInformacoesFabricante::keyPressEvent(QKeyEvent* event)
{
    // The window has no title bar to close it with; Escape is its way out and counts as "Cancelar".
    if (event->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFInformacoesFabricante::btnGravarClick()
{
    if (nutrientesNaEtiqueta && !nutrientesValidos())
        return;
    nome_fabricante = Edit1->text();
    cnpj_fabricante = Edit2->text();
    telefone_fabricante = Edit3->text();
    endereco_fabricante = edtendereco->text();
    temperatura_fabricante = edtTemperatura->text();
    cancelado = false;
    accept();
}

void TFInformacoesFabricante::btnCancelarClick()
{
    cancelado = true;
    reject();
}
