// One slot's view of a picker's product list. The picker reads its list once per show (one query shared by
// all its slots); each slot keeps its own cursor and its own filter over those rows, as if it had a list of
// its own, and is the model its lookup combo shows. A product listed once per barcode has several rows.
#pragma once

#include "platform/db/Query.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class ListaSlot : public QAbstractListModel {
    Q_OBJECT
public:
    // `lista`: the shared list (not owned); `campoChave`: the field the lookup's key is (`codproduto`);
    // `campoExibido`: the field the combo shows (`descricao`).
    explicit ListaSlot(db::Query* lista, const QString& campoChave = QStringLiteral("codproduto"),
                       const QString& campoExibido = QStringLiteral("descricao"), QObject* parent = nullptr);

    db::Query* lista() const { return m_lista; }
    const QString& campoChave() const { return m_campoChave; }

    // ---- Rows: the list's rows this slot's filter keeps, in the list's order ----
    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the shown field; Qt::UserRole: the key.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant valor(int linha, const QString& campo) const; // null for no such row or field
    QVariant chave(int linha) const;

    // ---- Cursor: after every reading of the list it stands on the first row (-1 when there is none) ----
    int atual() const { return m_atual; }
    void setAtual(int linha);
    // A field of the current row; null when there is no current row or no such field.
    QVariant campo(const QString& nome) const;
    // Moves to the first row whose field equals `valor` exactly (numbers by value, text as stored, case
    // counts). False, and the cursor stays, when no row has it.
    bool localizar(const QString& campo, const QVariant& valor);
    // The first row with this key; -1 when none.
    int linhaDaChave(const QVariant& chave) const;

    // ---- Filter: kept across readings of the list until it is replaced or removed ----
    using Filtro = std::function<bool(const db::Query& lista, int linhaDaLista)>;
    void setFiltro(Filtro filtro);
    void removerFiltro();
    bool filtrada() const { return bool(m_filtro); }

Q_SIGNALS:
    void atualMudou(int linha);

private:
    int linhaDaLista(int linha) const { return m_filtro ? m_linhas[size_t(linha)] : linha; }
    int colunaDe(const QString& campo) const;
    void antesDeMudar();
    void reconstruir();

    QPointer<db::Query> m_lista;
    QString m_campoChave;
    QString m_campoExibido;
    int m_colunaChave = -1;
    int m_colunaExibida = -1;
    Filtro m_filtro;
    std::vector<int> m_linhas; // rows of the list that pass the filter (only while filtered)
    int m_atual = -1;
    bool m_mudando = false;
};

// Whether a list value equals a value looked for: numbers by value (a typed 12 finds 12 and 12.0), anything
// else as text, exactly. A null equals nothing.
bool ValoresIguais(const QVariant& daLista, const QVariant& procurado);
