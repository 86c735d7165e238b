// Enter held down as the X server delivers it to the focused widget: after the first press, every repeat is a
// release and a press of one instant. Qt marks the pair as a repeat when it reads both together; a busy machine
// may hand them over apart, and then neither is marked.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

class EnterSegurado {
public:
    enum class Repeticao { Marcada, SemMarca };

    // The key's first press, at its own instant.
    void apertar() { enviar(QEvent::KeyPress, false, ++m_instante); }
    // `vezes` repeats (at 25 a second, 2 s held is 50).
    void repetir(Repeticao repeticao, int vezes)
    {
        for (int i = 0; i < vezes; ++i) {
            const quint64 instante = (m_instante += 40);
            const bool marcada = repeticao == Repeticao::Marcada;
            enviar(QEvent::KeyRelease, marcada, instante);
            enviar(QEvent::KeyPress, marcada, instante);
        }
    }
    // The key let go.
    void soltar() { enviar(QEvent::KeyRelease, false, m_instante += 40); }
    // A press and release of the user's own, well after.
    void teclar()
    {
        m_instante += 300;
        apertar();
        soltar();
    }

private:
    static void enviar(QEvent::Type tipo, bool repetida, quint64 instante)
    {
        QWidget* alvo = QApplication::focusWidget();
        if (!alvo)
            alvo = QApplication::activeWindow();
        if (!alvo)
            return;
        QKeyEvent tecla(tipo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repetida);
        tecla.setTimestamp(instante);
        QApplication::sendEvent(alvo, &tecla);
    }

    // Far from 0, the time stamp of events nobody stamped; one clock for every test of a program.
    static inline quint64 m_instante = 1'000'000;
};

} // namespace testsupport
