// The steps of a request of the phone queue, where a test process of a station makes a fault happen exactly
// there (its session ended, the process killed, the print server silent, the row restored). Nothing happens
// at them unless a test installed a handler.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

enum class PassoFila {
    Reserva,             // the claim committed
    Conferencia,         // the check before a job passed
    TrabalhoCriado,      // the print server created the job and its number is in the claim; no document yet
    TrabalhoEnviado,     // the job's whole document written to the print server, its answer not read yet
    DocumentoConfirmado, // the print server said it holds the job with its document
    Trabalhos,           // the print ended; its jobs' ids not written yet
    Marca,               // the ids written; the mark (or, for jobs sent, the wait for their server) not yet
};

// `pedido`: the request at that step (the print road's steps pass the last one a queue step named).
void passoFila(PassoFila passo, qint64 pedido);
// Installs `f` (empty: none) for the queue's steps and for the print road's two; set before the queue runs.
void DefinirPassosFila(std::function<void(PassoFila, qint64)> f);

// The times a window's tick settles claims with (PrazoReservaMobile, PrazoEnvioMobile, PrazoAvisoMobile,
// PrazoRegistroMobile), which a test process of
// a station shortens.
struct PrazosFila {
    std::chrono::seconds reserva;
    std::chrono::seconds envio;
    std::chrono::seconds aviso{5 * 60};     // PrazoAvisoMobile
    std::chrono::seconds registro{20 * 60}; // PrazoRegistroMobile
};
PrazosFila prazosFila();
void DefinirPrazosFila(PrazosFila prazos);
