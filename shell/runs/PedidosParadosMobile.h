// The requests whose claim waits too long, as every station's window shows them (FilaEtiquetaMobile::parados),
// and a person's choice on one (FilaEtiquetaMobile::decidirParado): the words that say why each waits and what is
// known of its jobs, true for the station that shows them, and the boxes that answer a choice. Both are defined in
// PedidosParadosMobile.cpp.
#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

// How long a claim may stay unsettled before every station's window shows it, with why and what a person can
// do: past the time another station takes over the claim of one that is gone (PrazoReservaMobile) is too long
// for a shop to wait unaware; a claim older than this is shown whoever holds it.
inline constexpr std::chrono::seconds PrazoAvisoMobile{5 * 60};

// A request whose claim waits longer than PrazoAvisoMobile, as a window shows it.
struct PedidoMobileParado {
    qint64 codimpetiqueta = 0;
    qint64 codproduto = 0;
    QString estacao;   // the station that claimed it
    QString identidade; // the claim's key (or time): a person's choice applies to this claim only
    qint64 desdeMs = 0; // the claim's last check, or its claim
    QString motivo;     // why it waits, in the shop's words
    // Its jobs wait at their print server to print there (with their document, or for it): nothing for a person.
    bool naFila = false;
};

