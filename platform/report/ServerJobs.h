// What the print server says of the jobs this program sent, and the one place that asks it: whether each one
// has printed, is printing or still waits in its queue, withdrawing those that wait, the jobs carrying a key
// (report::jobName) whatever became of them, the job a print is sending, and why a queue does not print. Every
// question is bounded like the jobs themselves: a server whose answer is not whole within 5 s is an answer of
// its own ("o CUPS não respondeu").
#pragma once

#include "platform/report/PrintSink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report {

// A job's state as this program tells it, whoever asks: the stock run following its jobs, the phone queue
// asking for a key, the print road confirming the job it sent.
enum class JobFate {
    Finished,  // printed
    Printing,  // the printer started it (processing, or stopped in the middle)
    Waiting,   // in the queue, not started (pending or held)
    Withdrawn, // cancelled here before the printer started it
    Cancelled, // cancelled or aborted at the server (someone there, the queue's error policy, a filter or the
               // printer that failed, a restart that found its files gone): not printed when the printer had not
               // started it; one it started (KeyedJob::started) may have printed
    Gone,      // the server no longer knows it: printed, or cancelled there, on a server that keeps no finished
               // job (PreserveJobHistory No) or forgot it already; only what was seen of it before can tell
    Unknown,   // the server did not say (silent, or it refused the question)
};

// Each job's fate now, in the order given. `failure` (when given) hears why some are Unknown.
std::vector<JobFate> serverJobFates(const std::vector<SentJob>& jobs, QString* failure = nullptr);

// Cancels, at the server, those of `jobs` the printer has not started; those it started are left to print
// whole. Each job is held before it is cancelled, and cancelled only if the printer had not started it by
// then: one that starts between the question and the hold is released and prints whole, from its start,
// instead of being cut in the middle of a label. Each job's fate afterwards (Withdrawn for each one
// cancelled; the others as the server tells them once the withdrawals are done). `failure` (when given) hears why some are Unknown or still Waiting (the server refused).
// `marks` (parallel to `jobs`, or empty) are the jobs' kJobMarkAttribute: each withdrawal is noted with its job's
// mark (withdrawnHere), so that a later job the server gives the same number is not taken for it.
std::vector<JobFate> withdrawWaitingJobs(const std::vector<SentJob>& jobs, QString* failure = nullptr,
                                         const std::vector<QByteArray>& marks = {});

// A job found by its key: its number, what became of it (Waiting, Printing, Finished or Cancelled), and
// whether its document arrived.
struct KeyedJob {
    int id = 0;
    JobFate state = JobFate::Waiting;
    // False for a job whose document never arrived: its sender gave up on it (or is sending it this instant).
    // Waiting without a document, it prints nothing.
    bool hasDocument = true;
    // Asked to withdraw it (waiting without its document), the server answered that this user may not (CUPS's
    // default policy: only its owner or an administrator cancels a job). It may still get its document.
    bool withdrawalRefused = false;
    // The server holds a job of this number with another mark than the one given, or with none: the number was
    // given again (a server that lost its jobs), and the job asked for is Gone.
    bool otherJob = false;
    // For a job Gone (or its number another job's): when the earliest-ended finished job the server still keeps
    // on the queue ended, in this machine's clock (invalid when it keeps none), and whether it keeps none at all.
    QDateTime keptFinishedEnded{};
    bool keepsNoFinished = false;
    // Asking by number: when the server created it (its `time-at-creation`, seconds on the server's own clock; 0
    // when not told, or another job's), when the earliest-ended finished job it keeps on the queue ended, on the
    // same clock (0 when it keeps none, or did not say), and whether the queue listed a finished job
    // kKeptFinishedSecs or more after its end: such a server keeps finished jobs, whatever it lists later.
    qint64 createdAt = 0;
    qint64 keptFinishedEndedAt = 0;
    bool listsFinished = false;
    // For a job Gone: the server no longer knows a job it numbered after this one either. Such a later job
    // ended after any job that ended before this one was created, so a server that lets its finished jobs go by
    // their end alone would still show it: this server lost, purged or let go more than that (CUPS keeps a job it
    // took up again at its start long past its history), and a finished job it still keeps proves nothing.
    bool laterJobForgotten = false;
    // Asked to withdraw it, why the server would not (its words, or what answered instead).
    QString refusal{};
    // The printer started it: the server keeps its `time-at-processing`. A job cancelled or aborted after that may
    // have printed in part or whole (a server restarted after it printed aborts it for want of its files), so only
    // one cancelled before it started is known to have printed nothing.
    bool started = false;
    // Ended by the server itself (job-state aborted: a restart that found its files gone, a filter that failed),
    // not cancelled by someone. A restarted server aborts a job it printed before it wrote that down, with or
    // without its `time-at-processing`, as it last wrote the job down.
    bool aborted = false;
};

