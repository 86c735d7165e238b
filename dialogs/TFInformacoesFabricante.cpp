#include "dialogs/TFInformacoesFabricante.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/PictureButton.h"
#include "ui_TFInformacoesFabricante.h"

#include <QGuiApplication>
#include <QKeyEvent>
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
    Edit1->setFocus();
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
