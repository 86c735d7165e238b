// What the print server says of a job asked by its number and mark, on the test server's PDF queue: a job at that
// number without a mark is another program's (never withdrawn for ours); one it forgot while it keeps older finished
// jobs it lost; a withdrawal it answers with HTTP 426 (encryption required) that then cannot be encrypted is a
// refusal, not silence.
#include "CupsJobs.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"

#include <QByteArray>
#include <QDateTime>
#include <QScopeGuard>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A job created on the queue without its document, with this program's `mark`, or as another program creates it
// (no mark): its number.
int jobWithoutDocument(const testsupport::CupsQueue& queue, const char* name, const QByteArray& mark = {})
{
    http_t* http = httpConnect2(queue.server.section(u':', 0, 0).toUtf8().constData(),
                                queue.server.section(u':', 1).toInt(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
    if (!http)
        return 0;
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    const QByteArray uri = "ipp://localhost/printers/" + queue.queue.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name);
    if (!mark.isEmpty())
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_NAME, report::kJobMarkAttribute, nullptr, mark.constData());
    ipp_t* answer = cupsDoRequest(http, request, "/");
    ipp_attribute_t* id = answer ? ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int jobId = id ? ippGetInteger(id, 0) : 0;
    ippDelete(answer);
    httpClose(http);
    return jobId;
}

// The server's word on job `jobId`: its job-state, 0 when it has none.
int stateOf(const testsupport::CupsQueue& queue, int jobId)
{
    ipp_t* answer = reporttest::askServer(queue, IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    ipp_attribute_t* state = answer ? ippFindAttribute(answer, "job-state", IPP_TAG_ENUM) : nullptr;
    const int s = state ? ippGetInteger(state, 0) : 0;
    ippDelete(answer);
    return s;
}

// In front of the test server, a print server that requires encryption for Cancel-Job (HTTP 426 Upgrade
// Required) and cannot give it: the upgrade's connection is closed. Every other request passes.
class RefusesCancelUnencrypted {
public:
    explicit RefusesCancelUnencrypted(const QString& upstream) : m_upstream(upstream)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), n);
        ::listen(m_listener, 16);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
        m_accepting = std::thread([this] { accept(); });
    }
    ~RefusesCancelUnencrypted()
    {
        m_stop = true;
        m_accepting.join();
        for (std::thread& t : m_connections)
            t.join();
        ::close(m_listener);
    }
    QByteArray server() const { return QByteArrayLiteral("127.0.0.1:") + QByteArray::number(m_port); }
    int refused() const { return m_refused; }

private:
    void accept()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0)
                m_connections.emplace_back([this, client] { serve(client); });
        }
    }
    int connectUpstream() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(m_upstream.section(u':', 1).toInt()));
        ::inet_pton(AF_INET, m_upstream.section(u':', 0, 0).toLatin1().constData(), &a.sin_addr);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    // Requests one after another, each whole before it goes (headers and a body of Content-Length), the answers
    // passed back as they come.
    void serve(int client)
    {
        const int upstream = connectUpstream();
        QByteArray pending;
        char buffer[65536];
        bool open = upstream >= 0;
        while (open && !m_stop) {
            pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            if (::poll(p, 2, 100) <= 0)
                continue;
            if (p[1].revents) {
                const ssize_t got = ::read(upstream, buffer, sizeof buffer);
                open = got > 0 && ::write(client, buffer, size_t(got)) == got;
            }
            if (!p[0].revents)
                continue;
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            pending.append(buffer, got);
            for (;;) {
                const qsizetype end = pending.indexOf("\r\n\r\n");
                if (end < 0)
                    break;
                const QByteArray headers = pending.left(end).toLower();
                if (headers.contains("upgrade:")) {
                    open = false; // no encryption here
                    break;
                }
                qsizetype length = 0;
                if (const qsizetype at = headers.indexOf("content-length:"); at >= 0)
                    length = headers.mid(at + 15, headers.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                if (pending.size() < end + 4 + length)
                    break;
                const QByteArray body = pending.mid(end + 4, length);
                if (body.size() >= 4 && quint8(body[2]) == 0 && quint8(body[3]) == IPP_OP_CANCEL_JOB) {
                    ++m_refused;
                    const QByteArray answer = "HTTP/1.1 426 Upgrade Required\r\nConnection: Upgrade\r\n"
                                              "Upgrade: TLS/1.2,TLS/1.1,TLS/1.0\r\nContent-Length: 0\r\n\r\n";
                    open = ::write(client, answer.constData(), size_t(answer.size())) == answer.size();
                    pending.remove(0, end + 4 + length);
                    continue;
                }
                const QByteArray request = pending.left(end + 4 + length);
                pending.remove(0, request.size());
                open = open && ::write(upstream, request.constData(), size_t(request.size())) == request.size();
            }
        }
        ::close(client);
        if (upstream >= 0)
            ::close(upstream);
    }

    QString m_upstream;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_refused{0};
    std::thread m_accepting;
    std::vector<std::thread> m_connections;
};

