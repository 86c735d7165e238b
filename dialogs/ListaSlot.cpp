/*
 * Implements the per-slot model over a shared query. The query's aboutToReset and reset signals
 * drive one Qt model reset. During that reset the key and display columns are looked up again, any
 * filter is rerun into `m_linhas`, and the cursor returns to the first row. Callers use the slot's
 * own row numbers; `linhaDaLista` maps them to query rows through `m_linhas` while a filter is
 * set. Every search here compares values with `ValoresIguais`.
 */
#include "dialogs/ListaSlot.h"

#include "platform/db/Query.h"

namespace {

bool numerico(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool inteiro(const QVariant& v)
{
    return numerico(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

} // namespace

bool ValoresIguais(const QVariant& daLista, const QVariant& procurado)
{
    if (daLista.isNull() || procurado.isNull())
        return false;
    if (numerico(daLista) != numerico(procurado))
        return false;
    if (numerico(daLista)) {
        // Two integers are compared as 64-bit values, so large codes lose no precision in a double
        // conversion.
        if (inteiro(daLista) && inteiro(procurado))
            return daLista.toLongLong() == procurado.toLongLong();
        return daLista.toDouble() == procurado.toDouble();
    }
    // Non-numbers are compared as text, case-sensitively.
    return daLista.toString() == procurado.toString();
}

ListaSlot::ListaSlot(db::Query* lista, const QString& campoChave, const QString& campoExibido, QObject* parent)
    : QAbstractListModel(parent), m_lista(lista), m_campoChave(campoChave), m_campoExibido(campoExibido)
{
    if (lista) {
        // The list's own signals: a failure goes back to whoever opened or changed the list.
        connect(lista, &db::Query::aboutToReset, this, &ListaSlot::antesDeMudar);
        connect(lista, &db::Query::reset, this, &ListaSlot::reconstruir);
    }
    // The model is consistent from the start, before any view is attached.
    reconstruir();
}

int ListaSlot::colunaDe(const QString& campo) const
{
    if (!m_lista || !m_lista->isActive())
        return -1;
    const db::Field f = m_lista->findField(campo);
    return f.isValid() ? f.column() : -1;
}

void ListaSlot::antesDeMudar()
{
    // `m_mudando` makes aboutToReset followed by reset open only one beginResetModel. A direct
    // call from `setFiltro` also opens one.
    if (!m_mudando) {
        m_mudando = true;
        beginResetModel();
    }
}

void ListaSlot::reconstruir()
{
    antesDeMudar();
    m_colunaChave = colunaDe(m_campoChave);
    m_colunaExibida = colunaDe(m_campoExibido);
    m_linhas.clear();
    if (m_filtro && m_lista && m_lista->isActive()) {
        const int total = m_lista->recordCount();
        for (int i = 0; i < total; ++i)
            if (m_filtro(*m_lista, i))
                m_linhas.push_back(i);
    }
    // After every rebuild the cursor stands on the first kept row, or on -1 when no row is kept.
    m_atual = rowCount() > 0 ? 0 : -1;
    // Cleared before endResetModel, so the next change of the list opens a new reset.
    m_mudando = false;
    endResetModel();
    emit atualMudou(m_atual);
}

int ListaSlot::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_lista || !m_lista->isActive())
        return 0;
    // Without a filter, slot rows are query rows one for one.
    return m_filtro ? int(m_linhas.size()) : m_lista->recordCount();
}

QVariant ListaSlot::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_colunaExibida < 0 ? QVariant() : m_lista->displayTextAt(linhaDaLista(index.row()), m_colunaExibida);
    if (role == Qt::UserRole)
        return chave(index.row());
    return {};
}

QVariant ListaSlot::valor(int linha, const QString& campo) const
{
    if (linha < 0 || linha >= rowCount())
        return {};
    // The key column is cached by `reconstruir`; any other field is looked up on each call.
    const int coluna = campo == m_campoChave ? m_colunaChave : colunaDe(campo);
    return coluna < 0 ? QVariant() : m_lista->valueAt(linhaDaLista(linha), coluna);
}

QVariant ListaSlot::chave(int linha) const
{
    if (linha < 0 || linha >= rowCount() || m_colunaChave < 0)
        return {};
    return m_lista->valueAt(linhaDaLista(linha), m_colunaChave);
}

void ListaSlot::setAtual(int linha)
{
    // Out-of-range rows become -1 instead of being refused. For example, setAtual(5) with three
    // rows gives -1.
    if (linha < -1 || linha >= rowCount())
        linha = -1;
    // Emits nothing when the cursor does not move.
    if (linha == m_atual)
        return;
    m_atual = linha;
    emit atualMudou(m_atual);
}

QVariant ListaSlot::campo(const QString& nome) const
{
    return valor(m_atual, nome);
}

bool ListaSlot::localizar(const QString& campo, const QVariant& procurado)
{
    const int coluna = colunaDe(campo);
    if (coluna < 0)
        return false;
    const int total = rowCount();
    for (int i = 0; i < total; ++i) {
        // Only the rows the filter keeps are searched, in the list's order.
        if (ValoresIguais(m_lista->valueAt(linhaDaLista(i), coluna), procurado)) {
            setAtual(i);
            return true;
        }
    }
    return false;
}

int ListaSlot::linhaDaChave(const QVariant& procurada) const
{
    if (m_colunaChave < 0 || procurada.isNull())
        return -1;
    const int total = rowCount();
    for (int i = 0; i < total; ++i)
        if (ValoresIguais(m_lista->valueAt(linhaDaLista(i), m_colunaChave), procurada))
            return i;
    return -1;
}

void ListaSlot::setFiltro(Filtro filtro)
{
    // An empty function here leaves the slot unfiltered, the same as `removerFiltro`, but still
    // rebuilds.
    m_filtro = std::move(filtro);
    reconstruir();
}

void ListaSlot::removerFiltro()
{
    // Returning early avoids a reset, which would move the cursor back to the first row.
    if (!m_filtro)
        return;
    m_filtro = nullptr;
    reconstruir();
}
