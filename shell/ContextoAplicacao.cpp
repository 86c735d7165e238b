/*
 * Builds the shared context, makes the first instance the global `Contexto` and signals
 * connected-state changes.
 */
#include "shell/ContextoAplicacao.h"

ContextoAplicacao* Contexto = nullptr;

// ZConnection1 is declared earlier, so it exists when the table receives its address.
ContextoAplicacao::ContextoAplicacao(QObject* parent) : QObject(parent), tabimprimeetiqueta(&ZConnection1)
{
    tabimprimeetiqueta.setObjectName(QStringLiteral("tabimprimeetiqueta"));
    if (!Contexto)
        Contexto = this;
}

ContextoAplicacao::~ContextoAplicacao()
{
    tabimprimeetiqueta.close();
    if (Contexto == this)
        Contexto = nullptr;
}

void ContextoAplicacao::definirConectado(bool conectado)
{
    if (m_conectado == conectado)
        return;
    m_conectado = conectado;
    Q_EMIT conectadoMudou(conectado);
}
