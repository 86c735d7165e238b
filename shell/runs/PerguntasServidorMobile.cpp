/*
 * Stores the hook that iniciar calls, when one is set, before starting each thread.
 */
#include "shell/runs/PerguntasServidorMobile.h"

std::function<void()>& AntesDaPerguntaMobile()
{
    static std::function<void()> f;
    return f;
}

void DefinirAntesDaPerguntaMobile(std::function<void()> antes)
{
    AntesDaPerguntaMobile() = std::move(antes);
}
