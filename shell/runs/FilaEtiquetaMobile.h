// The mobile print queue: other programs that share the shop's database ask for labels by writing rows into
// `imprimiretiquetamobile` (product, copies, which print button, destination, black background); every
// station with the mobile switch on prints the pending requests addressed to it, as if its user had pressed
// that button, and marks each one printed.
//
// Every step is kept in the request's own row, so that a restore brings requests and their state back
// together. Before a request prints, the station commits its claim there: its name, the server's time and a
// key of the claim's own (`reservaestacao`, `reservadoem`, `reservachave`). The jobs of the request carry that
// key in their names at the print server, which keeps its jobs, so the server can always be asked whether a
// claim printed. Just before each job the claim is checked again on the queue's connection and refreshed (its
// time, the printer); a claim that is no longer this station's prints nothing. Once the print server created a
// job, and before its document goes, the job's number with its server goes into `reservatrabalhos` (a claim
// that cannot take it withdraws the job). Once the server said it took a job's whole document, the job is
// written the same way into `reservadocumentos`, the station's own record of it. The mark (`impresso`) replaces
// the claim once the server shows the job printing or ended (a server that took a document may still lose it),
// at the station's next settlings, by the same rule as every other claim's.
//
// A claim nobody is working on (its station ended, lost its connection, or the server never confirmed a job) is
// settled by the state of the jobs it lists, asked by number of the server that created them (a server tells
// every host that, whatever names it hides, and by the job's own mark written beside its number, which tells it
// from a job the server gave the number again): a job printed or holding its document means it printed, and it
// is marked; jobs cancelled before the printer started them, without their document once a job's way has passed
// (withdrawn), or withdrawn by this process, printed nothing, and a claim that lists no job sent nothing: given back,
// it prints (one ended after the printer started it may have printed: a person decides). A job whose
// withdrawal the server refused (only its owner or an administrator may cancel it) may still get its document:
// the claim waits until the job is cancelled there or the server ends it, whatever its other jobs' servers say and
// however long its own server is silent, and the refusal is merged into `reservarecusados` (only ever added to;
// cleared with the claim), where any station, whoever holds the claim, finds it and settles the claim. One rule
// (report::decideJobs, JobAccount.h) decides this for every path, settling by key included
// (TrabalhosReservaMobile.h). What a station learns of a job from its server (its number taken by another job, seen
// printing, seen cancelled, its creation on the server's clock) is merged into `reservafatos`, and a server seen
// listing a finished job into servidorhistoricomobile: only ever added, read by every station beside what the
// server says now. A job the server no longer knows while it still lists a finished job that ended before the job
// was created there (both the server's own clock) was lost there: given back, it prints. On a server without job
// history, which forgets printed and cancelled jobs alike, a job it no longer knows counts as printed only where
// `reservadocumentos` records it (and no station saw the server keep finished jobs, nor its number taken), and as
// not printed where `reservarecusados` does while no session of its station may hold an unwritten record;
// otherwise nobody can tell, and the claim waits for a person. Every give-back is one statement that checks the
// claim's jobs, record, refusals and facts are still as the decision read them. A station whose session ended keeps
// its claim, and the record it may hold, for PrazoRegistroMobile after its claim's last check; the station that sent
// a claim's jobs follows them to their end on a thread of its own (SeguidorTrabalhosMobile.h). A server that
// does not answer this station, refuses it, or cannot be asked from this machine, leaves the claim for a later tick or
// another station. Claims of an earlier version, whose ids were written only after the server accepted the jobs, are
// settled by the claim's key as before, and wait while the server hides job names from this station. The check writes
// that server's address with the queue, since each machine may have a print server of its own with a queue of the same
// name. Each server is asked on a thread of its own: the window never waits for one, nor one server for another. A
// station settles its own claims at its ticks and starts; any station settles those of a station no session holds once
// they are older than PrazoReservaMobile, a claim with a refusal whoever holds it, and a claim without its key or
// its time (not this program's) at once.
//
// A station's name is the machine's name and the first free number, "<máquina>#<n>", held by a session lock
// on the queue's connection: a second instance on the same machine gets the next number, and a station that
// starts again gets its old name back and with it the claims it left.
//
// Where each part lives: the queue's loop (a station's name, the claim, the settling) in FilaEtiquetaMobile.cpp;
// the print of a claimed request in ImpressaoReservadaMobile.cpp; the window's words on requests that wait and a
// person's choice in PedidosParadosMobile.cpp; a claim's jobs, their facts and the rule that settles them in
// TrabalhosReservaMobile.cpp; the questions to print servers in PerguntasServidorMobile.h; the statements on the
// claim's columns these share in ColunasReservaMobile.h.
#pragma once

