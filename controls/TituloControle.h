// The caption label of a data-entry control: bold and underlined for a required field, bold while the
// control has the focus, and given back its own style when the focus leaves.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>

class TituloControle {
public:
    bool obrigatorio() const { return m_obrigatorio; }
    // Applies the required-field style to the label assigned at this moment; a label assigned later keeps
    // its own style until this is set again.
    void setObrigatorio(bool obrigatorio);
    QLabel* titulo() const { return m_titulo; }
    void setTitulo(QLabel* titulo) { m_titulo = titulo; }

    // Called on a real enter / exit of the control.
    void entrar();
    void sair();

private:
    struct Estilo {
        bool negrito = false;
        bool sublinhado = false;
        bool italico = false;
        bool riscado = false;
    };
    static void aplicar(QLabel* label, const Estilo& estilo);
    static Estilo estiloDe(const QLabel* label);

    bool m_obrigatorio = false;
    QPointer<QLabel> m_titulo;
    Estilo m_salvo;
};
