// What the program takes for the print server's answer: a question to a server that never finishes its answer
// (silent, or sending it a byte at a time) ends at its time limit, the connection closed; a print to a server on
// this machine asks nothing of the name service; and only the server's own IPP answer says a queue does not
// exist, never another thing answering at its address.
#include "CupsJobs.h"
#include "CupsNameOutage.h"
#include "CupsRelay.h"
#include "ReportTestTools.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/JobKey.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
#include "tests/support/Servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

using namespace report;
using namespace reporttest;

namespace {

using CupsAnswers = OnTestQueue;

// A blank label of 100 x 29 mm.
PreparedReport blankLabel()
{
    PreparedReport report;
    report.pages.push_back({QSizeF(100, 29), {}});
    return report;
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs `question` on a thread of its own (each thread finds its queues anew) and gives how long it took; a
// question still running after `boundMs` is a failure, and the relay is closed so that it ends.
qint64 timed(const std::function<void()>& question, int boundMs, CupsRelay& relay)
{
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    QElapsedTimer clock;
    clock.start();
    std::thread asking([&] {
        question();
        ended.set_value();
    });
    if (done.wait_for(std::chrono::milliseconds(boundMs)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting for the server after " << boundMs << " ms";
        relay.close();
    }
    asking.join();
    return clock.elapsed();
}

} // namespace

// Each question to a server that accepts it and never finishes its answer, silent or a byte every half second
// (each pause shorter than the time a server may stay silent), ends as unanswered within its limit: 5 s for a
// question about jobs or a queue, 10 s for a print, which looks its printer up first. A generous margin for a
// busy machine; a whole answer a byte at a time takes minutes.
TEST_F(CupsAnswers, EveryQuestionEndsAtItsTimeLimitWhateverTheServerSends)
{
    const struct {
        const char* name;
        void (*fail)(CupsRelay&);
    } servers[] = {
        {"silent", [](CupsRelay& r) { r.freeze(); }},
        {"a byte every half second", [](CupsRelay& r) { r.trickle(500); }},
    };
    struct Question {
        const char* name;
        int limitMs;
        // Asks the server `server` and checks that the answer is "no answer" from it.
        std::function<void(const testsupport::CupsQueue&, const QString& server)> ask;
    };
    const std::vector<Question> questions = {
        {"a print", kServerLookupLimitMs,
         [](const testsupport::CupsQueue& q, const QString&) {
             EXPECT_THROW(PrintRoad::toPrinter(blankLabel(), q.queue, 1), Error);
         }},
        {"the printers", kServerLookupLimitMs,
         [](const testsupport::CupsQueue&, const QString& server) {
             QString failure;
             EXPECT_TRUE(PrinterOutput::printerNames(&failure).isEmpty());
             EXPECT_TRUE(failure.endsWith(CupsServer::noAnswer(server.toUtf8()))) << failure.toStdString();
         }},
        {"the jobs of a key", kServerSilenceLimitMs,
         [](const testsupport::CupsQueue& q, const QString& server) {
             const KeyAnswer answer = askJobsWithKey(server.toUtf8(), q.queue, newKey());
             EXPECT_EQ(int(answer.outcome), int(KeyAnswer::Outcome::Silent));
             EXPECT_EQ(answer.failure.toStdString(), CupsServer::noAnswer(server.toUtf8()).toStdString());
         }},
        {"the fates of jobs", kServerSilenceLimitMs,
         [](const testsupport::CupsQueue& q, const QString& server) {
             QString failure;
             const std::vector<JobFate> fates = serverJobFates({{q.queue, 1, 1}}, &failure);
             ASSERT_EQ(fates.size(), 1u);
             EXPECT_EQ(int(fates.front()), int(JobFate::Unknown));
             EXPECT_EQ(failure.toStdString(), CupsServer::noAnswer(server.toUtf8()).toStdString());
         }},
        {"a withdrawal", kServerSilenceLimitMs,
         [](const testsupport::CupsQueue& q, const QString& server) {
             QString failure;
             const std::vector<JobFate> fates = withdrawWaitingJobs({{q.queue, 1, 1}}, &failure);
             ASSERT_EQ(fates.size(), 1u);
             EXPECT_EQ(int(fates.front()), int(JobFate::Unknown));
             EXPECT_EQ(failure.toStdString(), CupsServer::noAnswer(server.toUtf8()).toStdString());
         }},
        {"the queue's state", kServerSilenceLimitMs,
         [](const testsupport::CupsQueue& q, const QString& server) {
             QString failure;
             EXPECT_TRUE(queueState(q.queue, &failure).silent);
             EXPECT_EQ(failure.toStdString(), CupsServer::noAnswer(server.toUtf8()).toStdString());
         }},
    };
    for (const auto& s : servers)
        for (const Question& q : questions) {
            SCOPED_TRACE(std::string(s.name) + ": " + q.name);
            CupsRelay relay(m_queue.server);
            qputenv("CUPS_SERVER", relay.server().toUtf8());
            s.fail(relay);
            const qint64 took = timed([&] { q.ask(m_queue, relay.server()); }, 3 * q.limitMs, relay);
            std::cout << s.name << ", " << q.name << ": " << took << " ms" << std::endl;
        }
    // The answer to a print's document, and what follows on its connection, a byte at a time: the print ends
    // within its limit all the same, whatever it then says of the job.
    CupsRelay relay(m_queue.server);
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    relay.trickleAfterDocuments(500);
    const qint64 took = timed(
        [&] {
            try {
                PrintRoad::toPrinter(blankLabel(), m_queue.queue, 1);
            } catch (const Error& e) {
                std::cout << e.what() << std::endl;
            }
        },
        3 * kServerLookupLimitMs, relay);
    std::cout << "the answer to the document a byte every half second: " << took << " ms" << std::endl;
    relay.forward();
    EXPECT_TRUE(waitForNoPendingJobs(m_queue.server));
}

// A print to the print server on this machine, named by its address or as localhost, and the phone queue's
// question about a key there, go through while every look-up of a name fails (a station whose DNS server is
// out of reach): neither asks the name service anything.
TEST_F(CupsAnswers, APrintToThisMachinesServerAsksTheNameServiceNothing)
{
    ASSERT_TRUE(NameOutage::inPlace()) << "the test program does not stand in for the name service";
    const QString port = m_queue.server.section(u':', -1);
    for (const QString& server : {m_queue.server, QStringLiteral("localhost:") + port}) {
        SCOPED_TRACE(server.toStdString());
        qputenv("CUPS_SERVER", server.toUtf8());
        const NameOutage outage;
        const ScopedJobKey keyed(newKey());
        const ScopedSentJobs sent;
        // On a thread of its own: this thread's queues, found before, are not found again.
        std::thread([&] {
            EXPECT_NO_THROW(PrintRoad::toPrinter(blankLabel(), m_queue.queue, 1));
            const KeyAnswer answer = askJobsWithKey(CupsServer::address(), m_queue.queue, currentJobKey());
            EXPECT_EQ(int(answer.outcome), int(KeyAnswer::Outcome::Answered)) << answer.failure.toStdString();
        }).join();
        EXPECT_EQ(outage.asked().join(u' ').toStdString(), "");
    }
    EXPECT_TRUE(waitForNoPendingJobs(m_queue.server));
}

// What answers at the print server's address and is not a print server (a proxy's "404 Not Found", a web
// page, bytes that are not IPP) does not say that the queue does not exist, nor that a job is gone: the phone
// queue would give back a claim whose labels may have printed, and print them again. Only the server's own
// IPP answer says so. Bytes that are not HTTP at all libcups passes over, and waits: no answer.
TEST_F(CupsAnswers, OnlyThePrintServersOwnAnswerSaysAQueueOrAJobIsNotThere)
{
    const KeyAnswer real = askJobsWithKey(m_queue.server.toUtf8(), QStringLiteral("FilaQueNaoExiste"), newKey());
    EXPECT_EQ(int(real.outcome), int(KeyAnswer::Outcome::NoSuchQueue)) << real.failure.toStdString();
    QString failure;
    EXPECT_EQ(int(serverJobFates({{m_queue.queue, 999999, 1}}, &failure).front()), int(JobFate::Gone))
        << failure.toStdString();

    const struct {
        const char* name;
        QByteArray reply;
        KeyAnswer::Outcome outcome;
        const char* says; // after "o endereço <servidor> não respondeu como um servidor de impressão"; nullptr:
                          // no answer
    } others[] = {
        {"HTTP 404", "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nNot Found",
         KeyAnswer::Outcome::Refused, " (HTTP 404)"},
        {"a web page", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<html></html>",
         KeyAnswer::Outcome::Refused, ""},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", KeyAnswer::Outcome::Silent, nullptr},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        CupsRelay relay(m_queue.server);
        relay.answerWith(other.reply);
        const QString says =
            other.says ? QStringLiteral("o endereço %1 não respondeu como um servidor de impressão%2")
                             .arg(relay.server(), QLatin1String(other.says))
                       : CupsServer::noAnswer(relay.server().toUtf8());
        const KeyAnswer answer = askJobsWithKey(relay.server().toUtf8(), m_queue.queue, newKey());
        EXPECT_EQ(int(answer.outcome), int(other.outcome));
        EXPECT_EQ(answer.failure.toStdString(), says.toStdString());
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        const std::vector<JobFate> fates = serverJobFates({{m_queue.queue, 999999, 1}}, &failure);
        EXPECT_EQ(int(fates.front()), int(JobFate::Unknown));
        EXPECT_EQ(failure.toStdString(), says.toStdString());
        std::thread([&] {
            try {
                PrintRoad::toPrinter(blankLabel(), m_queue.queue, 1);
                ADD_FAILURE() << "printed through something that is not a print server";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(m_queue.queue, says)))
                    << e.what();
            }
        }).join();
        qputenv("CUPS_SERVER", m_queue.server.toUtf8());
    }
}