#include "dispatch/BotoesImpressao.h"
#include "platform/db/Connection.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"
#include "platform/vcl/Application.h"
#include "shell/runs/PedidosParadosMobile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

class PerguntasServidorMobile;
class SeguidorTrabalhosMobile;

// This station's destination (arquivo.ini's [Etiqueta] destino) as the queue reads it: an integer of 1 or
// more; anything else (empty, "0", not a number) means no particular destination, which takes only the
// requests without one.
std::optional<qint64> DestinoEtiquetaMobile(const QString& destino);

// The print button a request names: "BitBtn2" / "Normal" = "Imprimir", "BitBtn4" / "Oferta" = "Ofertas",
// "BitBtn7" / "BlackFriday" = "Black Friday"; the BitBtn names in any letter case, the words exactly.
std::optional<BotaoImpressao> BotaoPedidoMobile(const QString& nomebotao);

struct PedidoEtiquetaMobile {
    qint64 codimpetiqueta = 0;
    qint64 codproduto = 0;
    qint64 qtdimp = 0;
    QString nomebotao;
    bool fundopreto = false;
};

// How old the claim of a station that is gone must be before another station settles it.
inline constexpr std::chrono::seconds PrazoReservaMobile{10 * 60};
// How long after its claim's last check a station whose database session ended (and no session holds its name)
// may still hold the record of a document its print server took, not written yet: a print server waits less for a
// job's document (CUPS ends one that waits more than 15 minutes), and the station writes the record once it is
// back. Until then no other station reads that record's absence as "not printed".
inline constexpr std::chrono::seconds PrazoRegistroMobile{20 * 60};
// How long after its last check a claim may still be sending its job: a claim whose key the print server does
// not know is given back only once its check is older than this, so a job on its way is found first.
inline constexpr std::chrono::seconds PrazoEnvioMobile{2 * 60};

// Where a claim's job went, as its check wrote it into `reservaimpressora` ("<servidor>/<fila>", the server as
// report::CupsServer::address() writes it), and the print server to ask about it.
struct DestinoReservaMobile {
    QByteArray servidor;
    QString fila;
    // Why this station cannot ask about the line (empty: it asks `servidor`); the claim then waits.
    QString semConsulta;
    // The claim's jobs there, asked by their numbers (none: asked by the claim's key), with their marks (parallel;
    // empty where the claim, written by an earlier version, has none), and whether those waiting without their
    // document are withdrawn.
    std::vector<int> numeros;
    std::vector<QByteArray> marcas;
    bool retirar = false;
    // The server as every station names it in servidorhistoricomobile: its address as the claim writes it, with
    // the claiming machine's name before an address that is that machine's own ("<máquina>/<endereço>").
    QString historico;
};

// The server to ask for one line `entrada` of a claim made by station `estacao` ("<máquina>#<n>"), from a
// station on machine `maquina` whose own print server is `proprio`. A loopback address or a local socket is
// the claiming machine's own server: asked as is on that machine, by the machine's name from another. A line
// of an earlier version holds only the printer's name: its server is the claiming machine's own too. From
// another machine, the own server of a machine whose name is itself a loopback name ("localhost",
// "*.localhost", "localhost.localdomain", "127.*", "::1") cannot be asked: that name leads every machine to
// itself. An address whose port is not 1-65535 is none, and is not asked.
// A machine's name becomes the host to ask through the environment variable ETIQUETA_MAQUINAS,
// "maquina=host[;maquina=host...]" (e.g. "caixa-a=192.168.0.10;caixa-b=192.168.0.11"; names in any letter
// case, the host as given, "[v6]" in brackets), for machines the name service does not know; a machine not
// listed is asked by its name.
DestinoReservaMobile DestinoDaReservaMobile(const QString& entrada, const QString& estacao, const QString& maquina,
                                            const QByteArray& proprio);

