// A product slot of a picker or composer: a code edit, a lookup combo and the slot's own view of the shared
// product list, with the ways a typed code finds its product. Every rule works on values: what was typed is
// compared as it stands (a quote, % or _ is a character like any other) and never becomes part of a filter
// text or a statement. A code that names no product leaves the slot empty, without a message, and is kept as
// the slot's code not found until another code is looked up (every picker names it at OK); a product code
// that is no whole number is refused with the conversion error and the slot keeps what it held.
#pragma once

#include <QString>
#include <QVariant>

class ListaSlot;
class LookupProduto;
class QLineEdit;

class SlotProduto {
public:
    SlotProduto(int numero, QLineEdit* codigo, LookupProduto* lookup, ListaSlot* lista);

    int numero() const { return m_numero; }
    QLineEdit* codigo() const { return m_codigo; }
    LookupProduto* lookup() const { return m_lookup; }
    ListaSlot* lista() const { return m_lista; }

    // The lookup's key: null while the slot is empty.
    QVariant chave() const;
    bool preenchido() const { return !chave().isNull(); }
    // The product code of the key; 0 for an empty slot (a code no product has, so its slot query is empty).
    int codproduto() const;
    // Sets the key (null empties the slot). A product the slot's filter leaves out drops the filter, so the
    // lookup can show what it holds.
    void definirChave(const QVariant& chave);
    // Empties the code edit and the key.
    void limpar();
    // A field of the row the slot's list stands on; null when the slot is empty.
    QVariant campoAtual(const QString& campo) const;
    // The product chosen in the product search: the code edit shows its code, the key is it.
    void receberPesquisa(int codproduto);
    // Leaving the lookup: the code edit shows the chosen product's code; with no product, nothing, unless it
    // shows a typed code that found none (kept, for OK to name it).
    void mostrarCodigo();

    // The code typed in the code edit that found no product, while the slot is empty and the edit still
    // shows it; empty otherwise. Such a slot is not an empty slot: its label would print blank.
    QString codigoNaoEncontrado() const;
    // The lookup of `texto` found nothing (the slot is emptied by the caller).
    void naoEncontrado(const QString& texto)
    {
        m_naoEncontrado = texto.trimmed();
        m_explicacao.clear();
    }
    // What the user is told about the code not found besides its text (what the edit takes), while it is.
    QString explicacaoNaoEncontrado() const { return codigoNaoEncontrado().isEmpty() ? QString() : m_explicacao; }
    void explicarNaoEncontrado(const QString& explicacao) { m_explicacao = explicacao; }

    // ---- Typed code -> product ----
    // The first row whose `campo` equals the text; `codproduto` takes the text as a whole number (throws
    // rtl::ConvertError, the slot unchanged, when it is not one; an empty slot then keeps it as not found).
    // "0" on a list with a blank row (code 0) is that row: the slot is emptied, no code is missing.
    void buscarChave(const QString& campo, const QString& texto);
    // The products whose barcode begins with the text; when none does, the product whose code is the text.
    // The slot's lookup then offers only the rows that passed, until the next code is looked up; when nothing
    // passed it offers the whole list again.
    void buscarPrefixoBarras(const QString& texto);
    // The product whose barcode is the text (the whole of it); when none has it, the product whose code it is.
    void buscarBarrasOuCodigo(const QString& texto);

    // The typed text as a product code; 0 when it is not a whole number above 0.
    static qint64 CodigoDigitado(const QString& texto);
    // A typed text as a LIKE pattern that matches exactly that text (its %, _ and backslash escaped).
    static QString LiteralLike(const QString& texto);

private:
    int m_numero;
    QLineEdit* m_codigo;
    LookupProduto* m_lookup;
    ListaSlot* m_lista;
    QString m_naoEncontrado;
    QString m_explicacao;
};
