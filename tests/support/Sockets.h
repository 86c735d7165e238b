// What the test relays in front of a server share.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

namespace testsupport {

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
