/*
 * Turns each button hint that names one unmodified function key into a shortcut of the form that
 * clicks that button.
 */
#include "platform/vcl/HintKeys.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>

namespace vcl {

void bindHintKeys(QWidget* form)
{
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QKeySequence tecla = QKeySequence::fromString(button->toolTip().trimmed(), QKeySequence::PortableText);
        // Only a single key from F1 to F35 without modifiers counts, so "Ctrl+F9", "F9, F10" or
        // any other hint text is skipped.
        if (tecla.count() != 1 || tecla[0].keyboardModifiers() != Qt::NoModifier || tecla[0].key() < Qt::Key_F1 ||
            tecla[0].key() > Qt::Key_F35)
            continue;
        auto* atalho = new QShortcut(tecla, form);
        atalho->setContext(Qt::WindowShortcut);
        atalho->setAutoRepeat(false);
        QObject::connect(atalho, &QShortcut::activated, button, [botao = QPointer<QAbstractButton>(button)] {
            // A disabled or hidden button ignores its key.
            if (botao && botao->isEnabled() && botao->isVisible())
                botao->click();
        });
    }
}

} // namespace vcl
