/*
 * Ties a line edit to one field of a dataset through a LigacaoCampo. When the link reports a
 * change, the field's display text is shown and the modified flag is cleared. When the focus
 * leaves, text the user changed is written into the field, putting the dataset into edit first if
 * it was browsing, and is then shown again as the field formats it. The caption label and the
 * form's handlers follow entry and exit. The write comes before them, so a handler sees the new
 * value.
 */
#include "controls/TDBEditC.h"

#include "controls/LigacaoCampo.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExitFilter.h"
#include "platform/vcl/KeyFilters.h"

TDBEditC::TDBEditC(QWidget* parent) : QLineEdit(parent), m_ligacao(new LigacaoCampo(this))
{
    auto* foco = vcl::ExitFilter::install(this);
    vcl::connect(foco, &vcl::ExitFilter::entered, this, &TDBEditC::Entrar);
    vcl::connect(foco, &vcl::ExitFilter::exited, this, &TDBEditC::Sair);
    connect(m_ligacao, &LigacaoCampo::mudou, this, &TDBEditC::MostrarCampo); // its failure is the changer's
}

void TDBEditC::set_03SomenteNumeros(bool value)
{
    m_somenteNumeros = value;
    // A second true keeps the one filter it has, and a false with no filter does nothing.
    if (value && !m_filtro) {
        // Digits, the decimal comma and the thousands point: amounts are typed key by key.
        m_filtro = vcl::DigitsOnlyFilter::install(this, QStringLiteral(",."));
    } else if (!value && m_filtro) {
        removeEventFilter(m_filtro);
        m_filtro->deleteLater();
        m_filtro = nullptr;
    }
}

void TDBEditC::Entrar()
{
    m_titulo.entrar();
    if (_OnEnter)
        _OnEnter(this);
}

void TDBEditC::Sair()
{
    // The typed value reaches the field before the form's exit handler reads it.
    GravarCampo();
    m_titulo.sair();
    if (_OnExit)
        _OnExit(this);
}

db::Query* TDBEditC::DataSource() const { return m_ligacao->dataSet(); }
void TDBEditC::setDataSource(db::Query* dataSet) { m_ligacao->setDataSet(dataSet); }
QString TDBEditC::DataField() const { return m_ligacao->campo(); }
void TDBEditC::setDataField(const QString& field) { m_ligacao->setCampo(field); }

void TDBEditC::MostrarCampo()
{
    // While GravarCampo writes, the link's change signal would reload the text in the middle of
    // the write, so the reload is skipped.
    if (!DataSource() || m_gravando)
        return;
    const db::Field campo = m_ligacao->field();
    setText(campo.isValid() ? campo.displayText() : QString());
    // Cleared so that GravarCampo writes only what the user typed after this display.
    setModified(false);
}

void TDBEditC::GravarCampo()
{
    if (!DataSource() || !isModified() || isReadOnly())
        return;
    db::Field campo = m_ligacao->field();
    if (!campo.isValid() || campo.readOnly())
        return;
    const QString digitado = text();
    db::Query* dataSet = DataSource();
    m_gravando = true;
    try {
        if (dataSet->state() == db::DatasetState::Browse)
            dataSet->edit();
        // An empty text makes the field null, not an empty string.
        if (digitado.isEmpty())
            campo.clear();
        else
            campo.setValue(digitado);
    } catch (...) {
        // Reset before rethrowing so later changes of the field are still shown.
        m_gravando = false;
        throw;
    }
    m_gravando = false;
    // Shows the stored value in the field's own format and clears the modified flag.
    MostrarCampo();
}
