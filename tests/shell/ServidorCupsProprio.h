// A print server of a test's own (scripts/servers cups-start in a folder of its own), for tests that must stop it,
// start it again or run it without job history, leaving alone the server the other suites share.
#pragma once

#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"
#include "tests/support/Sockets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// A print server of the test's own, with a PDF queue (`fila`), stopped at the end: one that forgets each job as soon as
// it ends (CUPS' PreserveJobHistory No, as scripts/servers starts it when asked), or one the test stops and
// starts again, as a shop's server restarts.
class ServidorCupsProprio {
public:
    explicit ServidorCupsProprio(bool historico, QString fila = QStringLiteral("EstoqueProprio"))
        : m_historico(historico), m_porta(freePort()), m_nomeFila(std::move(fila))
    {
        // The filters run as lp, which must reach the folder.
        QFile::setPermissions(m_pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther);
        m_ligado = ligar();
        m_fila = {QStringLiteral("127.0.0.1:%1").arg(m_porta), m_nomeFila, m_pasta.filePath(QStringLiteral("pdf"))};
    }
    ~ServidorCupsProprio() { parar(); }
    ServidorCupsProprio(const ServidorCupsProprio&) = delete;
    ServidorCupsProprio& operator=(const ServidorCupsProprio&) = delete;

    bool ligado() const { return m_ligado; }
    const testsupport::CupsQueue& fila() const { return m_fila; }
    // The jobs the server printed, one line each (its page log: queue, user, job number, time, "total", pages,
    // ..., the job's name).
    QStringList impressos() const
    {
        QFile log(m_pasta.filePath(QStringLiteral("cups/log/page_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                             : QStringList();
    }

    // Whether the scheduler wrote job `trabalho` down (its control file in the spool): it does so 30 s after a change,
    // by default.
    bool anotou(int trabalho) const
    {
        return QFile::exists(m_pasta.filePath(QStringLiteral("cups/spool/c%1").arg(trabalho, 5, 10, QLatin1Char('0'))));
    }

    // Stops the scheduler: once this returns, its port refuses every connection.
    void parar() const
    {
        reporttest::run(QStringLiteral("bash"), {script(), QStringLiteral("cups-stop"), m_pasta.path()});
        QElapsedTimer relogio;
        relogio.start();
        while (atende() && relogio.elapsed() < 30000)
            QThread::msleep(50);
        EXPECT_FALSE(atende());
    }
    // Kills the scheduler at once (SIGKILL), as a crash or a power cut does: the jobs it had not yet written down
    // (it writes them 30 s after a change, by default) are lost with it, and their numbers are given again once
    // it starts again. Once this returns, its port refuses every connection.
    void matar() const
    {
        const QByteArray conf = QFile::encodeName(m_pasta.filePath(QStringLiteral("cups/etc/cupsd.conf")));
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (pid.toInt() > 0 && linha.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> partes = linha.readAll().split('\0');
                if (!partes.isEmpty() && partes.front().endsWith("cupsd") && partes.contains(conf))
                    ::kill(pid.toInt(), SIGKILL);
            }
        }
        QElapsedTimer relogio;
        relogio.start();
        while (atende() && relogio.elapsed() < 30000)
            QThread::msleep(20);
        EXPECT_FALSE(atende());
    }
    // Starts it (again) on its folder and port: the queues and the jobs they held come back with it.
    bool ligar() const
    {
        if (!m_historico)
            qputenv("CUPS_JOB_HISTORY", "No");
        int codigo = -1;
        const QString saida = reporttest::run(
            QStringLiteral("bash"),
            {script(), QStringLiteral("cups-start"), m_pasta.path(), QString::number(m_porta), m_nomeFila}, &codigo);
        qunsetenv("CUPS_JOB_HISTORY");
        EXPECT_EQ(codigo, 0) << saida.toStdString();
        return codigo == 0;
    }

private:
    static QString script() { return sourceDir() + QStringLiteral("/scripts/servers"); }
    bool atende() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = htons(uint16_t(m_porta));
        const bool conectou = ::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0;
        ::close(s);
        return conectou;
    }

    QTemporaryDir m_pasta;
    bool m_historico;
    int m_porta;
    QString m_nomeFila;
    bool m_ligado = false;
    testsupport::CupsQueue m_fila;
};

} // namespace testsupport
