/*
 * Implements one product slot of a picker: a code field, a `LookupProduto` and the slot's
 * `ListaSlot`. The search methods find a row by key, by barcode prefix or by barcode, and each
 * ends in `definirChave`. That method removes the slot's filter when the key lies outside it, then
 * sets the combo's key. A failed search clears the key and passes the text to `naoEncontrado`;
 * `codigoNaoEncontrado` later compares it with the code field. The static helpers parse a typed
 * code and escape text for a LIKE pattern.
 */
#include "dialogs/SlotProduto.h"

#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "platform/db/Query.h"
#include "platform/rtl/Numbers.h"

#include <QLineEdit>

SlotProduto::SlotProduto(int numero, QLineEdit* codigo, LookupProduto* lookup, ListaSlot* lista)
    : m_numero(numero), m_codigo(codigo), m_lookup(lookup), m_lista(lista)
{
}

QVariant SlotProduto::chave() const
{
    return m_lookup->KeyValue();
}

int SlotProduto::codproduto() const
{
    // A slot that is not filled reports 0.
    return preenchido() ? chave().toInt() : 0;
}

void SlotProduto::definirChave(const QVariant& chave)
{
    // The filter is removed only when the list is open and the filter hides the key. Otherwise the
    // combo would find no row for the key and show nothing.
    if (!chave.isNull() && m_lista->filtrada() && m_lista->linhaDaChave(chave) < 0 && m_lista->lista() &&
        m_lista->lista()->isActive())
        m_lista->removerFiltro();
    m_lookup->setKeyValue(chave);
}

void SlotProduto::limpar()
{
    m_codigo->clear();
    m_lookup->Limpar();
    m_naoEncontrado.clear();
    m_explicacao.clear();
}

QString SlotProduto::codigoNaoEncontrado() const
{
    const QString digitado = m_codigo->text().trimmed();
    // Non-empty only while the slot is empty and the code field, trimmed, still holds the recorded
    // text.
    return !preenchido() && !m_naoEncontrado.isEmpty() && digitado == m_naoEncontrado ? digitado : QString();
}

QVariant SlotProduto::campoAtual(const QString& campo) const
{
    return preenchido() ? m_lista->campo(campo) : QVariant();
}

void SlotProduto::receberPesquisa(int codproduto)
{
    m_codigo->setText(QString::number(codproduto));
    definirChave(codproduto);
}

void SlotProduto::mostrarCodigo()
{
    // An empty slot keeps a not-found text in the field, so it stays visible.
    if (preenchido())
        m_codigo->setText(QString::number(codproduto()));
    else if (codigoNaoEncontrado().isEmpty())
        m_codigo->clear();
}

qint64 SlotProduto::CodigoDigitado(const QString& texto)
{
    bool ok = false;
    const qint64 codigo = texto.trimmed().toLongLong(&ok);
    // Examples: " 7 " gives 7, while "12a", "0" and "-5" all give 0.
    return ok && codigo > 0 ? codigo : 0;
}

QString SlotProduto::LiteralLike(const QString& texto)
{
    QString s = texto;
    // The backslash is escaped first, so the escapes added for % and _ are not doubled. For
    // example, "50%_a" becomes "50\%\_a".
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'%', QStringLiteral("\\%"));
    s.replace(u'_', QStringLiteral("\\_"));
    return s;
}

void SlotProduto::buscarChave(const QString& campo, const QString& texto)
{
    QVariant procurado = texto;
    if (campo == m_lista->campoChave()) {
        // A text that is no whole number ("12a") is a typing slip, not a request to empty the slot: the
        // conversion error is shown and the slot keeps its product, so no sheet goes out one label short.
        qint64 codigo = 0;
        try {
            // A text that is not a whole number throws. It is recorded as not found only on an
            // empty slot, then rethrown to the caller.
            codigo = rtl::strToInt64(texto.trimmed());
        } catch (...) {
            if (!preenchido())
                naoEncontrado(texto);
            throw;
        }
        // A code of 0 or less empties the slot. It is reported as not found when negative, or when
        // the code is 0 and no row has key 0.
        if (codigo <= 0) {
            definirChave(QVariant());
            if (codigo < 0 || m_lista->linhaDaChave(0) < 0)
                naoEncontrado(texto);
            return;
        }
        procurado = codigo;
    }
    // `localizar` moves the cursor, and the key of the row it lands on is set.
    if (m_lista->localizar(campo, procurado)) {
        definirChave(m_lista->campo(m_lista->campoChave()));
    } else {
        definirChave(QVariant());
        naoEncontrado(texto);
    }
}