// What a station keeps between ticks: its name and the claims it printed, or may have printed, whose
// settling no connection took yet.
struct EstacaoFilaMobile {
    EstacaoFilaMobile();
    // Writes the records it could not write yet (bounded), then lets its threads go.
    ~EstacaoFilaMobile();
    EstacaoFilaMobile(const EstacaoFilaMobile&) = delete;
    EstacaoFilaMobile& operator=(const EstacaoFilaMobile&) = delete;
    // The machine's name: its host name, or the environment variable ETIQUETA_MAQUINA when set (a machine
    // whose host name other machines do not know it by, or stations of two machines run on one host).
    QString maquina;
    QString nome;    // "<maquina>#<n>" once taken
    qint64 sessao = 0; // the server session that holds the name
    struct Reserva {
        QString estacao;
        QString chave;       // the claim's own key (empty for a claim of an older program)
        QString reservadoem; // as the server wrote it, in this session's words: tells a keyless claim apart
        qint64 reservadoemMs = 0; // the same instant, for the log
        QStringList impressoras; // where its jobs went, as checked before each one ("<servidor>/<fila>")
        QString trabalhos;       // the jobs the print server created for it (an earlier version's: accepted)
        // Those of its jobs whose whole document the print server said it took, as `trabalhos` writes them:
        // they count as printed even where the server forgets them.
        QString documentos;
        // Those of its jobs whose withdrawal their server refused while they waited without their document.
        QString recusados;
        // What the stations learned of its jobs from their servers (`reservafatos`).
        QString fatos;
        // A job's record (`documentos`) this station could not write yet: kept, and written at its settlings.
        bool documentosPorGravar = false;
        bool incerto = false; // a job the server took without confirming: asked of the server
        // Its print went out whole (or in part) from this instance: marked once its jobs' server shows them
        // printing or ended, not at the server's accepting them.
        bool enviada = false;
        // Its jobs' numbers are written as the print server creates them, before their documents go (this
        // version's claims): `trabalhos` lists every job it may have printed, "<servidor>/<fila>#<n>".
        bool numerada = false;
        PedidoEtiquetaMobile pedido;
    };
    std::map<qint64, Reserva> naoMarcados;
    // The queue's database, as its last connection reached it: a record not written yet is written there as the
    // station ends.
    std::optional<db::ConnectionSettings> banco;
    // The claim columns were missing: when the queue last tried to add them, and whether the log was told.
    QDateTime colunasTentadas;
    bool colunasDitas = false;
    // What the log was last told of a claim that waits (a server that does not answer): told once, not at
    // every tick.
    std::map<qint64, QString> ditos;
    // Why a claim waits, as this station last found it, for the window (a server that does not answer, or
    // hides what it needs), in the window's words; and the claims whose jobs this station found waiting at their
    // servers to print.
    std::map<qint64, QString> motivosEspera;
    std::set<qint64> naFila;

    // Whether a question to a print server is still waiting for its answer.
    bool perguntandoAoServidor() const;
    // Waits, at most `limite`, until the questions asked have their answers (taken at the next settling).
    bool aguardarServidor(std::chrono::milliseconds limite);
    PerguntasServidorMobile& perguntas();
    // Follows the jobs of this station's claims to their end, apart from the ticks.
    SeguidorTrabalhosMobile& seguidor();

private:
    std::unique_ptr<PerguntasServidorMobile> m_perguntas;
    std::unique_ptr<SeguidorTrabalhosMobile> m_seguidor;
};

// The claim columns are not in the table yet (another session held it at start-up, or the user may not alter
// it): the queue waits and tries again; the message says why.
class FilaMobileAguarda : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// The claim is no longer this station's when its job was about to go (given back or settled by another
// station after its connection was lost, or the table restored): nothing was sent for that job.
class ReservaMobilePerdida : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

// What came of a claimed request.
enum class DesfechoPedidoMobile {
    // Its jobs went out: marked once their print server shows them printing or ended (the settling of the next
    // ticks asks it), or at once where no job of it reached a print server.
    Impresso,
    Recusado, // it cannot print as it stands: marked, with the reason in the log
    Perdido,  // the claim was taken from this station before a job: this station prints nothing more of it
    Incerto,  // the print server took a document and never confirmed it: kept, settled by asking the server
};

// One station's claims on its own connection. `verifica` (the window's `VerificaEtiquetaMobile`) is left
// holding the claimed request while it prints, since the print path reads its copies there; `marca`
// (`QryImprimiuEtiqueta`) marks it. Both are moved onto `conexao`.
class FilaEtiquetaMobile {
public:
    FilaEtiquetaMobile(db::Connection& conexao, db::Query& verifica, db::Query& marca, EstacaoFilaMobile& estacao);
    // A claim still held stays in the table, as after a crash: the station settles it at its next tick.
    ~FilaEtiquetaMobile() = default;
    FilaEtiquetaMobile(const FilaEtiquetaMobile&) = delete;
    FilaEtiquetaMobile& operator=(const FilaEtiquetaMobile&) = delete;

