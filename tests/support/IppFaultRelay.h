// A relay on a loopback port in front of a print server, for tests that need the server to answer chosen IPP
// requests the ways a shop meets (a proxy in front of a busy or stopped scheduler, a server that requires a login
// or encryption, a connection reset, a server that stops answering) while every other request reaches the real
// server. Each request is read whole (headers and body, by Content-Length or chunked), its IPP operation and job-id
// read from it, and then passed, or answered by the relay itself:
//  - Http: an HTTP status with a small body, the connection kept (426 carries "Upgrade: TLS", 401 a Basic
//    challenge; a request to upgrade the connection to TLS is then closed: the relay has no encryption);
//  - Reset: the connection reset (TCP RST), nothing answered;
//  - Close: the connection closed (FIN), nothing answered;
//  - Silence: nothing answered, nothing more read on that connection, which stays open until the relay ends.
// Answers are chosen per operation (answer()) or, for every request, by a function (choose()), which sees the
// operation, the job-id and how many requests of that operation came before: a random draw, a server that refuses
// and then falls silent. Tests set CUPS_SERVER (or a job's server) to server().
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace testsupport {

class IppFaultRelay {
public:
    struct Answer {
        enum class Kind { Pass, Http, Reset, Close, Silence };
        Kind kind = Kind::Pass;
        int status = 0; // Http: the HTTP status

        static Answer pass() { return {}; }
        static Answer http(int status) { return {Kind::Http, status}; }
        static Answer reset() { return {Kind::Reset, 0}; }
        static Answer close() { return {Kind::Close, 0}; }
        static Answer silence() { return {Kind::Silence, 0}; }
        bool operator==(const Answer&) const = default;
    };

    // One request as the relay read it.
    struct Request {
        int operation = -1; // the IPP operation (IPP_OP_CANCEL_JOB, ...); -1 for a request that is not IPP (a GET)
        int jobId = 0;      // its operation attribute job-id; 0 when it has none
        int before = 0;     // requests of the same operation the relay read before this one
        QByteArray path;    // the HTTP resource ("/", "/jobs/", "/printers/Fila")
    };
    using Chooser = std::function<Answer(const Request&)>;

    // In front of `upstream` ("host:port"), listening on 127.0.0.1 at `port` (0: a free one); throws when it cannot.
    explicit IppFaultRelay(const QString& upstream, int port = 0);
    ~IppFaultRelay();
    IppFaultRelay(const IppFaultRelay&) = delete;
    IppFaultRelay& operator=(const IppFaultRelay&) = delete;

    // "127.0.0.1:port", for CUPS_SERVER.
    QString server() const;
    int port() const;

    // From now on every request of IPP operation `operation` gets `answer` (Answer::pass(): it reaches the server).
    void answer(int operation, Answer answer);
    // From now on `chooser` answers every request (the table of answer() is not used while one is set); an empty
    // function gives the choice back to the table.
    void choose(Chooser chooser);
    // Every request reaches the server again (the table emptied, no chooser).
    void passAll();
    // Closes every connection now (each one's thread ends), as a server whose connections all dropped; new ones
    // are accepted and answered as chosen.
    void dropConnections();

    // Requests of `operation` the relay answered itself (any fault), and those it passed to the server.
    int faulted(int operation) const;
    int passed(int operation) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace testsupport
