/*
 * Connects a field link to a dataset's signals and forwards them all as one mudou signal; field()
 * then reads the named field at the current row.
 */
#include "controls/LigacaoCampo.h"

LigacaoCampo::LigacaoCampo(QObject* parent) : QObject(parent) {}

void LigacaoCampo::setDataSet(db::Query* dataSet)
{
    // Old connections are cut first, so a previous dataset no longer triggers mudou.
    for (const auto& c : m_conexoes)
        disconnect(c);
    m_conexoes.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        m_conexoes << connect(dataSet, &db::Query::reset, this, &LigacaoCampo::mudou)
                   << connect(dataSet, &db::Query::currentRowChanged, this, &LigacaoCampo::mudou)
                   << connect(dataSet, &db::Query::stateChanged, this, &LigacaoCampo::mudou)
                   << connect(dataSet, &db::Query::rowChanged, this, [this](int row) {
                          // Only an edit to the current row matters; m_dataSet is checked because
                          // the QPointer may have become null.
                          if (m_dataSet && row == m_dataSet->currentRow())
                              emit mudou();
                      });
    }
    emit mudou();
}

void LigacaoCampo::setCampo(const QString& campo)
{
    m_campo = campo;
    emit mudou();
}

bool LigacaoCampo::temLinha() const
{
    return m_dataSet && m_dataSet->isActive() && m_dataSet->currentRow() >= 0;
}

db::Field LigacaoCampo::field() const
{
    if (!temLinha() || m_campo.isEmpty())
        return {};
    return m_dataSet->findField(m_campo);
}
