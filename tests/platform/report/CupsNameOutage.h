// The name service (DNS, /etc/hosts, mDNS) out of reach for this process, as on a station whose network lost
// its DNS server: while a NameOutage lives, every look-up of a name (getaddrinfo, gethostbyname and their kin,
// getnameinfo without NI_NUMERICHOST) fails at once and is written down; numeric addresses are taken as the
// C library takes them, without the name service. The test program that links this file defines those
// functions itself (it must export them: ENABLE_EXPORTS), so libcups's calls reach them too.
#pragma once

#include <QStringList>

namespace reporttest {

class NameOutage {
public:
    NameOutage();
    ~NameOutage();
    NameOutage(const NameOutage&) = delete;
    NameOutage& operator=(const NameOutage&) = delete;

    // The names asked for since the outage began ("gethostbyname(vm)").
    QStringList asked() const;
    // Whether the look-ups of libraries loaded by this program reach this file's functions.
    static bool inPlace();
};

} // namespace reporttest
