// The machine's local time zone set for one test and given back after it: dates that a zone skips or repeats
// (summer time) are tried where they happen, whatever zone the machine runs in.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testsupport {

class ZonaLocal {
public:
    explicit ZonaLocal(const char* zona) : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaLocal()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZonaLocal(const ZonaLocal&) = delete;
    ZonaLocal& operator=(const ZonaLocal&) = delete;

private:
    bool m_tinha;
    QByteArray m_antes;
};

} // namespace testsupport
