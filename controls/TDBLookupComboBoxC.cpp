/*
 * Fills the combo from the rows of the list dataset, with each item's data holding that row's key,
 * and shows whichever item matches the kept key value. A user's choice sets the key and then
 * writes it into the data field through the field link. A change of that field comes back through
 * `LerCampo` and sets the key. `m_gravando` is raised while the combo writes the field itself, so
 * that change is not read back into the key.
 */
#include "controls/TDBLookupComboBoxC.h"

#include "controls/LigacaoCampo.h"
#include "platform/db/Query.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"

#include <QContextMenuEvent>
#include <QMenu>

TDBLookupComboBoxC::TDBLookupComboBoxC(QWidget* parent) : QComboBox(parent), m_ligacao(new LigacaoCampo(this))
{
    setEditable(false);
    // Named at creation, before the form gives the combo its own name.
    m_pm = new QMenu(this);
    m_pm->setObjectName(QStringLiteral("pm") + objectName());
    m_mi = new QAction(QStringLiteral("Limpar"), this);
    m_mi->setObjectName(QStringLiteral("mi") + objectName());
    m_pm->addAction(m_mi);
    vcl::connect(m_mi, &QAction::triggered, this, &TDBLookupComboBoxC::Limpar);

    auto* foco = vcl::ExitFilter::install(this);
    vcl::connect(foco, &vcl::ExitFilter::entered, this, &TDBLookupComboBoxC::Entrar);
    vcl::connect(foco, &vcl::ExitFilter::exited, this, &TDBLookupComboBoxC::Sair);
    vcl::connect(this, &QComboBox::activated, this, &TDBLookupComboBoxC::Escolhido);
    connect(m_ligacao, &LigacaoCampo::mudou, this, &TDBLookupComboBoxC::LerCampo); // its failure is the changer's
}

void TDBLookupComboBoxC::Entrar()
{
    m_titulo.entrar();
    if (_OnEnter)
        _OnEnter(this);
}

void TDBLookupComboBoxC::Sair()
{
    m_titulo.sair();
    if (_OnExit)
        _OnExit(this);
}

void TDBLookupComboBoxC::contextMenuEvent(QContextMenuEvent* event)
{
    m_pm->popup(event->globalPos());
    event->accept();
}

void TDBLookupComboBoxC::setListSource(db::Query* lista)
{
    // Drops the old list's connections, so a list that is replaced no longer refills this combo.
    for (const auto& c : m_conexoesLista)
        disconnect(c);
    m_conexoesLista.clear();
    m_lista = lista;
    if (lista) {
        m_conexoesLista << connect(lista, &db::Query::reset, this, &TDBLookupComboBoxC::PreencherLista)
                        << connect(lista, &db::Query::rowsInserted, this, &TDBLookupComboBoxC::PreencherLista)
                        << connect(lista, &db::Query::rowsRemoved, this, &TDBLookupComboBoxC::PreencherLista)
                        << connect(lista, &db::Query::rowChanged, this, &TDBLookupComboBoxC::PreencherLista);
    }
    // Also runs with a null list, which leaves the combo empty.
    PreencherLista();
}

void TDBLookupComboBoxC::setKeyField(const QString& field)
{
    m_keyField = field;
    PreencherLista();
}

void TDBLookupComboBoxC::setListField(const QString& field)
{
    m_listField = field;
    PreencherLista();
}

db::Query* TDBLookupComboBoxC::DataSource() const { return m_ligacao->dataSet(); }
void TDBLookupComboBoxC::setDataSource(db::Query* dataSet) { m_ligacao->setDataSet(dataSet); }
QString TDBLookupComboBoxC::DataField() const { return m_ligacao->campo(); }
void TDBLookupComboBoxC::setDataField(const QString& field) { m_ligacao->setCampo(field); }

void TDBLookupComboBoxC::PreencherLista()
{
    // Blocks the combo's signals, so clearing and adding items does not reach connected slots as a
    // change of selection.
    const QSignalBlocker bloqueio(this);
    clear();
    if (m_lista && m_lista->isActive() && !m_keyField.isEmpty()) {
        const db::Field chave = m_lista->findField(m_keyField);
        // With no `ListField`, each item shows its key as its text.
        const db::Field texto = m_lista->findField(m_listField.isEmpty() ? m_keyField : m_listField);
        if (chave.isValid() && texto.isValid()) {
            for (int row = 0; row < m_lista->recordCount(); ++row)
                addItem(m_lista->displayTextAt(row, texto.column()), m_lista->valueAt(row, chave.column()));
        }
    }
    // `clear()` dropped the selection, so the kept key selects its item again after every refill.
    MostrarChave();
}

void TDBLookupComboBoxC::MostrarChave()
{
    const QSignalBlocker bloqueio(this);
    int indice = -1;
    // A null key selects nothing; when several items hold the key, the first one is chosen.
    if (!m_keyValue.isNull()) {
        for (int i = 0; i < count(); ++i) {
            if (itemData(i) == m_keyValue) {
                indice = i;
                break;
            }
        }
    }
    setCurrentIndex(indice);
}

void TDBLookupComboBoxC::setKeyValue(const QVariant& value)
{
    // A null and a non-null value always count as a change, whatever `!=` says of them.
    const bool mudou = value.isNull() != m_keyValue.isNull() || value != m_keyValue;
    m_keyValue = value;
    if (mudou)
        KeyValueChanged();
    else
        MostrarChave();
}

void TDBLookupComboBoxC::KeyValueChanged()
{
    MostrarChave();
    if (_OnChange)
        _OnChange(this);
}

void TDBLookupComboBoxC::Escolhido(int index)
{
    if (index < 0)
        return;
    // Sets the key first, so `_OnChange` runs before the data field is written.
    setKeyValue(itemData(index));
    // The choice goes into the data field, as the user made it.
    db::Field campo = m_ligacao->field();
    if (campo.isValid() && !campo.readOnly()) {
        // While this is set, `LerCampo` ignores the field's change notice; it is reset before
        // rethrowing, so a failed write does not leave later changes ignored.
        m_gravando = true;
        try {
            // Only Browse is switched to editing; a row already in insert or edit state is written
            // as it is.
            if (DataSource()->state() == db::DatasetState::Browse)
                DataSource()->edit();
            campo.setValue(m_keyValue);
        } catch (...) {
            m_gravando = false;
            throw;
        }
        m_gravando = false;
    }
}

void TDBLookupComboBoxC::LerCampo()
{
    if (m_gravando || !DataSource())
        return;
    const db::Field campo = m_ligacao->field();
    // A field that cannot be found gives a null key, so no item is shown.
    setKeyValue(campo.isValid() ? campo.value() : QVariant());
}

void TDBLookupComboBoxC::Limpar()
{
    // 0 is not null, so `MostrarChave` still searches the items for 0.
    setKeyValue(0);
    db::Query* dataSet = DataSource();
    if (!dataSet || !dataSet->isActive() || DataField().isEmpty())
        return;
    // An unknown data field is the dataset's own "field not found" error; the key is already reset.
    db::Field campo = dataSet->fieldByName(DataField());
    // With no current row there is no field value to clear, and the key stays reset.
    if (dataSet->currentRow() < 0)
        return;
    m_gravando = true;
    try {
        if (dataSet->state() == db::DatasetState::Browse)
            dataSet->edit();
        campo.clear();
    } catch (...) {
        m_gravando = false;
        throw;
    }
    m_gravando = false;
}
