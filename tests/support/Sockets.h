// What the test relays in front of a server share.
#pragma once

#include <QString>

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

// A socket listening on `port` of the loopback, 127.0.0.1 or with `ipv6` ::1 (0: any free port); throws when
// it cannot.
inline int listenOn(int port, bool ipv6 = false)
{
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("relay: socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    sockaddr_in6 a6{};
    a6.sin6_family = AF_INET6;
    a6.sin6_addr = in6addr_loopback;
    a6.sin6_port = htons(uint16_t(port));
    const bool bound = ipv6 ? ::bind(fd, reinterpret_cast<sockaddr*>(&a6), sizeof a6) == 0
                            : ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!bound || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("relay: cannot listen on the port");
    }
    return fd;
}

// A loopback port free at the moment of asking (0 when none could be had), for a server a test starts itself.
inline int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    if (s >= 0)
        ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

// A connection to `hostPort` ("127.0.0.1:port"), -1 when it cannot be had.
inline int connectTo(const QString& hostPort)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(hostPort.section(u':', -1).toInt()));
    ::inet_pton(AF_INET, hostPort.section(u':', 0, 0).toUtf8().constData(), &a.sin_addr);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends all of `data`; false when the peer went away.
inline bool writeAll(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= w;
    }
    return true;
}

} // namespace testsupport
