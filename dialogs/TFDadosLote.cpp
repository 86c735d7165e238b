/*
 * Shows the lots of one product in a grid so the user can confirm the one the label prints. The
 * query, the grid, the report dataset and the OK and cancel behaviour come from the DialogoLote
 * base. This file adds the lot SQL, the label, the two buttons, their layout and the column titles
 * given at each showing. Callers reach the dialog through CaixaDadosLote, which creates the shared
 * FDadosLote on first use.
 */
#include "dialogs/TFDadosLote.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

} // namespace

// The base gets the SQL, the query's object name and the report dataset name; `m_lotes` and
// `m_grade` below come from it and are only given other names here.
TFDadosLote::TFDadosLote(QWidget* parent, db::Connection* conexao)
    : DialogoLote(parent, conexao, sqlDadosLote, QStringLiteral("QDadosLote"), QStringLiteral("frxDBDadosLote"))
{
    setObjectName(QStringLiteral("FDadosLote"));
    setWindowTitle(QStringLiteral("Dados do Lote"));
    resize(560, 300);
    QDadosLote = m_lotes;

    Label1 = new QLabel(QStringLiteral("Selecionar Lote"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dbgLote = m_grade;
    dbgLote->setObjectName(QStringLiteral("dbgLote"));

    Btn_QtdEtOk = new QPushButton(QStringLiteral("OK"), this);
    Btn_QtdEtOk->setObjectName(QStringLiteral("Btn_QtdEtOk"));
    Btn_QtdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    Btn_QtdCancel->setObjectName(QStringLiteral("Btn_QtdCancel"));
    // Without auto-default neither button becomes the dialog's default, so Enter pressed in the
    // grid does not press OK or Cancelar.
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

    vcl::connect(Btn_QtdEtOk, &QPushButton::clicked, this, &TFDadosLote::Btn_QtdEtOkClick);
    vcl::connect(Btn_QtdCancel, &QPushButton::clicked, this, &TFDadosLote::Btn_QtdCancelClick);
}

void TFDadosLote::FormShow()
{
    // Each field is paired with its column title; `status` alone is passed with no title.
    abrirLotes({{"numerolote", "Nº Lote"},
                {"quantidadelote", "Qtd. Lote"},
                {"datacompra", "Data de Compra"},
                {"datavalidade", "Data de Validade"},
                {"status", nullptr}});
    // The query orders by `codloteproduto`, so this selects the earliest registered lot.
    QDadosLote->first();
    dbgLote->setFocus();
}

void TFDadosLote::Btn_QtdEtOkClick()
{
    confirmar();
}

void TFDadosLote::Btn_QtdCancelClick()
{
    fecharCancelado();
}

TFDadosLote& CaixaDadosLote(QWidget* parent)
{
    // Creates FDadosLote with `parent` only while it is null; after that every call returns the
    // same dialog.
    return vcl::ensureForm(FDadosLote, parent);
}
