#include "controls/TEnterTabC.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/EnterKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The platform's own select-next (tab order, skipping what takes no Tab, wrapping at the end).
class FocoSeguinte : public QWidget {
public:
    static bool avancar(QWidget* form) { return (form->*(&FocoSeguinte::focusNextPrevChild))(true); }
};

} // namespace

TEnterTabC::TEnterTabC(QObject* owner) : QObject(nullptr)
{
    auto* form = qobject_cast<QWidget*>(owner);
    if (!form || !form->isWindow())
        throw vcl::Exception(QStringLiteral("\"Owner\" do componente ACBrEnterTab deve ser do tipo TForm"));
    setParent(owner);
    m_form = form;
}

TEnterTabC::~TEnterTabC()
{
    if (m_enterAsTab)
        qApp->removeEventFilter(this);
}

void TEnterTabC::setEnterAsTab(bool value)
{
    if (value == m_enterAsTab)
        return;
    m_enterAsTab = value;
    // Every key of the application passes here first; only those typed into the owner form are handled.
    if (value)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TEnterTabC::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !m_form || m_reenviando)
        return false;
    // A held Enter's repeats that reach a dialog the key opened are nobody's answer (the one rule of the program).
    if (vcl::dropHeldEnter(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    QWidget* foco = QApplication::focusWidget();
    QWidget* receptor = foco ? foco : QApplication::activeWindow();
    // Once per key: at its first receiver, and only inside the owner form.
    if (watched != receptor || !receptor || receptor->window() != m_form)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(event);
    QChar key;
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
        key = QChar(13);
    else if (!tecla->text().isEmpty())
        key = tecla->text().at(0);
    else
        return false; // arrows, function keys: no character
    const QChar antes = key;
    // A held Enter on a button clicks it once (a second label job is never started by a key left down).
    m_teclaRepetida = vcl::isEnterRepeat(tecla);
    DoEnterAsTab(m_form, key);
    m_teclaRepetida = false;
    if (key.isNull())
        return true;
    if (key != antes) {
        // The handler changed the character: the control receives the new one.
        QKeyEvent trocado(QEvent::KeyPress, key == QChar(13) ? Qt::Key_Return : 0, tecla->modifiers(),
                          QString(key));
        m_reenviando = true;
        QApplication::sendEvent(watched, &trocado);
        m_reenviando = false;
        return true;
    }
    return false;
}

void TEnterTabC::DoEnterAsTab(QObject* AForm, QChar& Key)
{
    auto* form = qobject_cast<QWidget*>(AForm);
    if (form && form->isWindow() && Key == QChar(13)) {
        // A push button is clicked, as everywhere in the program; a check box or a radio button is a choice
        // that Enter never changes: Enter moves on from it, so Enter after Enter always reaches the confirming
        // button.
        QAbstractButton* botao = vcl::buttonEnterClicks(form->focusWidget());
        if (botao && m_allowDefault) {
            if (!m_teclaRepetida)
                botao->click();
        } else {
            FocoSeguinte::avancar(form);
        }
    }
    if (OnKeyPress)
        OnKeyPress(AForm, Key);
    if (Key == QChar(13))
        Key = QChar();
}

TEnterTabC* UsarEnterComoTab(QWidget* form)
{
    auto* enter = new TEnterTabC(form);
    enter->setObjectName(QStringLiteral("ACBrEnterTab1"));
    enter->setEnterAsTab(true);
    return enter;
}
