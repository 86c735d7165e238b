/*
 * Implements the product combo over a `ListaSlot`. The slot itself is the combo's model, and
 * `m_chave` is the combo's value. The shown index is the slot's cursor only when the cursor's row
 * carries that key. `setKeyValue` and a user's choice both move the slot cursor and emit
 * keyValueChanged on a change. A model reset looks the key up again. Key handling adds clearing on
 * Delete or Backspace, and a tooltip when the typed text starts no description.
 */
#include "dialogs/LookupProduto.h"

#include "dialogs/ListaSlot.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QToolTip>

LookupProduto::LookupProduto(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // A shop lists 200,000 products: the width comes from a fixed number of characters, never from measuring
    // every description, and the list view draws only the rows it shows.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    if (auto* lista = qobject_cast<QListView*>(view()))
        lista->setUniformItemSizes(true);

    m_menu = new QMenu(this);
    QAction* limpar = m_menu->addAction(QStringLiteral("Limpar"));
    vcl::connect(limpar, &QAction::triggered, this, &LookupProduto::Limpar);

    // Focus leaving the combo is forwarded as this class's exited signal.
    auto* foco = vcl::ExitFilter::install(this);
    vcl::connect(foco, &vcl::ExitFilter::exited, this, &LookupProduto::exited);
    vcl::connect(this, &QComboBox::activated, this, &LookupProduto::escolhido);
}

ListaSlot* LookupProduto::lista() const
{
    return m_lista;
}

void LookupProduto::setLista(ListaSlot* lista)
{
    // The old list's resets stop reaching this combo.
    if (m_lista)
        disconnect(m_lista, nullptr, this, nullptr);
    m_lista = lista;
    setModel(lista);
    if (lista)
        vcl::connect(lista, &QAbstractItemModel::modelReset, this, &LookupProduto::listaRelida);
    // Shows the current key against the new list at once.
    listaRelida();
}

void LookupProduto::setKeyValue(const QVariant& chave)
{
    // `ValoresIguais` never matches nulls. Setting null over a null key therefore still counts as
    // a change and emits.
    const bool mudou = chave.isNull() != m_chave.isNull() || !ValoresIguais(m_chave, chave);
    m_chave = chave;
    // The cursor moves only when its row lacks the key. A product listed under several barcodes
    // thus keeps the row it stands on.
    if (m_lista && !m_chave.isNull() && !ValoresIguais(m_lista->campo(m_lista->campoChave()), m_chave)) {
        const int linha = m_lista->linhaDaChave(m_chave);
        if (linha >= 0)
            m_lista->setAtual(linha);
    }
    mostrarChave();
    if (mudou)
        emit keyValueChanged();
}

void LookupProduto::escolhido(int linha)
{
    if (!m_lista || linha < 0)
        return;
    m_lista->setAtual(linha);
    const QVariant chave = m_lista->chave(linha);
    // A previous null key always counts as a change.
    const bool mudou = m_chave.isNull() || !ValoresIguais(m_chave, chave);
    m_chave = chave;
    if (mudou)
        emit keyValueChanged();
}

void LookupProduto::mostrarChave()
{
    int indice = -1;
    if (m_lista && !m_chave.isNull() && ValoresIguais(m_lista->campo(m_lista->campoChave()), m_chave))
        indice = m_lista->atual();
    // Blocks the combo's own index signals while the key is displayed.
    const QSignalBlocker bloqueio(this);
    // An index of -1 shows an empty combo when the cursor's row does not carry the key.
    setCurrentIndex(indice);
}

void LookupProduto::listaRelida()
{
    // After a new reading the list stands on its first row; the key shows its product again.
    if (m_lista && !m_chave.isNull()) {
        const int linha = m_lista->linhaDaChave(m_chave);
        if (linha >= 0)
            m_lista->setAtual(linha);
    }
    mostrarChave();
}

void LookupProduto::keyPressEvent(QKeyEvent* event)
{
    // Only unmodified Delete or Backspace clears the combo; with modifiers, the key goes to the
    // base handling.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
        Limpar();
        event->accept();
        return;
    }
    // The text is read before the base handling, which may consume the event.
    const QString texto = event->text();
    QComboBox::keyPressEvent(event);
    if (!texto.isEmpty() && texto.at(0).isPrint() && event->modifiers() == Qt::NoModifier)
        avisarSemDescricao(texto);
}

void LookupProduto::avisarSemDescricao(const QString& tecla)
{
    // A pause longer than the keyboard input interval starts a new search. For example, "c" then
    // "a" in quick succession gives "ca"; after a pause, "a" alone.
    if (!m_ultimaTecla.isValid() || m_ultimaTecla.elapsed() > QApplication::keyboardInputInterval())
        m_procura.clear();
    m_ultimaTecla.start();
    m_procura += tecla;
    // If the current description starts with the search text, the combo's own search found it and
    // no hint is shown.
    if (currentIndex() >= 0 && currentText().startsWith(m_procura, Qt::CaseInsensitive)) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(mapToGlobal(QPoint(0, height())),
                       QStringLiteral("Nenhuma descrição começa com \"%1\". Um código se digita em \"Codígo\".")
                           .arg(m_procura),
                       this);
}

void LookupProduto::contextMenuEvent(QContextMenuEvent* event)
{
    // The only menu entry is "Limpar".
    m_menu->popup(event->globalPos());
    event->accept();
}
