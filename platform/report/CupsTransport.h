// The way a job goes to the print server (CUPS, through libcups): its queue looked up (queues, printer lists,
// the default printer) on one long-lived worker thread within the time limits, and the job itself. Which
// server, and its limits: CupsServer.h; what the server says of our jobs once sent: ServerJobs.h. libcups's
// headers stay in the .cpp files: they name many short macros.
#pragma once

#include "platform/report/CupsServer.h"
#include "platform/report/QueueCapabilities.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;

namespace report {

// A queue as the server knows it, with the user's and the system's settings for it (lpoptions) and what it can
// print. Found once per thread and server; each job asks whether the server changed it since (and after a job
// that failed, looks it up again).
class CupsQueue {
public:
    // Throws report::Error: no such queue (unknownMessage()), a silent server, a refusal.
    static std::shared_ptr<const CupsQueue> find(const QString& name);
    // "Impressora \"X\" não encontrada. Verifique a configuração da impressora."
    static QString unknownMessage(const QString& name);
    // The queues `server` offers ("Fila", "Fila/instancia"), or nullopt when it stayed silent; `failure` says
    // why an answered list is empty.
    static std::optional<QStringList> names(const QByteArray& server, QString& failure);
    // This thread's server's default destination ("Fila" or "Fila/instancia"); empty when none or silent.
    static QString defaultName();
    // Asked anew at the next job: the queue may have been changed, removed or added back meanwhile.
    static void forget(const QString& name);

    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    const QString& name() const { return m_name; }
    const QueueCapabilities& capabilities() const { return m_capabilities; }

    // One job holding the PDF in `pdf` (a file, sent from its start a piece at a time, so that it never lies whole
    // in memory), on paper of `paperMm`, named at the server for `title` and this thread's job key
    // (report::jobName). The job counts only once the server has answered for its whole document, or holds it
    // when asked again after a silence; `jobId` is the server's number for it. Throws report::UnconfirmedJob
    // when the whole document went out and the server confirmed nothing (asked again, it did not answer):
    // the job may print or not. Every other failure is in `failure`, and nothing of it will print.
    struct Sent {
        int jobId = 0;
        QString failure;   // why it did not print; empty when the server took the whole document
        bool gone = false; // the server no longer knows the queue
        // The server went silent on the job, which it holds without its document or was withdrawn: nothing of
        // it prints, and it may go again once the server answers.
        bool unanswered = false;
    };
    Sent send(QIODevice& pdf, const QString& title, const QSizeF& paperMm) const;

    // How long the sender of a job the server took whole waits to see what became of it: the server stopping it
    // (its driver's filters failing) or withdrawing it is said to the person who waits for the label, not left
    // for the next print to find. A job that does not start this soon waits behind others, or in a queue that
    // does not print (said as such once the print is over).
    static constexpr int kWatchMs = 15000;
    static constexpr int kWatchStartMs = 3000;
    // What the server did with job `jobId` while its sender watched: asked every moment until the job ended,
    // stopped, was withdrawn or held, went back to wait (its printer stopped), waits in a queue paused at the
    // server, or had not started within kWatchStartMs; at most kWatchMs, each question within its own limit. A
    // server that goes silent meanwhile ends the watch: the job it took is as sent.
    struct Watched {
        enum class Outcome { AsSent, Stopped, Cancelled };
        Outcome outcome = Outcome::AsSent;
        QString message; // the server's reason for the job, as it wrote it (job-printer-state-message)
    };
    Watched watch(int jobId) const;

private:
    struct Handle;
    CupsQueue(QString name, std::unique_ptr<Handle> handle, const QueueCapabilities& capabilities);
    QString m_name;
    std::unique_ptr<Handle> m_handle;
    QueueCapabilities m_capabilities;
};

} // namespace report
