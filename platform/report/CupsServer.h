// The print server (CUPS) this thread talks to, and how long it may take to answer; libcups stays out of this
// header (it names many short macros), which the rest of the program includes.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// How long a question to the print server may take, its whole answer included, and how long finding a queue
// may take in all: libcups's own connection waits a minute at each step for a server that accepts
// connections and never answers (a scheduler stopped with SIGSTOP), and as long as it likes for one that
// answers a byte at a time, which froze the window for minutes.
constexpr int kServerSilenceLimitMs = 5000;
constexpr int kServerLookupLimitMs = 10000;

class CupsServer {
public:
    // This thread's print server as a person writes it ("host:port", "[::1]:631", a socket's path), following
    // a CUPS_SERVER changed since the last call.
    static QByteArray address();
    // "o CUPS não respondeu (servidor)".
    static QString noAnswer(const QByteArray& server);
};

} // namespace report