using ServerJobs = reporttest::OnTestQueue;

// A job at the number asked for that holds no mark is another program's (its number given again after the server
// lost ours): ours is gone, and the other job, waiting without its document, is not withdrawn for it.
TEST_F(ServerJobs, AJobWithoutAMarkIsNeverTheJobOfAMark)
{
    const int other = jobWithoutDocument(m_queue, "etiqueta de outro programa");
    ASSERT_GT(other, 0);
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, other)); });
    const report::KeyAnswer answer = report::askJobsByNumber(m_queue.server.toUtf8(), m_queue.queue, {other}, QString(),
                                                             true, {report::newJobMark()});
    ASSERT_EQ(answer.outcome, report::KeyAnswer::Outcome::Answered) << answer.failure.toStdString();
    ASSERT_EQ(answer.jobs.size(), 1u);
    EXPECT_TRUE(answer.jobs[0].otherJob);
    EXPECT_EQ(answer.jobs[0].state, report::JobFate::Gone);
    EXPECT_LT(stateOf(m_queue, other), IPP_JSTATE_PROCESSING) << "o trabalho do outro programa foi retirado";

    // A job an earlier build sent, without a mark, keeps its reading: the job at its number is taken for it.
    const report::KeyAnswer old =
        report::askJobsByNumber(m_queue.server.toUtf8(), m_queue.queue, {other}, QString(), false, {QByteArray()});
    ASSERT_EQ(old.jobs.size(), 1u);
    EXPECT_FALSE(old.jobs[0].otherJob);
    EXPECT_EQ(old.jobs[0].state, report::JobFate::Waiting);
}

// The test server keeps finished jobs: a job it does not know, sent after a finished job it keeps had ended, it lost,
// though the sender recorded that the server took its whole document (it died before writing the job down). One
// sent before the kept job ended may have been purged with the history: nothing tells, and a person decides.
TEST_F(ServerJobs, AJobForgottenBesideOneThatEndedBeforeItWasSentWasLost)
{
    const int older = jobWithoutDocument(m_queue, "etiqueta terminada");
    ASSERT_GT(older, 0);
    ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, older));
    ASSERT_EQ(stateOf(m_queue, older), IPP_JSTATE_CANCELED);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [sent, outcome] : {std::pair(now.addSecs(report::kClockMarginSecs + 120), report::JobOutcome::Lost),
                                        std::pair(now.addSecs(-3600), report::JobOutcome::Forgotten)}) {
        std::vector<report::JobAccount> jobs(1);
        jobs[0].server = m_queue.server.toUtf8();
        jobs[0].printer = m_queue.queue;
        jobs[0].mark = report::newJobMark();
        jobs[0].id = older + 100000; // never written down
        jobs[0].recorded = true;
        jobs[0].sent = sent;
        QString failure;
        report::askJobAccounts(jobs, false, &failure);
        ASSERT_TRUE(jobs[0].answered) << failure.toStdString();
        EXPECT_EQ(jobs[0].state, report::JobFate::Gone);
        EXPECT_FALSE(jobs[0].keepsNoFinished);
        ASSERT_TRUE(jobs[0].keptFinishedEnded.isValid());
        EXPECT_LE(jobs[0].keptFinishedEnded, QDateTime::currentDateTimeUtc().addSecs(5));
        EXPECT_EQ(report::decideJob(jobs[0]), outcome);
    }
}

// A server that answers the withdrawal with HTTP 426 and then cannot encrypt did not let the job go: the job
// waits as it was, its withdrawal refused, and the server answered.
TEST_F(ServerJobs, AWithdrawalAnsweredWithUpgradeRequiredIsARefusal)
{
    const QByteArray mark = report::newJobMark();
    const int job = jobWithoutDocument(m_queue, "etiqueta parada", mark);
    ASSERT_GT(job, 0);
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, job)); });

    RefusesCancelUnencrypted server(m_queue.server);
    const report::KeyAnswer answer =
        report::askJobsByNumber(server.server(), m_queue.queue, {job}, QString(), true, {mark});
    EXPECT_GE(server.refused(), 1);
    ASSERT_EQ(answer.outcome, report::KeyAnswer::Outcome::Answered) << answer.failure.toStdString();
    ASSERT_EQ(answer.jobs.size(), 1u);
    EXPECT_EQ(answer.jobs[0].state, report::JobFate::Waiting);
    EXPECT_TRUE(answer.jobs[0].withdrawalRefused);
    EXPECT_LT(stateOf(m_queue, job), IPP_JSTATE_PROCESSING);
    EXPECT_FALSE(report::withdrawnHere(server.server(), m_queue.queue, job, mark));
}

} // namespace