// A print server's address whose port is not a number from 1 to 65535 (libcups would take 99999 for 34463,
// 0 or "abc" for 631) is refused, saying so with the address as written, and nothing is asked of any server:
// from the environment (a print), from a claim (the question about a key) and from the settings (client.conf's
// ServerName). Each refused address below would otherwise reach the relay, which forwards to the real server.
TEST_F(CupsAnswers, APortOutsideOneTo65535IsRefusedNotAskedOnAnother)
{
    CupsRelay relay(m_queue.server);
    const QString past = QString::number(relay.port() + 65536); // libcups's port for it is the relay's
    std::unique_ptr<CupsRelay> relay6;
    try {
        relay6 = std::make_unique<CupsRelay>(m_queue.server, true);
    } catch (const std::exception&) {
        std::cout << "no IPv6 loopback: its rows are left out" << std::endl;
    }
    struct Row {
        QString address;
        bool refused;
    };
    std::vector<Row> rows = {
        {QStringLiteral("127.0.0.1:0"), true},       {QStringLiteral("127.0.0.1:1"), false},
        {QStringLiteral("127.0.0.1:65535"), false},  {QStringLiteral("127.0.0.1:65536"), true},
        {QStringLiteral("127.0.0.1:99999"), true},   {QStringLiteral("127.0.0.1:") + past, true},
        {QStringLiteral("127.0.0.1:abc"), true},     {QStringLiteral("127.0.0.1:631abc"), true},
        {QStringLiteral("127.0.0.1:-1"), true},      {QStringLiteral("[::1]:99999"), true},
        {QStringLiteral("[::1]:0"), true},           {relay.server(), false},
    };
    if (relay6)
        rows.push_back({QStringLiteral("[::1]:%1").arg(relay6->port() + 65536), true});
    const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", m_queue.server.toUtf8()); });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        const QString written = QStringLiteral("\"%1\"").arg(row.address);
        const QString range = QStringLiteral("um número de 1 a 65535");
        qputenv("CUPS_SERVER", row.address.toUtf8());
        const ScopedJobKey keyed(newKey());
        std::thread([&] {
            const ScopedSentJobs sent;
            const auto counted = qScopeGuard(
                [&] { EXPECT_EQ(sent.jobs().size(), row.address == relay.server() ? 1u : 0u); });
            try {
                PrintRoad::toPrinter(blankLabel(), m_queue.queue, 1);
                EXPECT_FALSE(row.refused) << "printed";
            } catch (const Error& e) {
                const QString said = e.message();
                EXPECT_EQ(said.contains(range), row.refused) << e.what();
                if (row.refused) {
                    EXPECT_TRUE(said.contains(written)) << e.what();
                    EXPECT_TRUE(said.contains(QStringLiteral("CUPS_SERVER"))) << e.what();
                } else {
                    EXPECT_TRUE(said.contains(CupsServer::noAnswer(row.address.toUtf8()))) << e.what();
                }
            }
        }).join();

        qputenv("CUPS_SERVER", m_queue.server.toUtf8());
        const KeyAnswer claim = askJobsWithKey(row.address.toUtf8(), m_queue.queue, currentJobKey());
        if (row.address == relay.server()) {
            EXPECT_EQ(int(claim.outcome), int(KeyAnswer::Outcome::Answered));
        } else {
            EXPECT_FALSE(claim.answered());
            EXPECT_EQ(claim.failure.contains(range), row.refused) << claim.failure.toStdString();
            EXPECT_EQ(claim.failure.contains(written), row.refused) << claim.failure.toStdString();
        }
    }

    // The settings: the server named in the user's client.conf, with no CUPS_SERVER (read on a thread that
    // has not read them yet).
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
    QFile conf(home.filePath(QStringLiteral(".cups/client.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    const QString address = QStringLiteral("127.0.0.1:") + past;
    conf.write("# the shop's print server\nServerName " + address.toUtf8() + "\n");
    conf.close();
    const QByteArray ownHome = qgetenv("HOME");
    const auto backHome = qScopeGuard([&] { qputenv("HOME", ownHome); });
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("CUPS_SERVER");
    std::thread([&] {
        QString failure;
        const QueueState state = queueState(m_queue.queue, &failure);
        EXPECT_FALSE(state.known);
        EXPECT_TRUE(failure.contains(QStringLiteral("\"%1\"").arg(address))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("um número de 1 a 65535"))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("client.conf"))) << failure.toStdString();
    }).join();
}
