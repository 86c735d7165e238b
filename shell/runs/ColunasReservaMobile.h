// What the phone queue's files share of a claim's row (FilaEtiquetaMobile.cpp keeps them): the statements on its
// columns, each naming the claim by its key, and who holds a station's name. The queue's loop, the print of a
// claimed request (ImpressaoReservadaMobile.cpp) and the window's words on requests that wait
// (PedidosParadosMobile.cpp) write a claim only through these.
#pragma once

#include "shell/runs/FilaEtiquetaMobile.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace db {
class Connection;
} // namespace db

namespace reservamobile {

// "where ..." naming one claim: `:codimpetiqueta` with `:identidade`, its key (a claim of an older program, without
// one, by its time): a request given back, claimed again, restored or renumbered since is not this claim's any more.
extern const QString condicaoReserva;
// Marks the claim printed (`impresso`) and clears it.
extern const QString sqlMarca;
// Gives the claim back (clears it), so the request prints at the next claim.
extern const QString sqlLibera;
// The same, only while the claim is still as its decision read it (parametrosComoLida): its list of jobs, the record
// of their documents, its refusals and its facts. Every give-back of a claim that may have sent a job goes by it.
extern const QString sqlLiberaNumerada;
// Writes `:documentos` into `reservadocumentos` and merges `:lista` into `reservafatos`, in one write.
extern const QString sqlDocumentos;
// Merge `:lista` into `reservarecusados` / `reservafatos`, only ever adding (FilaEtiquetaMobile::anotarNaReserva).
extern const QString sqlRecusados;
extern const QString sqlFatos;
// Notes `:servidor` in servidorhistoricomobile: seen listing a finished job, it keeps finished jobs.
extern const QString sqlHistorico;

// The claim's identity as condicaoReserva names it, and the parameters that name it.
QString identidade(const EstacaoFilaMobile::Reserva& r);
QVariantMap parametrosReserva(qint64 codimpetiqueta, const EstacaoFilaMobile::Reserva& r);
// The same, with what a give-back compares (sqlLiberaNumerada): `r`'s jobs, record, refusals and facts.
QVariantMap parametrosComoLida(qint64 codimpetiqueta, const EstacaoFilaMobile::Reserva& r);
// Reads into `r` its claim's jobs, record, refusals and facts as the row holds them now; false when the row no
// longer holds the claim.
bool lerColunasReserva(db::Connection& conexao, qint64 codigo, EstacaoFilaMobile::Reserva& r);
// What became of request `codigo`, whose claim is no longer this station's, in the log's words.
QString reservaDeOutro(db::Connection& conexao, qint64 codigo);

// Whether a session holds station `nome`'s name.
bool estacaoPresente(db::Connection& conexao, const QString& nome);
// Since when (ms on the server's clock) the session that holds a station's name has been open; 0 when this user
// may not see it; none when no session holds the name.
std::optional<qint64> sessaoDaEstacao(db::Connection& conexao, const QString& nome);
// Whether the claim is still in the table as this station knows it.
bool reservaNaTabela(db::Connection& conexao, qint64 codigo, const QString& identidadeReserva);

} // namespace reservamobile
