/*
 * Picks up to three customers for loyalty-card labels from three lookup boxes, each fed by its own
 * query over all customers. The queries are built in the constructor and reopened on every
 * showing. Each takes its connection from the constructor, the main label window or the
 * application context, in that order. OK reads the name and loyalty code of each chosen customer
 * from its box's list. Only when at least one customer is found does it write all three slots to
 * the main window and clear that window's cancelado flag; Cancelar sets the flag.
 */
#include "dialogs/TFSelecionaCliente.h"

#include "controls/TDBLookupComboBoxC.h"
#include "controls/TEnterTabC.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CancelKeys.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "ui_TFSelecionaCliente.h"

#include <QGuiApplication>
#include <QScreen>
#include <iterator>

TFSelecionaCliente* FSelecionaCliente = nullptr;

namespace {

const QString sqlClientes = QStringLiteral("select\n"
                                           "codcliente,\n"
                                           "razaosocialnome,\n"
                                           "codfidelidade\n"
                                           "from cliente\n"
                                           "order by razaosocialnome");

} // namespace

TFSelecionaCliente::TFSelecionaCliente(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ui(new Ui::TFSelecionaCliente),
      m_conexao(conexao)
{
    ui->setupUi(this);
    GroupBox1 = ui->GroupBox1;
    GroupBox2 = ui->GroupBox2;
    GroupBox3 = ui->GroupBox3;
    DBLookupComboBox1 = ui->DBLookupComboBox1;
    DBLookupComboBox2 = ui->DBLookupComboBox2;
    DBLookupComboBox3 = ui->DBLookupComboBox3;
    Btn_QtdEtOk = ui->Btn_QtdEtOk;
    Btn_QtdCancel = ui->Btn_QtdCancel;

    // Ties each query member to its object name and its box, so the loop below builds all three
    // the same way through a pointer to member.
    const struct {
        db::Query* TFSelecionaCliente::*lista;
        const char* nome;
        TDBLookupComboBoxC* caixa;
    } listas[] = {{&TFSelecionaCliente::QListaCliente, "QListaCliente", DBLookupComboBox1},
                  {&TFSelecionaCliente::QListaCliente2, "QListaCliente2", DBLookupComboBox2},
                  {&TFSelecionaCliente::QListaCliente3, "QListaCliente3", DBLookupComboBox3}};
    for (const auto& l : listas) {
        auto* q = new db::Query(m_conexao, this);
        q->setObjectName(QLatin1String(l.nome));
        q->setSql(sqlClientes);
        this->*l.lista = q;
        // The box holds codcliente as its value and shows razaosocialnome; OK later locates the
        // customer by that value.
        l.caixa->setKeyField(QStringLiteral("codcliente"));
        l.caixa->setListField(QStringLiteral("razaosocialnome"));
        l.caixa->setListSource(q);
    }

    ACBrEnterTab1 = new TEnterTabC(this);
    ACBrEnterTab1->setObjectName(QStringLiteral("ACBrEnterTab1"));
    ACBrEnterTab1->setEnterAsTab(true);

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFSelecionaCliente::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFSelecionaCliente::Btn_QtdCancelClick);
    vcl::cancelAsButton(*this, *Btn_QtdCancel);
}

TFSelecionaCliente::~TFSelecionaCliente()
{
    delete ui;
}

void TFSelecionaCliente::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TFSelecionaCliente::FormShow()
{
    db::Connection* conexao = m_conexao;
    // A connection given to the constructor wins; otherwise the main window's is used, then the
    // context's, whichever exists first.
    if (!conexao && FImprimeEtiqueta)
        conexao = &FImprimeEtiqueta->ZConnection1;
    if (!conexao && Contexto)
        conexao = &Contexto->ZConnection1;
    // Customers registered since the last time show up.
    for (db::Query* q : {QListaCliente, QListaCliente2, QListaCliente3}) {
        q->close();
        // Only a query without a connection takes the one found, so a query set up earlier keeps
        // its own.
        if (!q->connection())
            q->setConnection(conexao);
        q->open();
    }
    DBLookupComboBox1->setFocus();
}

void TFSelecionaCliente::Btn_QtdEtOkClick()
{
    struct Vaga {
        TDBLookupComboBoxC* caixa;
        db::Query* lista;
        QString TFImprimeEtiqueta::*nome;
        QString TFImprimeEtiqueta::*codigo;
    };
    const Vaga vagas[] = {
        {DBLookupComboBox1, QListaCliente, &TFImprimeEtiqueta::clientefidelidade1,
         &TFImprimeEtiqueta::codclientefidelidade1},
        {DBLookupComboBox2, QListaCliente2, &TFImprimeEtiqueta::clientefidelidade2,
         &TFImprimeEtiqueta::codclientefidelidade2},
        {DBLookupComboBox3, QListaCliente3, &TFImprimeEtiqueta::clientefidelidade3,
         &TFImprimeEtiqueta::codclientefidelidade3},
    };
    // Collected first and written only after the check below, so a refused OK leaves the main
    // window's customers untouched.
    QString nomes[std::size(vagas)], codigos[std::size(vagas)];
    bool algum = false;
    for (size_t i = 0; i < std::size(vagas); ++i) {
        const Vaga& v = vagas[i];
        const QVariant chave = v.caixa->KeyValue();
        // A slot counts only when its key is positive and is found in its own list; otherwise its
        // name and code stay empty. Locate moves the list to that customer, so fieldByName reads
        // that customer's row.
        if (!chave.isNull() && chave.toLongLong() > 0 && v.lista->isActive() &&
            v.lista->locate(QStringLiteral("codcliente"), chave)) {
            nomes[i] = v.lista->fieldByName(QStringLiteral("razaosocialnome")).asString();
            codigos[i] = v.lista->fieldByName(QStringLiteral("codfidelidade")).asString();
            algum = true;
        }
    }
    // No customer chosen would print cards with nobody's name: said, and the picker stays open with what it has.
    if (!algum) {
        vcl::showMessage(QStringLiteral("Nenhum cliente selecionado! Informe ao menos um cliente."));
        DBLookupComboBox1->setFocus();
        return;
    }
    // All three slots are written, empty ones too, so a customer from an earlier job does not stay
    // in a slot left blank now.
    if (FImprimeEtiqueta) {
        for (size_t i = 0; i < std::size(vagas); ++i) {
            FImprimeEtiqueta->*vagas[i].nome = nomes[i];
            FImprimeEtiqueta->*vagas[i].codigo = codigos[i];
        }
    }
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = false;
    accept();
}

void TFSelecionaCliente::Btn_QtdCancelClick()
{
    vcl::showMessage(QStringLiteral("Cancelado com Sucesso"));
    // The main window's flag is changed only when that window exists.
    if (FImprimeEtiqueta)
        FImprimeEtiqueta->cancelado = true;
    reject();
}