    // Takes this station's name when its session does not hold it yet, then settles: the requests it printed
    // and could not mark, its own claims left from before, the claims older than `prazo` of stations that are
    // gone, and claims without a key or a time; a claim whose key the print server does not know is given back
    // once its check is older than `envio`. The print servers are asked off this thread: what they answer is
    // used at the next settling. Each settled claim is told in the error log. Database errors are thrown;
    // FilaMobileAguarda while the claim columns are missing.
    void acertar(std::chrono::seconds prazo = PrazoReservaMobile, std::chrono::seconds envio = PrazoEnvioMobile);
    // Claims and commits the oldest pending unclaimed request for `destino`, numbered `ate` or less when given.
    // None when there is none.
    std::optional<PedidoEtiquetaMobile> reservar(std::optional<qint64> destino,
                                                 std::optional<qint64> ate = std::nullopt);
    // Prints the claimed request through `imprimir` (which returns why it printed nothing, or none) with the
    // claim's key on its jobs, the claim checked before each job, and a question about a label's faults
    // answered no (nobody is there to answer it), then records the outcome (concluirEnviado). A print that
    // failed before any job went out gives the claim back and its error is thrown; one that failed after some
    // went out is never printed again (the log says so), settled as one that went out whole, and its error
    // thrown; a mark that could not be written is thrown too, the station remembering the request.
    DesfechoPedidoMobile imprimirReservado(const std::function<std::optional<QString>()>& imprimir);
    // The check before a job to `impressora`: the claim is still this station's, and its time and printers
    // are written. Throws ReservaMobilePerdida when it is not; database errors when it cannot be asked.
    void conferir(const QString& impressora);
    // The jobs the print server accepted for the claimed request: kept here and written into the claim. A
    // write that fails is left to the mark (and to the next settling).
    void anotarTrabalhos(const std::vector<report::SentJob>& trabalhos);
    // A job of the claimed request the print server has just created, before its document goes: its number,
    // with the server, the queue and the job's mark, is written into the claim. Throws ReservaMobilePerdida when
    // the claim is no longer this station's, database errors when it cannot be written; the job then prints
    // nothing.
    void anotarCriado(const QByteArray& servidor, const QString& impressora, int numero, const QByteArray& marca = {});
    // A job of the claimed request whose whole document the print server said it took: written into the
    // claim's `reservadocumentos`, this station's record that the job counts even once the server no longer
    // knows it. Kept by the station when it cannot be written. `criadoEm`, the job's creation on its server's own
    // clock (0: not known), goes into `reservafatos` as "criado@<s>".
    void anotarAceito(const QByteArray& servidor, const QString& impressora, int numero, const QByteArray& marca = {},
                      qint64 criadoEm = 0) noexcept;
    // After the claimed request's print: marked (concluir) when no job of it was created at a print server; else
    // the claim stays, this station's, until the servers show its jobs printing or ended (or lost), and this
    // station's settlings mark it or give it back.
    void concluirEnviado();
    // Marks the claimed request printed in place of the claim. When the claim's connection fails, on a fresh
    // connection of the same settings; when that fails too, the station keeps it and the error is thrown: the
    // next settling marks it, without printing it again.
    void concluir();
    // The print failed: the claim is given back (the request prints at the next claim) when no job of it can
    // print, and marked when one did. A job created for it is asked of its server here (each question bounded),
    // one still without its document withdrawn; a claim its server cannot tell about now is kept, settled at
    // this station's next tick, or by any station once this one no longer holds its name. Never throws.
    void desistir() noexcept;
    bool reservado() const { return m_reservado.has_value(); }
    // The requests claimed longer ago than `aviso` and not settled, oldest first, each with why it waits: what
    // this station found, or else whether its station is still at it, or stopped (any station settles such a
    // claim once it is `prazo` old).
    std::vector<PedidoMobileParado> parados(std::chrono::seconds aviso, std::chrono::seconds prazo = PrazoReservaMobile);
    // A person's choice on a request that waits, for that claim only (false: it was settled meanwhile, claimed
    // again, or kept, as `dito` says). Either choice first withdraws the claim's jobs that wait without their
    // document at the print servers that took them (asked here, each question bounded), and what became of its
    // jobs decides first (report::decideJobs): a job its server showed printing or printed (or, on a server that
    // keeps no finished job, recorded as taken whole) makes the request printed (`dito` says so to a person who
    // chose to print again); one waiting in its queue with its document keeps the claim against printing again
    // (marked once it starts); a withdrawal the
    // server refused, now or before (`reservarecusados`) while its server cannot be asked now, keeps the claim
    // (`dito` says which job, at which server, why, and what settles it). A server that cannot be asked leaves its
    // other jobs as they are, and the person's choice stands. Otherwise
    // `imprimirDeNovo` gives the claim back, so the request prints at the next claim, and the other choice
    // marks it printed without printing again. Told in the error log.
    bool decidirParado(const PedidoMobileParado& pedido, bool imprimirDeNovo, QString* dito = nullptr);
    const QString& estacao() const { return m_estacao.nome; }
    // The claimed request's key (empty when none is claimed).
    QString chave() const { return m_reservado ? m_reserva.chave : QString(); }

private:
    void tomarNome();
    void conferirColunas();
    qint64 executar(const QString& sql, const QVariantMap& params);
    // `viva`: another station's claim whose station's session still holds its name (it may hold a record it has
    // not written yet); `semSessaoAte`: until when (ms, the database server's clock) a station whose session ended
    // may still come back with such a record (0: none).
    void acertarReserva(qint64 codigo, EstacaoFilaMobile::Reserva& r, bool propria, std::chrono::seconds envio,
                        bool viva = false, qint64 semSessaoAte = 0);
    // Until when (ms, the database server's clock) the station of claim `r`, whose session `viva` holds its name or
    // not, may still come back with a record it could not write (PrazoRegistroMobile); 0 when it cannot any more,
    // or holds its session.
    qint64 ateRegistro(const EstacaoFilaMobile::Reserva& r, bool viva) const;
    // The claim `params` names (codimpetiqueta, identidade), its jobs withdrawn where they wait without their
    // document.
    struct RetiradaReserva {
        bool existe = false; // the claim is still as the person saw it
        QVariant trabalhos;  // its list of jobs as read
        report::JobOutcome desfecho = report::JobOutcome::NotPrinted;
        QStringList impressos;      // its jobs that printed or were seen printing, as the list names them
        QStringList naFila;         // its jobs that wait in the queue with their document
        bool peloRegistro = false;  // known printed by the station's record only (the server forgot them)
        QString recusa;             // why it is kept: a withdrawal the server refused, and what settles it
        QStringList semRetirar;     // jobs that could not be asked about, with why
        QStringList calados;        // its jobs whose server told nothing, as the list names them
        QString documentos;         // `reservadocumentos`, `reservarecusados` and `reservafatos` as they stand now
        QString recusados;
        QString fatos;
    };
    RetiradaReserva retirarTrabalhos(const QVariantMap& params);
    // Adds to a list of the claim `params` names (`sql`: sqlRecusados or sqlFatos) the entries of `agora` that
    // `lista` (what it held as read) lacks, merged with what the row holds as it is written, and adds them to
    // `lista`; whether it was written.
    bool anotarNaReserva(const QString& sql, QVariantMap params, QString& lista, const QStringList& agora);
    // Notes in servidorhistoricomobile the servers seen listing a finished job.
    void anotarHistorico(const QStringList& servidores);
    // The servers any station saw keep finished jobs.
    std::set<QString> servidoresComHistorico();

