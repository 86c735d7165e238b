/*
 * Stands in for the C library's name look-up functions by defining them under the same names in
 * the program. While the process-wide outage flag is set, each look-up of a non-numeric name and
 * each reverse look-up fails at once with a temporary-failure code and is recorded in askedNames
 * under askedMutex. Otherwise the call passes to the next definition, found through
 * dlsym(RTLD_NEXT). NameOutage clears the record and raises the flag while it lives, asked()
 * returns a copy of the record, and inPlace checks that default symbol lookup lands on these
 * definitions.
 */
#include "CupsNameOutage.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace {

std::atomic<bool> outage{false};
std::mutex askedMutex;
QStringList askedNames;

// A name the C library takes without the name service: none, or an IPv4 or IPv6 address.
bool numeric(const char* name)
{
    // Large enough for an IPv6 address, and so for an IPv4 one too.
    unsigned char address[sizeof(in6_addr)];
    return !name || inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1;
}

// True (and written down) when `name` would go to the name service while it is out of reach.
bool refused(const char* function, const char* name)
{
    // The flag is checked before taking the lock, so calls made outside an outage never wait on
    // it.
    if (!outage.load() || numeric(name))
        return false;
    const std::lock_guard lock(askedMutex);
    askedNames << QStringLiteral("%1(%2)").arg(QLatin1String(function), QString::fromUtf8(name));
    return true;
}

bool refusedAddress(const char* function)
{
    if (!outage.load())
        return false;
    const std::lock_guard lock(askedMutex);
    // A reverse look-up has no name to record, so a fixed word follows the function's name
    // instead.
    askedNames << QStringLiteral("%1(endereço)").arg(QLatin1String(function));
    return true;
}

template <typename Function>
Function next(const char* name)
{
    // RTLD_NEXT skips this program's definition and finds the next one in lookup order, the C
    // library's.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    // EAI_AGAIN is the temporary failure a resolver reports when its DNS server does not answer.
    if (refused("getaddrinfo", node))
        return EAI_AGAIN;
    // The static is resolved once, on the first call that passes through, and C++ makes that
    // initialisation thread-safe.
    static const auto real = next<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
    return real(node, service, hints, res);
}

hostent* gethostbyname(const char* name)
{
    if (refused("gethostbyname", name)) {
        h_errno = TRY_AGAIN;
        return nullptr;
    }
    static const auto real = next<hostent* (*)(const char*)>("gethostbyname");
    return real(name);
}

hostent* gethostbyname2(const char* name, int family)
{
    if (refused("gethostbyname2", name)) {
        h_errno = TRY_AGAIN;
        return nullptr;
    }
    static const auto real = next<hostent* (*)(const char*, int)>("gethostbyname2");
    return real(name, family);
}

int gethostbyname_r(const char* name, hostent* ret, char* buf, size_t buflen, hostent** result, int* h_errnop)
{
    if (refused("gethostbyname_r", name)) {
        *result = nullptr;
        *h_errnop = TRY_AGAIN;
        // The reentrant forms report failure three ways: a null result, TRY_AGAIN in h_errnop, and
        // a nonzero return.
        return EAGAIN;
    }
    static const auto real =
        next<int (*)(const char*, hostent*, char*, size_t, hostent**, int*)>("gethostbyname_r");
    return real(name, ret, buf, buflen, result, h_errnop);
}

int gethostbyname2_r(const char* name, int family, hostent* ret, char* buf, size_t buflen, hostent** result,
                     int* h_errnop)
{
    if (refused("gethostbyname2_r", name)) {
        *result = nullptr;
        *h_errnop = TRY_AGAIN;
        return EAGAIN;
    }
    static const auto real =
        next<int (*)(const char*, int, hostent*, char*, size_t, hostent**, int*)>("gethostbyname2_r");
    return real(name, family, ret, buf, buflen, result, h_errnop);
}

hostent* gethostbyaddr(const void* addr, socklen_t len, int type)
{
    // The address itself is not examined, so during an outage even a reverse look-up of a numeric
    // address fails.
    if (refusedAddress("gethostbyaddr")) {
        h_errno = TRY_AGAIN;
        return nullptr;
    }
    static const auto real = next<hostent* (*)(const void*, socklen_t, int)>("gethostbyaddr");
    return real(addr, len, type);
}

int getnameinfo(const sockaddr* addr, socklen_t addrlen, char* host, socklen_t hostlen, char* serv,
                socklen_t servlen, int flags)
{
    // Only calls that want a host name from the name service are refused; NI_NUMERICHOST or a
    // missing host buffer passes on.
    if (host && hostlen > 0 && !(flags & NI_NUMERICHOST) && refusedAddress("getnameinfo"))
        return EAI_AGAIN;
    static const auto real =
        next<int (*)(const sockaddr*, socklen_t, char*, socklen_t, char*, socklen_t, int)>("getnameinfo");
    return real(addr, addrlen, host, hostlen, serv, servlen, flags);
}

} // extern "C"

namespace reporttest {

NameOutage::NameOutage()
{
    {
        const std::lock_guard lock(askedMutex);
        // The record is cleared before the flag is raised, so a new outage starts with no entries
        // left from the previous one.
        askedNames.clear();
    }
    outage = true;
}

NameOutage::~NameOutage()
{
    outage = false;
}

QStringList NameOutage::asked() const
{
    const std::lock_guard lock(askedMutex);
    return askedNames;
}

bool NameOutage::inPlace()
{
    // Compares what default symbol lookup returns with this file's own functions; if libraries
    // would bind elsewhere, the addresses differ and this is false.
    return ::dlsym(RTLD_DEFAULT, "gethostbyname") == reinterpret_cast<void*>(&::gethostbyname) &&
           ::dlsym(RTLD_DEFAULT, "getaddrinfo") == reinterpret_cast<void*>(&::getaddrinfo);
}

} // namespace reporttest
