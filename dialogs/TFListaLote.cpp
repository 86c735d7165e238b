#include "dialogs/TFListaLote.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataSource.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFListaLote* FListaLote = nullptr;

namespace {

// In the order the lots were registered: the last row, selected at start, is the newest lot.
const QString sqlListaLote = QStringLiteral("select\n"
                                            "codloteproduto,\n"
                                            "codproduto,\n"
                                            "numerolote,\n"
                                            "datacompra,\n"
                                            "datavalidade\n"
                                            "from loteproduto\n"
                                            "where codproduto = :codproduto\n"
                                            "order by codloteproduto");

db::Connection* conexaoListaLote(db::Connection* propria)
{
    if (propria)
        return propria;
    if (FImprimeEtiqueta)
        return &FImprimeEtiqueta->ZConnection1;
    return Contexto ? &Contexto->ZConnection1 : nullptr;
}

} // namespace

TFListaLote::TFListaLote(QWidget* parent, db::Connection* conexao)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FListaLote"));
    setWindowTitle(QStringLiteral("Lista Lote"));
    resize(520, 320);

    QListaLote = new db::Query(m_conexao, this);
    QListaLote->setObjectName(QStringLiteral("QListaLote"));
    QListaLote->setSql(sqlListaLote);
    m_frxLote = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDLote"), QListaLote);
    report::registerDataSource(m_frxLote.get());

    DBGrid7 = new TDBGridC(this);
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    DBGrid7->setDataSource(QListaLote);
    DBGrid7->setReadOnly(true);
    DBGrid7->set_01OrdenaPorTitulo(false);
    DBGrid7->set_10UsaCampoMarcador(false);
    DBGrid7->set_11ApplyAposMarcador(false);
    DBGrid7->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid7->setSelectionMode(QAbstractItemView::SingleSelection);

    BitBtn2 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(DBGrid7, 1);
    coluna->addLayout(botoes);

    connect(BitBtn2, &QPushButton::clicked, this, &TFListaLote::BitBtn2Click);
}

TFListaLote::~TFListaLote()
{
    report::unregisterDataSource(m_frxLote.get());
}

bool TFListaLote::temLote() const
{
    return QListaLote->isActive() && !QListaLote->isEmpty();
}

void TFListaLote::showEvent(QShowEvent* event)
{
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    FormShow();
}

void TFListaLote::FormShow()
{
    cancelar = true;
    db::Query& q = *QListaLote;
    q.close();
    if (!q.connection())
        q.setConnection(conexaoListaLote(m_conexao));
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
    } colunas[] = {{"codloteproduto", nullptr},
                   {"codproduto", nullptr},
                   {"numerolote", "Lote"},
                   {"datacompra", "Fabricação"},
                   {"datavalidade", "Validade"}};
    for (const auto& c : colunas) {
        db::Field f = q.fieldByName(QLatin1String(c.campo));
        f.setVisible(c.titulo != nullptr);
        if (c.titulo)
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
    q.last();
    DBGrid7->setFocus();
}

void TFListaLote::BitBtn2Click()
{
    if (!temLote()) {
        vcl::showMessage(QStringLiteral("Este produto não tem lote cadastrado!"));
        cancelar = true;
        QDialog::reject();
        return;
    }
    cancelar = false;
    accept();
}

void TFListaLote::reject()
{
    cancelar = true;
    QDialog::reject();
}

TFListaLote& CaixaListaLote(QWidget* parent)
{
    return vcl::ensureForm(FListaLote, parent);
}