// What one print server said when asked for the jobs of a key on one of its queues.
struct KeyAnswer {
    enum class Outcome {
        Answered,    // `jobs` holds every job with the key
        NoSuchQueue, // the server's own answer: it has no such queue, and holds no job of it either
        Silent,      // no answer: not reached, or its answer not whole within the limit
        Refused,     // reached, and it would not tell, or what answered is not a print server (`failure` says)
    };
    Outcome outcome = Outcome::Silent;
    std::vector<KeyedJob> jobs;
    // Jobs of the queue whose name the server does not show this user (CUPS' JobPrivateValues): the key may
    // be among them.
    int hiddenNames = 0;
    QString failure;
    bool answered() const { return outcome == Outcome::Answered || outcome == Outcome::NoSuchQueue; }
};

// Every job the print server `server` (as CupsServer::address() writes it) keeps on `printer`, finished ones
// too, whose name carries `key`, oldest first. Jobs this process gave up on there (created, their document
// never confirmed) are withdrawn first, so they are told as Cancelled. The server keeps finished jobs as long
// as its settings say (PreserveJobHistory, MaxJobs) and may show a job's name to the user who sent it only.
// The asking thread's own server is as it was afterwards.
KeyAnswer askJobsWithKey(const QByteArray& server, const QString& printer, const QString& key);

// The jobs `ids` of `printer` on `server`, asked by their numbers, which a print server answers every host
// whatever job names it hides: each one's state (Gone for a job the server no longer knows, or one that is
// another job: its mark, which the server shows every user, differs from the one in `marks` or is missing, or,
// for a job given without a mark (an earlier build's), its name, where shown, does not carry `key`; Withdrawn for one forgotten after this
// process withdrew it) and whether its document arrived, in the order given. `marks` (parallel to `ids`, or
// empty; an empty mark is not known) are the jobs' kJobMarkAttribute. With `withdrawEmpty`, a job waiting
// without its document is withdrawn (told as Withdrawn); one the server would not let this user withdraw stays
// Waiting, with `withdrawalRefused` (and `refusal`): whatever the server answered other than its own success for
// that very request (an IPP error, HTTP 401, 403, 426 or 5xx). For a job Gone, the finished jobs the server keeps
// (`keptFinishedEnded`, `keepsNoFinished`). Answered only when every job was: a server that goes silent (or closes
// the connection) at a withdrawal is Silent.
// JobAccount.h takes these answers into its account of each job.
KeyAnswer askJobsByNumber(const QByteArray& server, const QString& printer, const std::vector<int>& ids,
                          const QString& key, bool withdrawEmpty, const std::vector<QByteArray>& marks = {});

// The same on this thread's print server; nullopt when it did not answer or refused the question (`failure`,
// when given, says why). A queue the server does not have holds no job.
std::optional<std::vector<KeyedJob>> jobsWithKey(const QString& printer, const QString& key, QString* failure = nullptr);

