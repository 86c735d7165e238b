/*
 * Keeps a variant lookup combo and its query tied to one product. `abrir` rereads the query for a
 * product and keeps the combo's chosen key only if the new rows contain it. `fechar` closes the
 * query and clears the choice. `escolha` treats a key of 0 as no choice. `campoEscolhido` finds
 * the chosen row by scanning the rows, without moving the query's cursor.
 */
#include "dialogs/ListaVariantes.h"

#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/ListaSlot.h"
#include "platform/db/Query.h"

#include <utility>

ListaVariantes::ListaVariantes(db::Query* lista, TDBLookupComboBoxC* lookup, QString parametro)
    : m_lista(lista), m_lookup(lookup), m_parametro(std::move(parametro))
{
}

TDBLookupComboBoxC* ListaVariantes::criarLookup(QWidget* pai, int numero, const QString& chave,
                                                const QString& exibido, db::Query* lista, QLabel* titulo)
{
    auto* lookup = new TDBLookupComboBoxC(pai);
    lookup->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(numero));
    lookup->setMinimumWidth(110);
    lookup->setKeyField(chave);
    lookup->setListField(exibido);
    lookup->setListSource(lista);
    lookup->set_02Titulo(titulo);
    return lookup;
}

void ListaVariantes::abrir(db::Connection* conexao, int codproduto)
{
    // A product of 0 or less closes the list instead of querying it.
    if (codproduto <= 0) {
        fechar();
        return;
    }
    // The choice is read before the query closes, so it can be checked against the new product's
    // rows.
    const QVariant mantida = escolha();
    m_lista->close();
    if (m_lista->connection() != conexao)
        m_lista->setConnection(conexao);
    m_lista->paramByName(m_parametro).setValue(codproduto);
    m_lista->open();
    m_produto = codproduto;
    // A null choice skips the search. Otherwise `locate` decides whether the new product offers
    // it.
    const bool oferecida = !mantida.isNull() && m_lista->locate(m_lookup->KeyField(), mantida);
    m_lookup->setKeyValue(oferecida ? mantida : QVariant());
    // `locate` may have moved the cursor, so the list returns to its first row.
    m_lista->first();
}

void ListaVariantes::fechar()
{
    m_lista->close();
    m_produto = 0;
    m_lookup->setKeyValue(QVariant());
}

QVariant ListaVariantes::escolha() const
{
    const QVariant chave = m_lookup->KeyValue();
    // A lookup emptied to 0 counts as no choice, like a null key.
    if (chave.isNull() || (chave.canConvert<qlonglong>() && chave.toLongLong() == 0))
        return QVariant();
    return chave;
}

QVariant ListaVariantes::campoEscolhido(const QString& campo) const
{
    const QVariant chave = escolha();
    if (chave.isNull() || !m_lista->isActive())
        return QVariant();
    const db::Field k = m_lista->findField(m_lookup->KeyField());
    const db::Field f = m_lista->findField(campo);
    if (!k.isValid() || !f.isValid())
        return QVariant();
    // Rows with a null key are skipped. The first row whose key equals the choice gives the field.
    for (int linha = 0; linha < m_lista->recordCount(); ++linha)
        if (!m_lista->isNullAt(linha, k.column()) && ValoresIguais(m_lista->valueAt(linha, k.column()), chave))
            return m_lista->valueAt(linha, f.column());
    return QVariant();
}
