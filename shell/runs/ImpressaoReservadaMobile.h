// The print of a claimed request (FilaEtiquetaMobile::imprimirReservado and the steps the print road calls
// back): while it prints, its jobs carry the claim's key, the claim is checked before each job goes, each job's
// number is written into the claim as its server creates it, and the record that the server took its whole
// document as the server says so; after it, the claim is marked, left to the settling, or given back.
#pragma once

#include "platform/report/JobKey.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"

class FilaEtiquetaMobile;

// While a claimed request prints: its jobs carry the claim's key, the claim is checked before each one goes,
// and a label with a fault a person could accept is declined (nobody is at the queue to answer).
class ImpressaoReservada : public report::PrintSink {
public:
    ImpressaoReservada(FilaEtiquetaMobile& fila);
    ~ImpressaoReservada() override;
    ImpressaoReservada(const ImpressaoReservada&) = delete;
    ImpressaoReservada& operator=(const ImpressaoReservada&) = delete;

    void deliver(const report::PrintJob& job) override;
    bool deliverPreview(const report::PrintJob& job) override;

private:
    FilaEtiquetaMobile& m_fila;
    report::ScopedJobKey m_chave;
    report::ScopedPrintQuestion m_pergunta;
    report::ScopedJobCreated m_criado;
    report::ScopedJobAccepted m_aceito;
    report::PrintSink* m_anterior;
};