    db::Connection& m_conexao;
    db::Query& m_verifica;
    db::Query& m_marca;
    EstacaoFilaMobile& m_estacao;
    std::optional<qint64> m_reservado;
    EstacaoFilaMobile::Reserva m_reserva;
    qint64 m_agoraMs = 0; // the server's instant as the settling began
    std::set<QString> m_comHistorico; // servidoresComHistorico() as the settling began
};

// A line in the error log, where staff find what the queue did with a request beyond printing it.
void RegistrarFilaMobile(const QString& texto);
// "produto P, quantidade Q, botão "B"", as the log names a request (its texts escaped: they come from the
// database).
QString DescricaoPedidoMobile(const PedidoEtiquetaMobile& pedido);
// The log's line for a request that printed nothing and is done: "Pedido N do ..., não impresso: motivo".
void RegistrarRecusaMobile(const PedidoEtiquetaMobile& pedido, const QString& motivo);

// Runs once the jobs of a request were accepted, with its number, before anything is written: a test ends
// the queue's session there, between the accepted job and the mark. Null (the default) in the program.
void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes);
// Runs just before a thread that asks print servers starts; a test throws there (std::system_error, as when the
// system has no thread to give) to make the start fail. Null (the default) in the program.
void DefinirAntesDaPerguntaMobile(std::function<void()> antes);
