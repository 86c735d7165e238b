#include "dialogs/TFDadosLote.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataSource.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFDadosLote* FDadosLote = nullptr;

namespace {

// The rows in the order the lots were registered, so "the first lot" is always the same one.
const QString sqlDadosLote = QStringLiteral("select\n"
                                            "   numerolote,\n"
                                            "   quantidadelote,\n"
                                            "   datacompra,\n"
                                            "   datavalidade,\n"
                                            "   status\n"
                                            "\n"
                                            "from loteproduto where codproduto = :codproduto\n"
                                            "order by codloteproduto");

db::Connection* conexaoDadosLote(db::Connection* propria)
{
    if (propria)
        return propria;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

} // namespace

TFDadosLote::TFDadosLote(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FDadosLote"));
    setWindowTitle(QStringLiteral("Dados do Lote"));
    resize(560, 300);

    QDadosLote = new db::Query(m_conexao, this);
    QDadosLote->setObjectName(QStringLiteral("QDadosLote"));
    QDadosLote->setSql(sqlDadosLote);
    m_frxDBDadosLote = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDadosLote"), QDadosLote);
    report::registerDataSource(m_frxDBDadosLote.get());

    Label1 = new QLabel(QStringLiteral("Selecionar Lote"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The grid's cursor is the dataset's: the lot selected is the lot printed.
    dbgLote = new TDBGridC(this);
    dbgLote->setObjectName(QStringLiteral("dbgLote"));
    dbgLote->setDataSource(QDadosLote);
    dbgLote->setReadOnly(true);
    dbgLote->set_01OrdenaPorTitulo(false);
    dbgLote->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLote->setSelectionMode(QAbstractItemView::SingleSelection);

    Btn_QtdEtOk = new QPushButton(QStringLiteral("OK"), this);
    Btn_QtdEtOk->setObjectName(QStringLiteral("Btn_QtdEtOk"));
    Btn_QtdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    Btn_QtdCancel->setObjectName(QStringLiteral("Btn_QtdCancel"));
    for (QPushButton* b : {Btn_QtdEtOk, Btn_QtdCancel})
        b->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Btn_QtdEtOk);
    botoes->addWidget(Btn_QtdCancel);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Label1);
    coluna->addWidget(dbgLote, 1);
    coluna->addLayout(botoes);

    connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFDadosLote::Btn_QtdEtOkClick);
    connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDadosLote::Btn_QtdCancelClick);
}

TFDadosLote::~TFDadosLote()
{
    report::unregisterDataSource(m_frxDBDadosLote.get());
}

bool TFDadosLote::temLote() const
{
    return QDadosLote->isActive() && !QDadosLote->isEmpty();
}

void TFDadosLote::showEvent(QShowEvent* event)
{
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    FormShow();
}

void TFDadosLote::FormShow()
{
    // Whatever way the dialog closes, it hands back an answer of its own, never the previous job's.
    cancelar = true;
    db::Query& q = *QDadosLote;
    q.close();
    if (!q.connection())
        q.setConnection(conexaoDadosLote(m_conexao));
    const qint64 codproduto =
        FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1 && FImprimeEtiqueta->ZQuery1->isActive() &&
                !FImprimeEtiqueta->ZQuery1->isEmpty()
            ? FImprimeEtiqueta->ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger()
            : 0;
    q.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    q.open();
    const struct {
        const char* campo;
        const char* titulo; // null: hidden
    } colunas[] = {{"numerolote", "Nº Lote"},
                   {"quantidadelote", "Qtd. Lote"},
                   {"datacompra", "Data de Compra"},
                   {"datavalidade", "Data de Validade"},
                   {"status", nullptr}};
    for (const auto& c : colunas) {
        db::Field f = q.fieldByName(QLatin1String(c.campo));
        f.setVisible(c.titulo != nullptr);
        if (c.titulo)
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
    q.first();
    dbgLote->setFocus();
}

void TFDadosLote::Btn_QtdEtOkClick()
{
    cancelar = false;
    accept();
}

void TFDadosLote::Btn_QtdCancelClick()
{
    cancelar = true;
    QDialog::reject();
}

void TFDadosLote::reject()
{
    Btn_QtdCancelClick();
}

TFDadosLote& CaixaDadosLote(QWidget* parent)
{
    return vcl::ensureForm(FDadosLote, parent);
}
