// A job that printed and that its server then forgot is never judged lost, however the server forgets: its history
// kept for a time (purged by each job's end, so an older job that ended later outlives it), a small MaxJobs (the
// purge passes over a job that has not yet ended, which ends later), or a spool an administrator cleared (the
// numbers start again). Each on a print server of the test's own.
#include "CupsJobs.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"
#include "tests/shell/ServidorCupsProprio.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A one-page PDF for the jobs to print.
QString onePage(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("etiqueta.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("etiqueta"));
    return path;
}

// Waits (bounded) until job `jobId` is in `state` (0: forgotten).
bool reaches(const testsupport::CupsQueue& queue, int jobId, int state, int limitMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (reporttest::jobState(queue, jobId) != state) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Job `jobId` (`mark`), sent at `sent` (and created at `createdAt` on the server's clock, where a question learned
// it) and recorded as taken whole, as the server answers for it now.
report::JobAccount asked(const testsupport::CupsQueue& queue, int jobId, const QByteArray& mark, const QDateTime& sent,
                         qint64 createdAt = 0)
{
    std::vector<report::JobAccount> jobs(1);
    jobs[0].server = queue.server.toUtf8();
    jobs[0].printer = queue.queue;
    jobs[0].id = jobId;
    jobs[0].mark = mark;
    jobs[0].recorded = true;
    jobs[0].sent = sent;
    jobs[0].sentAtServer = createdAt;
    QString failure;
    report::askJobAccounts(jobs, false, &failure);
    EXPECT_TRUE(jobs[0].answered) << failure.toStdString();
    return jobs[0];
}

// What the one rule says of it.
report::JobOutcome judged(const testsupport::CupsQueue& queue, int jobId, const QByteArray& mark, const QDateTime& sent)
{
    return report::decideJob(asked(queue, jobId, mark, sent));
}

// A print server of the test's own, with the history settings given (scripts/servers reads them when it starts).
struct OwnServer {
    OwnServer(const char* history, const char* maxJobs)
    {
        qputenv("CUPS_JOB_HISTORY", history);
        qputenv("CUPS_MAX_JOBS", maxJobs);
        server = std::make_unique<testsupport::ServidorCupsProprio>(true, QStringLiteral("Historico"));
        qunsetenv("CUPS_JOB_HISTORY");
        qunsetenv("CUPS_MAX_JOBS");
    }
    std::unique_ptr<testsupport::ServidorCupsProprio> server;
};

class ServerHistory : public reporttest::OnTestQueue {
protected:
    QTemporaryDir m_dir;
    QString m_pdf = onePage(m_dir);
    const QDateTime m_sent = QDateTime::currentDateTimeUtc();
};

// A job the server ended after the printer had started it: cancelled in the middle (here: its printer takes the
// connection and never ends it, and the job is cancelled while printing), or aborted by a server started again
// after it printed, which found it written down as printing and its files gone ("Aborting job because it has no
// files"). Either way the server keeps its time-at-processing: it may have printed, and only a person can tell,
// whatever the sender's record says.
TEST_F(ServerHistory, AJobEndedAfterItStartedIsForAPersonToJudge)
{
    OwnServer own("Yes", "0");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    // A printer on the network that takes the job's connection and never reads it through.
    const int printer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto closePrinter = qScopeGuard([printer] { ::close(printer); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(printer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(printer, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(printer, reinterpret_cast<sockaddr*>(&address), &length), 0);
    int exitCode = -1;
    const QString said = reporttest::run(
        QStringLiteral("/usr/sbin/lpadmin"),
        {QStringLiteral("-h"), queue.server, QStringLiteral("-p"), queue.queue, QStringLiteral("-v"),
         QStringLiteral("socket://127.0.0.1:%1").arg(ntohs(address.sin_port))},
        &exitCode);
    ASSERT_EQ(exitCode, 0) << said.toStdString();
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(queue, "etiqueta imprimindo", mark, m_pdf);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_PROCESSING));
    ippDelete(reporttest::askServer(queue, IPP_OP_CANCEL_JOB, job));
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_CANCELED));
    const report::JobAccount account = asked(queue, job, mark, m_sent);
    EXPECT_EQ(account.state, report::JobFate::Cancelled);
    EXPECT_TRUE(account.started);
    EXPECT_EQ(report::decideJob(account), report::JobOutcome::Forgotten);
    // Forgotten by the server since (purged, or a server without history): what was seen of it stands.
    ASSERT_TRUE(reporttest::purgeJob(queue, job));
    std::vector<report::JobAccount> again{account};
    QString failure;
    report::askJobAccounts(again, false, &failure);
    ASSERT_TRUE(again[0].answered) << failure.toStdString();
    EXPECT_EQ(again[0].state, report::JobFate::Gone);
    EXPECT_EQ(report::decideJob(again[0]), report::JobOutcome::Forgotten);
}

// A print server writes its jobs down at most every 30 s (CUPS' default DirtyCleanInterval) and prints them meanwhile.
// Killed seconds after it printed two jobs and started again, it aborts the one it had written down while it waited
// (held, here), for want of its files ("Aborting job because it has no files", without a time-at-processing), and
// knows nothing of the one it never wrote down, though it keeps an older finished job. Both printed: a question that
// saw them printed before settles them as printed; nothing else tells, and neither is ever sent again on the
// server's word.
TEST_F(ServerHistory, AJobPrintedBeforeItsServerWroteItDownIsNeverSentAgain)
{
    OwnServer own("Yes", "0");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    const int older = reporttest::createJob(queue, "etiqueta anterior", report::newJobMark(), m_pdf);
    ASSERT_GT(older, 0);
    ASSERT_TRUE(reaches(queue, older, IPP_JSTATE_COMPLETED));
    const QByteArray writtenMark = report::newJobMark();
    const int written = reporttest::createJob(queue, "etiqueta anotada", writtenMark, m_pdf, true);
    ASSERT_GT(written, 0);
    QElapsedTimer clock;
    clock.start();
    while (!own.server->anotou(written) && clock.elapsed() < 120000)
        QThread::msleep(200);
    ASSERT_TRUE(own.server->anotou(written));
    ippDelete(reporttest::askServer(queue, IPP_OP_RELEASE_JOB, written));
    ASSERT_TRUE(reaches(queue, written, IPP_JSTATE_COMPLETED));
    const QByteArray unwrittenMark = report::newJobMark();
    const int unwritten = reporttest::createJob(queue, "etiqueta não anotada", unwrittenMark, m_pdf);
    ASSERT_GT(unwritten, 0);
    ASSERT_TRUE(reaches(queue, unwritten, IPP_JSTATE_COMPLETED));
    ASSERT_FALSE(own.server->anotou(unwritten)) << "escrito antes de 30 s: nada a provar";
    // Seen printed by a question (the sending station's follower), as both are now.
    const report::JobAccount seenWritten = asked(queue, written, writtenMark, m_sent);
    const report::JobAccount seenUnwritten = asked(queue, unwritten, unwrittenMark, m_sent);
    const qint64 createdAt = seenUnwritten.sentAtServer;
    ASSERT_GT(createdAt, 0);

    own.server->matar();
    ASSERT_TRUE(own.server->ligar());
    // Written down held, it is taken up held: released, it finds its files gone.
    ippDelete(reporttest::askServer(queue, IPP_OP_RELEASE_JOB, written));
    ASSERT_TRUE(reaches(queue, written, IPP_JSTATE_ABORTED)) << reporttest::jobState(queue, written);
    // Each printed once, by its page log.
    EXPECT_EQ(own.server->impressos().size(), 3) << own.server->impressos().join(u'\n').toStdString();

    const report::JobAccount abortedFresh = asked(queue, written, writtenMark, m_sent);
    EXPECT_EQ(abortedFresh.state, report::JobFate::Cancelled);
    EXPECT_FALSE(abortedFresh.started);
    EXPECT_TRUE(abortedFresh.aborted);
    EXPECT_TRUE(abortedFresh.seenInterrupted);
    EXPECT_EQ(report::decideJob(abortedFresh), report::JobOutcome::Forgotten);
    const report::JobAccount lostFresh = asked(queue, unwritten, unwrittenMark, m_sent, createdAt);
    EXPECT_EQ(lostFresh.state, report::JobFate::Gone);
    EXPECT_TRUE(report::lostByServer(lostFresh));
    EXPECT_EQ(report::decideJob(lostFresh), report::JobOutcome::Forgotten);
    for (report::JobAccount seen : {seenWritten, seenUnwritten}) {
        std::vector<report::JobAccount> again{seen};
        QString failure;
        report::askJobAccounts(again, false, &failure);
        ASSERT_TRUE(again[0].answered) << failure.toStdString();
        EXPECT_TRUE(again[0].state == report::JobFate::Cancelled || again[0].state == report::JobFate::Gone);
        EXPECT_EQ(report::decideJob(again[0]), report::JobOutcome::Printed) << again[0].id;
    }
}

// History kept 15 s from each job's end: the job printed and was purged, while an older job, held until after it
// ended, is still kept. Ended after this one was sent, it proves nothing.
TEST_F(ServerHistory, KeptForATime)
{
    OwnServer own("15", "0");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    const int older = reporttest::createJob(queue, "etiqueta retida", report::newJobMark(), m_pdf, true);
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(queue, "etiqueta impressa", mark, m_pdf);
    ASSERT_GT(older, 0);
    ASSERT_GT(job, older);
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_COMPLETED));
    QThread::msleep(6000);
    ippDelete(reporttest::askServer(queue, IPP_OP_RELEASE_JOB, older));
    ASSERT_TRUE(reaches(queue, older, IPP_JSTATE_COMPLETED));
    ASSERT_TRUE(reaches(queue, job, 0));
    ASSERT_EQ(reporttest::jobState(queue, older), IPP_JSTATE_COMPLETED) << "o trabalho mais antigo foi esquecido antes da pergunta";
    EXPECT_EQ(judged(queue, job, mark, m_sent), report::JobOutcome::Forgotten);
}

