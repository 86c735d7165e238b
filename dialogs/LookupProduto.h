// The lookup combo of a product slot: it lists its slot's rows by description and its value is a key (the
// product code), null while the slot is empty. Setting the key moves the slot's list to that product (its
// first row, unless the list already stands on a row of it); choosing a row in the combo moves the list to
// that row and takes its key. Delete, Backspace or "Limpar" empty it. It reads a list of any size without
// copying it: the combo's model is the slot's own view of the shared list.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>

class ListaSlot;
class QMenu;

class LookupProduto : public QComboBox {
    Q_OBJECT
public:
    explicit LookupProduto(QWidget* parent = nullptr);

    ListaSlot* lista() const;
    void setLista(ListaSlot* lista);

    // Null while the slot is empty; a key no row has shows nothing.
    QVariant KeyValue() const { return m_chave; }
    void setKeyValue(const QVariant& chave);
    void Limpar() { setKeyValue(QVariant()); }

    QMenu* menuLimpar() const { return m_menu; }

Q_SIGNALS:
    // Focus left for another control of the window (not for a popup or another window).
    void exited();
    // The key changed, by code or by the user.
    void keyValueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void escolhido(int linha);
    void mostrarChave();
    void listaRelida();

    // What was typed to find a description, as the combo's own search gathers it (keys typed in quick
    // succession): said to the user when no description starts with it, a code typed here being the usual slip.
    void avisarSemDescricao(const QString& tecla);

    QPointer<ListaSlot> m_lista;
    QString m_procura;
    QElapsedTimer m_ultimaTecla;
    QVariant m_chave;
    QMenu* m_menu = nullptr;
};
