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
    // a CUPS_SERVER changed since the last call. One whose port is wrong (see wrongPort) as it was written.
    static QByteArray address();
    // This thread talks to `server` (as address() writes it) from now on, until CUPS_SERVER changes.
    static void use(const QByteArray& server);
    // Why `server` is never asked, for the shop: a port that is not a number from 1 to 65535 (libcups would ask
    // another one: 99999 is 34463, 0 or "abc" is 631), named with the address and, for this thread's own
    // server, the setting that gives it; empty for an address that may be asked.
    static QString wrongPort(const QByteArray& server);
    // "o CUPS não respondeu (servidor)"; for a server that is never asked, why (wrongPort).
    static QString noAnswer(const QByteArray& server);
};

} // namespace report
