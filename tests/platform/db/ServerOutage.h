// A relay on a loopback port in front of the throw-away PostgreSQL, so that one test can take "the server"
// away and bring it back without touching the server that the other suites share at the same time.
//
// stop() does to the program what a server shutdown does: every session that runs through the relay is ended
// by the server ("terminating connection due to administrator command", 57P01) and new connections are
// refused. start() accepts connections again on the same port. The program connects to port() in place of
// the server's own.
#pragma once

#include "tests/support/Servers.h"

#include <memory>

namespace testsupport {

class ServerOutage {
public:
    explicit ServerOutage(const ServerAddress& server);
    ~ServerOutage();
    ServerOutage(const ServerOutage&) = delete;
    ServerOutage& operator=(const ServerOutage&) = delete;

    int port() const;
    // The server's address with the relay's port.
    ServerAddress address() const;
    void stop();
    void start();
    bool running() const;
    // Sessions now open through the relay.
    int sessions() const;
    // New sessions are accepted and then left unanswered (a server slow to take them) until released; those
    // already open go on as before.
    void holdNewSessions();
    void releaseHeldSessions();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace testsupport
