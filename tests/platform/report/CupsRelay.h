// A relay on a loopback port in front of the test CUPS server, so that one test can make "the print server"
// fail the ways a shop meets without touching the server the other suites share at the same time:
//  - forward(): passes everything both ways, as the server itself;
//  - freeze(): connections are still accepted (by the system, as for a scheduler stopped with SIGSTOP) but
//    nothing is read or answered any more, on old connections or new ones;
//  - close(): every connection is closed and new ones are refused, as when the scheduler has stopped;
//  - swallowDocuments(): passes everything both ways until a connection carries a document (a PDF); from then
//    on that connection's bytes are taken and dropped, and nothing more is answered on it (a server that went
//    silent in the middle of a job);
//  - dropAnswersAfterDocuments(): a connection that carries a document passes it whole to the server, and
//    nothing the server says on it comes back; other connections pass as before (a server whose answer to the
//    document was lost);
//  - dropAnswersAfter(): the same for a connection once it carried `needle` (a job's name: the request that
//    creates the job reaches the server, its answer is lost);
//  - silentAfterDocument(): the first document passes whole (or, `passDocument` false, is dropped), and from
//    then on nothing is answered on any connection, old or new, until another mode is set;
//  - trickle(): passes everything both ways, but the server's answers come back one byte every `msPerByte`
//    (a server, or a link, that keeps a connection alive and never finishes an answer);
//  - trickleAfterDocuments(): the same on a connection once it carried a document, the others pass as before;
//  - answerWith(): nothing reaches the server; each request is answered with `reply` as soon as it begins
//    (something else listening at the server's address: a proxy, another service).
// Tests set CUPS_SERVER to server().
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace reporttest {

class CupsRelay {
public:
    // In front of `upstream` ("127.0.0.1:port"), listening on 127.0.0.1, or with `ipv6` on ::1 (throws when
    // the machine has no IPv6 loopback).
    explicit CupsRelay(const QString& upstream, bool ipv6 = false);
    ~CupsRelay();
    CupsRelay(const CupsRelay&) = delete;
    CupsRelay& operator=(const CupsRelay&) = delete;

    // "127.0.0.1:port" or "[::1]:port", for CUPS_SERVER.
    QString server() const;
    int port() const;
    void forward();
    void freeze();
    void close();
    void swallowDocuments();
    void dropAnswersAfterDocuments();
    void dropAnswersAfter(const QByteArray& needle);
    void silentAfterDocument(bool passDocument);
    void trickle(int msPerByte);
    void trickleAfterDocuments(int msPerByte);
    void answerWith(const QByteArray& reply);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace reporttest
