/*
 * Sets the bold, underline, italic and strike-out flags of a title label. setObrigatorio marks a
 * required title bold and underlined; entrar saves the current style and shows bold only, and sair
 * restores the saved style, so entrar must come first.
 */
#include "controls/TituloControle.h"

#include <QLabel>

void TituloControle::aplicar(QLabel* label, const Estilo& estilo)
{
    QFont fonte = label->font();
    fonte.setBold(estilo.negrito);
    fonte.setUnderline(estilo.sublinhado);
    fonte.setItalic(estilo.italico);
    fonte.setStrikeOut(estilo.riscado);
    label->setFont(fonte);
}

TituloControle::Estilo TituloControle::estiloDe(const QLabel* label)
{
    const QFont fonte = label->font();
    return Estilo{fonte.bold(), fonte.underline(), fonte.italic(), fonte.strikeOut()};
}

void TituloControle::setObrigatorio(bool obrigatorio)
{
    m_obrigatorio = obrigatorio;
    if (m_titulo)
        aplicar(m_titulo, obrigatorio ? Estilo{true, true, false, false} : Estilo{});
}

void TituloControle::entrar()
{
    if (!m_titulo)
        return;
    m_salvo = estiloDe(m_titulo);
    aplicar(m_titulo, Estilo{true, false, false, false});
}

void TituloControle::sair()
{
    if (m_titulo)
        aplicar(m_titulo, m_salvo);
}
