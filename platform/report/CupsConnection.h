// A connection to the print server with every wait bounded, for the files that talk to CUPS (their libcups
// headers stay out of the unity build: this header is included by them only).
#pragma once

#include "platform/report/CupsTransport.h"

#include <QElapsedTimer>

#include <chrono>
#include <cups/cups.h>
#include <functional>

namespace report {

// A connection to this thread's print server on which no wait lasts longer than the silence limit; whoever
// uses it hears (through the function set last) when one was cut short.
class ServerConnection {
public:
    explicit ServerConnection(std::function<void()> onSilence = {}) : m_onSilence(std::move(onSilence))
    {
        CupsServer::address(); // this thread's server, following a CUPS_SERVER changed since
        const auto start = std::chrono::steady_clock::now();
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kServerSilenceLimitMs, nullptr);
        if (m_http)
            httpSetTimeout(m_http, kServerSilenceLimitMs / 1000.0, &ServerConnection::giveUp, this);
        else if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kServerSilenceLimitMs * 9 / 10))
            giveUp(nullptr, this); // no answer to the connection itself (a host that drops it), not a refusal
        m_used.start();
    }
    ~ServerConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // nullptr when the server could not be reached.
    http_t* http() const { return m_http; }
    // Whether what failed failed for want of an answer: no connection, a wait cut short, a connection lost.
    bool unanswered() const { return !m_http || m_silent || httpError(m_http) != 0; }
    // For another use of the same connection: who hears of silence now.
    void reuse(std::function<void()> onSilence)
    {
        m_onSilence = std::move(onSilence);
        m_used.restart();
    }
    // Whether it may serve another lookup: sound, and not left idle long enough for the server to drop it.
    bool reusable() const { return !unanswered() && m_used.elapsed() < 20000; }

private:
    static int giveUp(http_t*, void* self)
    {
        auto* connection = static_cast<ServerConnection*>(self);
        connection->m_silent = true;
        if (connection->m_onSilence)
            connection->m_onSilence();
        return 0;
    }

    std::function<void()> m_onSilence;
    http_t* m_http = nullptr;
    bool m_silent = false;
    QElapsedTimer m_used;
};

} // namespace report