namespace {

// The column of a field of the list, found once (the list's statement does not change between readings).
class Coluna {
public:
    explicit Coluna(QString campo) : m_campo(std::move(campo)) {}
    int operator()(const db::Query& lista)
    {
        // -1 means not yet looked up; -2 means the field is missing, so it is not looked up again
        // for every row.
        if (m_coluna < 0) {
            const db::Field f = lista.findField(m_campo);
            m_coluna = f.isValid() ? f.column() : -2;
        }
        return m_coluna;
    }

private:
    QString m_campo;
    int m_coluna = -1;
};

} // namespace

void SlotProduto::buscarPrefixoBarras(const QString& texto)
{
    // Each lambda holds its own `Coluna`, so the column is found once per filter.
    m_lista->setFiltro([texto, coluna = Coluna(QStringLiteral("codigobarra"))](const db::Query& lista,
                                                                              int linha) mutable {
        const int c = coluna(lista);
        return c >= 0 && !lista.isNullAt(linha, c) && lista.valueAt(linha, c).toString().startsWith(texto);
    });
    // Falls back to an exact code match. For example, "123" that starts no barcode keeps the rows
    // of product 123.
    if (m_lista->rowCount() == 0) {
        const qint64 codigo = CodigoDigitado(texto);
        m_lista->setFiltro(
            [codigo, coluna = Coluna(m_lista->campoChave())](const db::Query& lista, int linha) mutable {
                const int c = coluna(lista);
                return codigo > 0 && c >= 0 && ValoresIguais(lista.valueAt(linha, c), codigo);
            });
    }
    if (m_lista->rowCount() == 0) {
        // The list shows all its rows again before the slot is emptied.
        m_lista->removerFiltro();
        definirChave(QVariant());
        naoEncontrado(texto);
        return;
    }
    // The slot takes the key of the first kept row.
    definirChave(m_lista->chave(0));
}

void SlotProduto::buscarBarrasOuCodigo(const QString& texto)
{
    if (m_lista->localizar(QStringLiteral("codigobarra"), texto)) {
        definirChave(m_lista->campo(m_lista->campoChave()));
        return;
    }
    // A list without barcodes: the shop's barcode table says whose it is.
    db::Query* lista = m_lista->lista();
    // The barcode table is consulted only when the list has no barcode column.
    if (lista && lista->connection() && !lista->findField(QStringLiteral("codigobarra")).isValid()) {
        db::Query barras(lista->connection());
        barras.setSql(QStringLiteral("SELECT codproduto FROM codigobarra WHERE codigobarra = :codigobarra"));
        barras.paramByName(QStringLiteral("codigobarra")).setValue(texto.trimmed());
        barras.open();
        for (barras.first(); !barras.eof(); barras.next()) {
            const QVariant codigo = barras.fieldByName(QStringLiteral("codproduto")).value();
            // The first barcode owner that this slot's list contains wins.
            if (m_lista->linhaDaChave(codigo) >= 0) {
                definirChave(codigo);
                return;
            }
        }
    }
    // A scan is no typing slip: what is neither a barcode nor a whole number is a code not found.
    if (CodigoDigitado(texto) > 0) {
        // `CodigoDigitado` has already accepted the text, so the search by code receives a
        // positive whole number.
        buscarChave(m_lista->campoChave(), texto);
        return;
    }
    definirChave(QVariant());
    naoEncontrado(texto);
}
