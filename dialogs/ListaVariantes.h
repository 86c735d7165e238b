// The size, grade and colour lists of a clothing picker's slot: a query over the variants of one product
// (`grade`), shown by a lookup combo. The list always belongs to the product its slot shows, so a choice the
// combo keeps is a variant of that product or nothing.
#pragma once

#include <QString>
#include <QVariant>

class QLabel;
class QWidget;
class TDBLookupComboBoxC;
namespace db {
class Connection;
class Query;
} // namespace db

class ListaVariantes {
public:
    // `parametro`: the product parameter of the list's statement.
    ListaVariantes(db::Query* lista, TDBLookupComboBoxC* lookup, QString parametro);

    // A variant combo "DBLookupComboBox<numero>" over `lista`, keyed by `chave`, showing `exibido`, with its
    // title label.
    static TDBLookupComboBoxC* criarLookup(QWidget* pai, int numero, const QString& chave, const QString& exibido,
                                           db::Query* lista, QLabel* titulo);

    db::Query* lista() const { return m_lista; }
    TDBLookupComboBoxC* lookup() const { return m_lookup; }

    // Reads the variants of `codproduto` on `conexao` (a product 0 or less: closes the list). A choice the
    // product does not offer is dropped; one it offers stays.
    void abrir(db::Connection* conexao, int codproduto);
    // Closes the list and drops the choice.
    void fechar();
    // The product whose variants are listed; 0 while closed.
    int produto() const { return m_produto; }

    // The key chosen; null when none (an emptied lookup holds 0).
    QVariant escolha() const;
    bool escolhido() const { return !escolha().isNull(); }
    // A field of the chosen row; null without a choice.
    QVariant campoEscolhido(const QString& campo) const;

private:
    db::Query* m_lista;
    TDBLookupComboBoxC* m_lookup;
    QString m_parametro;
    int m_produto = 0;
};
