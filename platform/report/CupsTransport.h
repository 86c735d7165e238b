// The way to the print server (CUPS, through libcups): its address as this thread names it, every wait on it
// bounded, lookups (queues, printer lists, the default printer) on one long-lived worker thread, and jobs.
// libcups's headers stay in the .cpp: they name many short macros.
#pragma once

#include "platform/report/QueueCapabilities.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace report {

// How long the print server may stay silent before a job gives up on it, and how long finding a queue may take
// in all: libcups's own connection waits a minute at each step for a server that accepts connections and never
// answers (a scheduler stopped with SIGSTOP), which froze the window for minutes.
constexpr int kServerSilenceLimitMs = 5000;
constexpr int kServerLookupLimitMs = 10000;

class CupsServer {
public:
    // This thread's print server as a person writes it ("host:port", "[::1]:631", a socket's path), following
    // a CUPS_SERVER changed since the last call.
    static QByteArray address();
    // "o CUPS não respondeu (servidor)".
    static QString noAnswer(const QByteArray& server);

    // The printers the server offers ("Fila", "Fila/instancia"), or nullopt when it stayed silent; `failure`
    // says why an answered list is empty.
    static std::optional<QStringList> printers(const QByteArray& server, QString& failure);
    // The server's default destination ("Fila" or "Fila/instancia"); empty when none or silent.
    static QString defaultPrinter();
};

// A queue as the server knows it, with the user's and the system's settings for it (lpoptions) and what it can
// print. Found once per thread and server; each job asks whether the server changed it since (and after a job
// that failed, looks it up again).
class CupsQueue {
public:
    // Throws report::Error: no such queue (the unknown-printer message), a silent server, a refusal.
    static std::shared_ptr<const CupsQueue> find(const QString& name);
    // Asked anew at the next job: the queue may have been changed, removed or added back meanwhile.
    static void forget(const QString& name);

    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    const QString& name() const { return m_name; }
    const QueueCapabilities& capabilities() const { return m_capabilities; }

    // One job holding the PDF, on paper of `paperMm`, named at the server for `title` and this thread's job key
    // (report::jobName). The job counts only once the server has answered for its whole document, or holds it
    // when asked again after a silence; `jobId` is the server's number for it. Throws report::UnconfirmedJob
    // when the whole document went out and the server confirmed nothing (asked again, it did not answer):
    // the job may print or not. Every other failure is in `failure`, and nothing of it will print.
    struct Sent {
        int jobId = 0;
        QString failure;   // why it did not print; empty when the server took the whole document
        bool gone = false; // the server no longer knows the queue
    };
    Sent send(const QByteArray& pdf, const QString& title, const QSizeF& paperMm) const;

private:
    struct Handle;
    CupsQueue(QString name, std::unique_ptr<Handle> handle, const QueueCapabilities& capabilities);
    QString m_name;
    std::unique_ptr<Handle> m_handle;
    QueueCapabilities m_capabilities;
};

} // namespace report
