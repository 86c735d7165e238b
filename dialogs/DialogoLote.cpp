/*
 * Builds the base of the lot dialogs. The constructor creates the lots query, wraps it in a report
 * data source registered under `nomeFonte` for the dialog's lifetime, and binds a read-only,
 * single-row grid to it. Each showing centres the dialog and then calls the subclass's FormShow.
 * `abrirLotes` reopens the query for the label window's current product. `confirmar`,
 * `fecharCancelado` and `reject` set `cancelar` before closing, so the caller reads the answer
 * once the dialog returns.
 */
#include "dialogs/DialogoLote.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataSource.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoAplicacao.h"
#include "shell/TFImprimeEtiqueta.h"

#include <QGuiApplication>
#include <QScreen>

DialogoLote::DialogoLote(QWidget* parent, db::Connection* conexao, const QString& sql, const QString& nomeConsulta,
                         const QString& nomeFonte)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_conexao(conexao)
{
    m_lotes = new db::Query(m_conexao, this);
    m_lotes->setObjectName(nomeConsulta);
    m_lotes->setSql(sql);
    m_fonte = std::make_unique<report::QueryDataSource>(nomeFonte, m_lotes);
    // The registration lasts until the destructor; `m_fonte` owns the source.
    report::registerDataSource(m_fonte.get());

    // The grid's cursor is the dataset's: the lot selected is the lot printed.
    m_grade = new TDBGridC(this);
    m_grade->setDataSource(m_lotes);
    m_grade->setReadOnly(true);
    m_grade->set_01OrdenaPorTitulo(false);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
}

DialogoLote::~DialogoLote()
{
    // Unregisters inside the body, while `m_fonte` still holds the source. The unique_ptr deletes
    // it only after this body ends, so the registry never points at a destroyed source.
    report::unregisterDataSource(m_fonte.get());
}

bool DialogoLote::temLote() const
{
    return m_lotes->isActive() && !m_lotes->isEmpty();
}

void DialogoLote::showEvent(QShowEvent* event)
{
    vcl::centerOnScreen(*this);
    QDialog::showEvent(event);
    // The subclass hook runs last, once the dialog is placed and the base show handling is done.
    FormShow();
}

void DialogoLote::abrirLotes(std::initializer_list<ColunaLote> colunas)
{
    cancelar = true;
    db::Query& q = *m_lotes;
    q.close();
    // A connection is chosen only when the query has none yet. The order is the dialog's own
    // connection, then the label window's, then the application context's.
    if (!q.connection()) {
        if (m_conexao)
            q.setConnection(m_conexao);
        else if (FImprimeEtiqueta)
            q.setConnection(&FImprimeEtiqueta->ZConnection1);
        else if (Contexto)
            q.setConnection(&Contexto->ZConnection1);
    }
    // The value is 0 when there is no label window, or when its product query is closed or empty.
    // The lots query still runs with that 0.
    const qint64 codproduto =
        FImprimeEtiqueta && FImprimeEtiqueta->ZQuery1 && FImprimeEtiqueta->ZQuery1->isActive() &&
                !FImprimeEtiqueta->ZQuery1->isEmpty()
            ? FImprimeEtiqueta->ZQuery1->fieldByName(QStringLiteral("codproduto")).asInteger()
            : 0;
    q.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
    q.open();
    for (const ColunaLote& c : colunas) {
        db::Field f = q.fieldByName(QLatin1String(c.campo));
        // For example, {"lote", nullptr} hides the field "lote". A non-null title shows the field
        // under that label.
        f.setVisible(c.titulo != nullptr);
        if (c.titulo)
            f.setDisplayLabel(QString::fromUtf8(c.titulo));
    }
}

void DialogoLote::confirmar()
{
    cancelar = false;
    accept();
}

void DialogoLote::fecharCancelado()
{
    cancelar = true;
    QDialog::reject();
}

void DialogoLote::reject()
{
    // Routed through `fecharCancelado`, so Escape and the close box also leave `cancelar` true.
    fecharCancelado();
}