// At most 3 jobs: the purge forgets the printed job and passes over an older one held; released, that one ends
// after it. Ended after this one was sent, it proves nothing.
TEST_F(ServerHistory, ASmallMaxJobs)
{
    OwnServer own("Yes", "3");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    const int older = reporttest::createJob(queue, "etiqueta retida", report::newJobMark(), m_pdf, true);
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(queue, "etiqueta impressa", mark, m_pdf);
    ASSERT_GT(job, older);
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_COMPLETED));
    for (const char* name : {"etiqueta seguinte", "etiqueta depois"}) {
        const int next = reporttest::createJob(queue, name, report::newJobMark(), m_pdf);
        ASSERT_GT(next, 0);
        ASSERT_TRUE(reaches(queue, next, IPP_JSTATE_COMPLETED));
    }
    ASSERT_EQ(reporttest::jobState(queue, job), 0) << "o servidor não esqueceu o trabalho impresso";
    ippDelete(reporttest::askServer(queue, IPP_OP_RELEASE_JOB, older));
    ASSERT_TRUE(reaches(queue, older, IPP_JSTATE_COMPLETED));
    EXPECT_EQ(judged(queue, job, mark, m_sent), report::JobOutcome::Forgotten);
}

// An administrator stops the server, clears its spool and starts it: the numbers start again, and the jobs
// printed since are older by number than the job that printed before. Ended after it was sent, they prove nothing.
TEST_F(ServerHistory, ASpoolClearedByAnAdministrator)
{
    OwnServer own("Yes", "0");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    ASSERT_GT(reporttest::createJob(queue, "etiqueta primeira", report::newJobMark(), m_pdf), 0);
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(queue, "etiqueta impressa", mark, m_pdf);
    ASSERT_GT(job, 1);
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_COMPLETED));
    own.server->parar();
    const QString folder = QFileInfo(queue.outputDir).path() + QStringLiteral("/cups");
    QDir spool(folder + QStringLiteral("/spool"));
    for (const QString& file : spool.entryList({QStringLiteral("c*"), QStringLiteral("d*")}, QDir::Files))
        ASSERT_TRUE(spool.remove(file)) << file.toStdString();
    QFile::remove(folder + QStringLiteral("/cache/job.cache"));
    ASSERT_TRUE(own.server->ligar());
    const int after = reporttest::createJob(queue, "etiqueta nova", report::newJobMark(), m_pdf);
    ASSERT_GT(after, 0);
    ASSERT_LT(after, job) << "os números não recomeçaram";
    ASSERT_TRUE(reaches(queue, after, IPP_JSTATE_COMPLETED));
    EXPECT_EQ(judged(queue, job, mark, m_sent), report::JobOutcome::Forgotten);
}

