/*
 * Keeps one process-wide handler for the queue's steps, plus the queue's deadlines that tests may
 * shorten. passoFila calls the handler only when one is installed, and first records the request
 * so that the print road's steps, which carry no request, report the last one a queue step named.
 * DefinirPassosFila installs the handler and hooks the print road to it, or clears both when given
 * an empty one.
 */
#include "shell/runs/PassosFila.h"

#include "platform/report/PrintSteps.h"
#include "shell/runs/FilaEtiquetaMobile.h"

namespace {

std::function<void(PassoFila, qint64)>& tratador()
{
    static std::function<void(PassoFila, qint64)> f;
    return f;
}

// The request the last queue step named: the print road does not know it.
qint64 ultimoPedido = 0;

PrazosFila prazos{PrazoReservaMobile, PrazoEnvioMobile, PrazoAvisoMobile, PrazoRegistroMobile};

} // namespace

void passoFila(PassoFila passo, qint64 pedido)
{
    if (const auto& f = tratador()) {
        // Written only while a handler is installed, so with none the print road's steps have no
        // request to report.
        ultimoPedido = pedido;
        f(passo, pedido);
    }
}

void DefinirPassosFila(std::function<void(PassoFila, qint64)> f)
{
    tratador() = std::move(f);
    if (!tratador()) {
        report::setPrintStepHandler({});
        return;
    }
    // JobCreated and DocumentSent map to their own steps, and any other print step is reported as
    // DocumentoConfirmado.
    report::setPrintStepHandler([](report::PrintStep passo) {
        if (const auto& f = tratador())
            f(passo == report::PrintStep::JobCreated     ? PassoFila::TrabalhoCriado
              : passo == report::PrintStep::DocumentSent ? PassoFila::TrabalhoEnviado
                                                         : PassoFila::DocumentoConfirmado,
              ultimoPedido);
    });
}

PrazosFila prazosFila() { return prazos; }

void DefinirPrazosFila(PrazosFila p) { prazos = p; }
