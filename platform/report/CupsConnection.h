// A connection to the print server with every question bounded, for the files that talk to CUPS (their libcups
// headers stay out of the unity build: this header is included by them only): the print road's job and lookups
// (CupsTransport.cpp) and the questions about jobs sent (ServerJobs.cpp).
#pragma once

#include "platform/report/CupsServer.h"

#include <QElapsedTimer>

#include <cups/cups.h>
#include <functional>
#include <optional>

namespace report {

// A connection to this thread's print server on which every question (a request and its whole answer) ends
// within the silence limit: a wait longer than it is cut short, and so is an answer still coming in at it (a
// server that sends a byte now and then), the connection closed. Whoever uses it hears (through the function
// set last) when a question went unanswered; nothing more is asked on it then: libcups would connect again
// and ask anew, and the waits would add up.
class ServerConnection {
public:
    // What one question came to, read from that question's own answer: never from a status libcups keeps from
    // an earlier one (a request libcups sent no answer for leaves the last status as it was).
    struct Reply {
        enum class Kind {
            NotAsked,  // nothing was asked: the connection had gone unanswered, or something else answered on it
            Ipp,       // the print server's IPP answer; `ipp` is its status (success, or its refusal)
            Refused,   // HTTP 401, 403 or 426: the server would not do it for this user
            HttpError, // another HTTP status (a proxy's 5xx in front of a busy or stopped scheduler, a 404)
            NotHttp,   // bytes that are neither HTTP nor IPP
            Closed,    // the connection was closed or reset before the answer was whole
            Silent,    // nothing within the limit, or no connection at all
        };
        Kind kind = Kind::NotAsked;
        int http = 0; // the HTTP status, when one came
        ipp_status_t ipp = IPP_STATUS_ERROR_INTERNAL;
        QByteArray message{}; // the IPP answer's status-message, when it gave one
        // Something answered at the address (a refusal, an error page): the request was not lost on the way.
        bool heard() const
        {
            return kind == Kind::Ipp || kind == Kind::Refused || kind == Kind::HttpError || kind == Kind::NotHttp;
        }
        // The print server's own success for it.
        bool succeeded() const { return kind == Kind::Ipp && ipp <= IPP_STATUS_OK_EVENTS_COMPLETE; }
    };

    // `limitMs`: a shorter limit for a last question to a server that has just been silent.
    explicit ServerConnection(std::function<void()> onSilence = {}, int limitMs = kServerSilenceLimitMs);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // nullptr when the server could not be reached.
    http_t* http() const { return m_http; }
    // Whether what failed failed for want of an answer: no connection, a wait or an answer cut short, a
    // connection lost.
    bool unanswered() const
    {
        return !m_http || m_silent || m_closed || (httpError(m_http) != 0 && !m_otherwise);
    }
    // Whether the last question was answered by something that is not a print server at its address (a
    // proxy's HTTP 404, a web page, another protocol): not the server's IPP answer. Nothing more is asked.
    bool answeredOtherwise() const { return m_otherwise; }
    // Whether the print server refused this user the last question over HTTP (401, 403, or 426: it requires
    // encryption for it), whatever came of the connection after (libcups tries a login or the encryption, and a
    // connection that cannot have it fails): the server answered, and would not do it.
    bool refusedUser() const { return m_refusedUser; }
    // Whether the print server's own IPP answer to the last question said there is no such queue or job; an
    // HTTP 404 from whatever answers at the address is not that.
    bool answeredNotFound() const
    {
        return m_reply.kind == Reply::Kind::Ipp && m_reply.ipp == IPP_STATUS_ERROR_NOT_FOUND;
    }
    // What the last question came to.
    const Reply& reply() const { return m_reply; }
    // Why the last question had no answer from the print server `server`, for the shop ("o CUPS não
    // respondeu (servidor)" where nothing answered, that it closed the connection where it did, or that the
    // address did not answer as a print server); empty when it answered.
    QString noServerAnswer(const QByteArray& server) const;
    // For another use of the same connection: who hears of silence now.
    void reuse(std::function<void()> onSilence)
    {
        m_onSilence = std::move(onSilence);
        m_used.restart();
    }
    // Whether it may serve another lookup: sound, its last answer whole, and not left idle long enough for
    // the server to drop it (libcups would connect again by itself, within no limit of ours).
    bool reusable() const
    {
        return !unanswered() && !m_otherwise && httpGetStatus(m_http) == HTTP_STATUS_OK &&
               httpGetState(m_http) == HTTP_STATE_WAITING && m_used.elapsed() < 20000;
    }

    // One question: `request` (freed here) sent to `resource`, its answer whole within the limit; the caller
    // frees the answer. nullptr, asking nothing, once the server went unanswered or something else answered.
    ipp_t* ask(ipp_t* request, const char* resource = "/");
    // The same, for a question whose refusal must be told as such (a withdrawal): a server that requires
    // encryption for it (HTTP 426) is not upgraded to, which libcups would do and, where the encryption cannot be
    // had, turn the refusal into a failed connection. nullptr with refusedUser() then. A login is given as ask()
    // gives it.
    ipp_t* askUnencrypted(ipp_t* request, const char* resource = "/");

    // While it lives, what libcups asks on this connection on its own (a destination, its details, a job, the
    // answer to a document) is one question, its answer whole within the limit. Asked only while the
    // connection is not unanswered() nor answeredOtherwise().
    // `ipp` false: a file fetched (a queue's PPD), whose "404 Not Found" is the server's own answer.
    class Question {
    public:
        explicit Question(ServerConnection& connection, bool ipp = true);
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;

    private:
        ServerConnection& m_connection;
        bool m_ipp;
        int m_armed = -1;
    };

private:
    static int giveUp(http_t*, void* self);
    void silence();
    void answered();
    void heard(ipp_t* answer, std::optional<http_status_t> status = std::nullopt);

    std::function<void()> m_onSilence;
    http_t* m_http = nullptr;
    int m_limitMs;
    bool m_silent = false;
    bool m_otherwise = false;
    bool m_refusedUser = false;
    bool m_closed = false;
    Reply m_reply;
    QElapsedTimer m_used;
};

// A request on the queue of `printer` ("Fila" or "Fila/instancia": instances are the client's own), and on its
// job `jobId` when not 0, as this program's user (the server shows a job's name to its owner only).
inline ipp_t* printerRequest(ipp_op_t operation, const QString& printer, int jobId = 0)
{
    ipp_t* request = ippNewRequest(operation);
    const QByteArray queue = printer.section(u'/', 0, 0).toUtf8();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (jobId > 0)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

} // namespace report