// An administrator purges a printed job and the one printed after it (cancel -x) on a server that keeps every
// finished job: an older one, ended before the job was created, is still kept, and so is the newest. With a job
// numbered after it gone as well, the kept one proves nothing (the same as a server that took jobs up again at its
// start and keeps those past its history, while later ones go by theirs).
TEST_F(ServerHistory, PrintedJobsPurgedAfterAnOlderOne)
{
    OwnServer own("Yes", "0");
    ASSERT_TRUE(own.server->ligado());
    const testsupport::CupsQueue& queue = own.server->fila();
    const int older = reporttest::createJob(queue, "etiqueta anterior", report::newJobMark(), m_pdf);
    ASSERT_GT(older, 0);
    ASSERT_TRUE(reaches(queue, older, IPP_JSTATE_COMPLETED));
    // Its end a whole second before the next job's creation, on the server's clock.
    QThread::msleep(1500);
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(queue, "etiqueta impressa", mark, m_pdf);
    ASSERT_GT(job, older);
    ASSERT_TRUE(reaches(queue, job, IPP_JSTATE_COMPLETED));
    ipp_t* attributes = reporttest::askServer(queue, IPP_OP_GET_JOB_ATTRIBUTES, job);
    ipp_attribute_t* creation = ippFindAttribute(attributes, "time-at-creation", IPP_TAG_INTEGER);
    const qint64 createdAt = creation ? ippGetInteger(creation, 0) : 0;
    ippDelete(attributes);
    ASSERT_GT(createdAt, 0);
    std::vector<int> later;
    for (const char* name : {"etiqueta seguinte", "etiqueta depois"}) {
        later.push_back(reporttest::createJob(queue, name, report::newJobMark(), m_pdf));
        ASSERT_GT(later.back(), job);
        ASSERT_TRUE(reaches(queue, later.back(), IPP_JSTATE_COMPLETED));
    }
    // The job and the next purged; the last one stays, as the server's newest number.
    for (const int purged : {job, later.front()})
        ASSERT_TRUE(reporttest::purgeJob(queue, purged)) << purged;
    ASSERT_TRUE(reaches(queue, job, 0));
    ASSERT_EQ(reporttest::jobState(queue, older), IPP_JSTATE_COMPLETED);

    // Its creation learned while the server still showed it: the kept job ended before it, on one clock.
    const report::JobAccount account = asked(queue, job, mark, m_sent, createdAt);
    ASSERT_GT(account.keptFinishedEndedAtServer, 0);
    ASSERT_LT(account.keptFinishedEndedAtServer, createdAt);
    EXPECT_EQ(report::decideJob(account), report::JobOutcome::Forgotten);
}

} // namespace