// A queue as the server describes it: whether it prints, and why not in the server's own words.
struct QueueState {
    bool known = false;  // the server answered
    bool silent = false;  // the server did not answer at all (not a refusal)
    bool stopped = false; // paused at the server (printer-state "stopped")
    QStringList reasons;  // printer-state-reasons, "none" left out
    QString message;      // printer-state-message, as the administrator or the driver wrote it
    // What a person waiting for the queue reads: why it does not print in plain words, the server's own
    // message, and what to do (its last line, with the run's "Cancelar" as the other way out when `cancelable`);
    // empty when it prints and the server has nothing to say.
    QString describe(const QString& printer, bool cancelable = true) const;
    // What the user of a print whose `labels` labels went to the stopped queue of `printer` reads: that they
    // wait in the queue, why, and what to do; empty when the queue is not stopped.
    QString waitingLabels(const QString& printer, int labels) const;
};
// A message of the print server's (a queue's or a job's), as its reader takes it: one of CUPS's own English
// messages in Portuguese ("O servidor diz: a impressora não está respondendo."), any other as the server has it,
// marked so ("Texto do servidor, como ele o escreveu: \"...\"."), for it may be the administrator's or the
// driver's; empty for none.
QString serverSays(const QString& message);

// The state of the queue of `printer` ("Fila" or "Fila/instancia"). `failure` (when given) hears why it is
// not known.
QueueState queueState(const QString& printer, QString* failure = nullptr);

// The print road's own questions about the job it is sending, on the connection it sends it on
// (CupsConnection.h).
class ServerConnection;

// What the server says of one of its jobs, asked by its number.
struct JobStatus {
    bool answered = false; // the server told what follows
    bool gone = false;     // the server's own answer: it has no such job (no longer)
    JobFate fate = JobFate::Unknown;
    bool started = false; // the printer started it
    bool aborted = false; // ended by the server itself (job-state aborted)
    bool stopped = false; // the server stopped it (processing-stopped: its filters failed, or someone stopped it)
    bool held = false;    // held in its queue (pending-held): it starts only once released
    int kOctets = -1;     // the bytes of its document it holds, in KiB
    QString name;         // empty when the server does not show it to this user
    QString message;      // why it stopped, as the printer or its driver says
    QByteArray mark;      // kJobMarkAttribute, when asked for (`withMark`) and the job has one
    qint64 createdAt = 0; // time-at-creation, the server's own clock; 0 when not told
};
// `failure` (when given) hears why the server did not tell, unless it said the job is gone. `withMark`: the
// job's kJobMarkAttribute too.
JobStatus jobStatus(ServerConnection& connection, const QString& printer, int jobId, QString* failure = nullptr,
                    bool withMark = false);
// Withdraws job `jobId` of `printer` (whose mark is `mark`, when known); false when the server did not answer or
// refused.
bool cancelJob(ServerConnection& connection, const QString& printer, int jobId, const QByteArray& mark = {});
// Whether this process withdrew job `jobId` of `printer` on `server` (as CupsServer::address() writes it):
// Cancel-Job taken by the server, here or by any question of this file. A server that keeps no finished job
// forgets such a job as it forgets a printed one; this tells them apart for the process that withdrew it. With
// `mark` (and a mark noted at the withdrawal), only the job of that mark: a number given again is another job.
bool withdrawnHere(const QByteArray& server, const QString& printer, int jobId, const QByteArray& mark = {});

// A job attribute this program gives each job it creates, with a value of that job's own (newJobMark), so that a
// job whose creation went unanswered is known at the server without its number: never by its name, which a new
// print of the same label shares. Shown to every user, unlike the name.
inline constexpr char kJobMarkAttribute[] = "etiqueta-marca";

// A finished job still listed this long after it ended shows that its server keeps finished jobs (one that keeps
// none lists it only for a moment).
inline constexpr qint64 kKeptFinishedSecs = 5;
QByteArray newJobMark();

// A job this process created on `server` (or may have: `jobId` 0 when the server never said its number; it is
// then the job created with `mark`) and gave up on before its document was confirmed; withdrawn at the next
// contact with that server if it still waits without a document.
void abandonJob(const QByteArray& server, const QString& printer, const QString& name, int jobId,
                const QByteArray& mark = {});

// Withdraws, on `connection` to `server`, the jobs this process created there and gave up on before their
// document was confirmed (the server went silent): those still waiting without a document. Called at each
// new contact with a server; stops at the first silence.
void withdrawAbandonedJobs(ServerConnection& connection, const QByteArray& server);

} // namespace report
