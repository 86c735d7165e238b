// A phone-queue claim's jobs as its columns list them, what every station learns of them from their print
// servers (`reservafatos`), and how they are settled: each job's account from its server's answer, the claim's
// record, its refusals and those facts, decided by the one rule (report::decideJobs), with the words the log and
// the window name them by. The queue (FilaEtiquetaMobile.cpp) reads and writes the claim; this decides.
#pragma once

#include "platform/report/JobAccount.h"
#include "platform/report/PrintSink.h"
#include "platform/report/ServerJobs.h"
#include "shell/runs/FilaEtiquetaMobile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <set>
#include <vector>

namespace reservamobile {

// A job of a claim as its list keeps it: "<servidor>/<fila>#<marca>#<número>" (an earlier version's without the
// mark: "<servidor>/<fila>#<número>"), entries apart by ", ". Neither a queue's name nor a server's holds '#'.
struct TrabalhoCriado {
    QString entrada; // "<servidor>/<fila>"
    int numero = 0;
    QByteArray marca; // the job's own mark at the server; empty when the list does not hold it
    QString texto;    // as the list writes it
};
std::vector<TrabalhoCriado> trabalhosCriados(const QString& lista);
// Whether two entries name the same job: the same server, queue and number, and the same mark where both hold one.
bool mesmoTrabalho(const TrabalhoCriado& a, const TrabalhoCriado& b);
// Whether a claim's list holds the jobs the print server created, written before their documents went (empty,
// or "<servidor>/<fila>#<n>"), rather than the jobs it accepted, written after ("<fila>#<n>": an earlier
// version's, or a print road that does not tell a job's creation), or nothing an earlier version wrote (NULL).
bool listaDeCriados(const QVariant& lista);
QString textoTrabalhos(const std::vector<report::SentJob>& trabalhos);
// `lista` with one more job, "<servidor>/<fila>#<marca>#<número>".
QString comTrabalho(const QString& lista, const QByteArray& servidor, const QString& impressora, int numero,
                    const QByteArray& marca);

// A claim's jobs (made by station `estacao`, settled on machine `maquina`) grouped by the print server and
// queue to ask them of, each with its numbers. `semConsulta` hears why a job cannot be asked from here;
// `ondeCada` (when given) each job's group, in the list's order (none: npos).
std::vector<DestinoReservaMobile> destinosDosTrabalhos(const std::vector<TrabalhoCriado>& criados,
                                                       const QString& estacao, const QString& maquina,
                                                       QStringList& semConsulta,
                                                       std::vector<size_t>* ondeCada = nullptr);

// A claim's jobs as every source tells them, with the words the log and the window name them by.
struct ApuracaoReserva {
    report::JobOutcome desfecho = report::JobOutcome::NotPrinted;
    QStringList impressos;      // as the list names them; those the record alone tells, with that said
    bool peloRegistro = false;  // every one of them by the record alone
    QStringList semConsulta;    // why a job cannot be asked about from here
    QStringList falhas;         // why a server did not answer
    QStringList esquecidos;     // as the list names them
    // Cancelled or aborted at their server after the printer started them, or aborted there with their whole
    // document (they may have printed), as the list names them.
    QStringList interrompidos;
    // Lost by a server that keeps finished jobs (it died before writing them down, and may have printed them
    // before), as the list names them.
    QStringList perdidos;
    QStringList naFila;         // waiting in the queue with their document, as the list names them
    QStringList recusados;      // "<número> da fila <fila> no servidor de impressão <servidor>"
    // Refused before, on a server that cannot be asked now: each with its server and why it is not asked.
    QStringList recusadosCalados;
    // Kept as refused because a withdrawal of it got no answer (`reservafatos` "semresposta"), and not refused by
    // its server since: each with its server and what that server says now (or why it is not asked).
    QStringList semRespostaNaRetirada;
    // Those of its jobs whose server told nothing of them now (silent, or not to be asked from here), as the list
    // names them: a withdrawal of them got no answer, and a person who insists on printing again leaves them
    // recorded as refused (retiradaSemResposta).
    QStringList calados;
    // The jobs whose withdrawal a server refused, now or before, as the claim's list writes them: merged into the
    // claim's `reservarecusados`.
    QStringList registroRecusas;
    // What was learned of its jobs, "<trabalho>=<fato>": merged into the claim's `reservafatos`.
    QStringList registroFatos;
    // Servers seen listing a finished job (DestinoReservaMobile::historico): noted in servidorhistoricomobile.
    QStringList comHistorico;
    // A job its server no longer knows, which the claiming station may have sent without writing its record yet.
    bool registroPendente = false;
};

// The jobs a server holds with a claim's key (asked by the key: a restored row, a claim of an earlier build),
// through the one rule, as its list would name them ("<servidor>/<fila>#<n>").
struct PelaChave {
    QStringList impressos; // shown printing or ended
    QStringList esperando; // waiting, with their document or for it: they hold the claim
    bool comDocumento = false;
};
PelaChave pelaChave(const report::KeyAnswer& resposta, const DestinoReservaMobile& destino);

// What the claim's columns tell of its jobs besides their list: the record of their documents, the refusals, the
// facts learned, and the servers known to keep finished jobs.
struct RegistroReserva {
    QString documentos;
    QString recusados;
    QString fatos;
    std::set<QString> comHistorico;
    // The claiming station's session still holds its name, and it is not the settling one: it may hold a job's
    // record it has not written yet.
    bool estacaoViva = false;
};

// What became of each of `criados` (grouped by `destinosDosTrabalhos` into `destinos`, `ondeCada` each one's
// group), from its server's answer (`respostas`, one for each group, none when not asked), the claim's record
// and facts (`registro`), and this program's withdrawals. A job's times are its server's own: the database's and
// the stations' clocks play no part, and need not agree.
ApuracaoReserva apurarReserva(const std::vector<TrabalhoCriado>& criados, const RegistroReserva& registro,
                              const std::vector<DestinoReservaMobile>& destinos, const std::vector<size_t>& ondeCada,
                              const std::vector<report::KeyAnswer>& respostas, const QStringList& semConsulta);
// What the claim's columns keep of jobs (as its list names them) whose withdrawal got no answer, which may still
// print there: the entries merged into `reservarecusados`, where they hold the claim as a refusal does, and into
// `reservafatos` ("<trabalho>=semresposta"), which tells the words that no server refused them.
QStringList fatosSemResposta(const QStringList& trabalhos);
// What the claim's `reservafatos` says of job `texto` (as its list writes it), into `f`.
void lerFatos(const QString& fatos, const QString& texto, report::JobAccount& f);
// What `f` holds that a station learned of job `texto` (as its list writes it), as `reservafatos` writes it.
QStringList fatosDe(const QString& texto, const report::JobAccount& f);

// Why a claim waits while a server refused to withdraw a job of it, and what settles it.
QString motivoRecusa(const ApuracaoReserva& a);
// Why a claim waits while a server that took its jobs cannot be asked.
QString motivoSemResposta(const ApuracaoReserva& a, const QString& servidor);
// What became of the jobs of `criados` (claimed by `estacao`, asked from machine `maquina`), asked of their
// servers on this thread (each question bounded), those waiting without their document withdrawn.
ApuracaoReserva perguntarAgora(const std::vector<TrabalhoCriado>& criados, const RegistroReserva& registro,
                               const QString& estacao, const QString& maquina, const QString& chave);

} // namespace reservamobile
