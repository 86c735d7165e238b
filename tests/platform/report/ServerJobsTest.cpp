// What the print server says of a job asked by its number and mark, on the test server's PDF queue: a job at that
// number without a mark is another program's (never withdrawn for ours); one it forgot beside a kept job that ended
// before it was sent it lost; a withdrawal is judged by its own answer (through a relay that answers it with an
// HTTP error, a reset or silence).
#include "CupsJobs.h"
#include "ReportTestTools.h"
#include "tests/support/IppFaultRelay.h"
#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <vector>

namespace {

using ServerJobs = reporttest::OnTestQueue;

// A job at the number asked for that holds no mark is another program's (its number given again after the server
// lost ours): ours is gone, and the other job, waiting without its document, is not withdrawn for it.
TEST_F(ServerJobs, AJobWithoutAMarkIsNeverTheJobOfAMark)
{
    const int other = reporttest::createJob(m_queue, "etiqueta de outro programa");
    ASSERT_GT(other, 0);
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, other)); });
    const report::KeyAnswer answer = report::askJobsByNumber(m_queue.server.toUtf8(), m_queue.queue, {other}, QString(),
                                                             true, {report::newJobMark()});
    ASSERT_EQ(answer.outcome, report::KeyAnswer::Outcome::Answered) << answer.failure.toStdString();
    ASSERT_EQ(answer.jobs.size(), 1u);
    EXPECT_TRUE(answer.jobs[0].otherJob);
    EXPECT_EQ(answer.jobs[0].state, report::JobFate::Gone);
    EXPECT_LT(reporttest::jobState(m_queue, other), IPP_JSTATE_PROCESSING) << "o trabalho do outro programa foi retirado";

    // A job an earlier build sent, without a mark, keeps its reading: the job at its number is taken for it.
    const report::KeyAnswer old =
        report::askJobsByNumber(m_queue.server.toUtf8(), m_queue.queue, {other}, QString(), false, {QByteArray()});
    ASSERT_EQ(old.jobs.size(), 1u);
    EXPECT_FALSE(old.jobs[0].otherJob);
    EXPECT_EQ(old.jobs[0].state, report::JobFate::Waiting);
}

// The test server keeps finished jobs: a job it does not know, sent after a finished job it keeps had ended, it lost,
// though the sender recorded that the server took its whole document (it died before writing the job down). One
// sent before the kept job ended may have been purged with the history: nothing tells, and a person decides. On a
// queue of its own, whose one finished job is the test's: the PDF queue keeps every finished job of the server's
// life, and once that passes an hour its first one ended before any time the test could call "before".
TEST_F(ServerJobs, AJobForgottenBesideOneThatEndedBeforeItWasSentWasLost)
{
    testsupport::CupsQueue own = m_queue;
    own.queue = m_queue.queue + QStringLiteral("-historia-%1").arg(QCoreApplication::applicationPid());
    const auto lpadmin = [&](const QStringList& args) {
        int exitCode = 0;
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), own.server} + args,
                        &exitCode);
        return exitCode;
    };
    lpadmin({QStringLiteral("-x"), own.queue}); // one left by a run that died holds its own history
    ASSERT_EQ(lpadmin({QStringLiteral("-p"), own.queue, QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("file:///dev/null")}),
              0);
    const auto remove = qScopeGuard([&] { lpadmin({QStringLiteral("-x"), own.queue}); });

    const QDateTime created = QDateTime::currentDateTimeUtc();
    const int older = reporttest::createJob(own, "etiqueta terminada");
    ASSERT_GT(older, 0);
    ippDelete(reporttest::askServer(own, IPP_OP_CANCEL_JOB, older));
    ASSERT_EQ(reporttest::jobState(own, older), IPP_JSTATE_CANCELED);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [sent, lost] : {std::pair(now.addSecs(report::kClockMarginSecs + 120), true),
                                     std::pair(created.addSecs(-3600), false)}) {
        std::vector<report::JobAccount> jobs(1);
        jobs[0].server = own.server.toUtf8();
        jobs[0].printer = own.queue;
        jobs[0].mark = report::newJobMark();
        jobs[0].id = older + 100000; // never written down
        jobs[0].recorded = true;
        jobs[0].sent = sent;
        QString failure;
        report::askJobAccounts(jobs, false, &failure);
        ASSERT_TRUE(jobs[0].answered) << failure.toStdString();
        EXPECT_EQ(jobs[0].state, report::JobFate::Gone);
        EXPECT_FALSE(jobs[0].keepsNoFinished);
        // The kept job is the test's, its end read on the server's clock (whole seconds) and turned to this one's.
        ASSERT_TRUE(jobs[0].keptFinishedEnded.isValid());
        EXPECT_GE(jobs[0].keptFinishedEnded, created.addSecs(-2));
        EXPECT_LE(jobs[0].keptFinishedEnded, QDateTime::currentDateTimeUtc().addSecs(5));
        EXPECT_EQ(report::lostByServer(jobs[0]), lost);
        // Lost or not, it may have printed: a person decides.
        EXPECT_EQ(report::decideJob(jobs[0]), report::JobOutcome::Forgotten);
    }
}

// A withdrawal is judged by the answer to that very request, after a question the server answered: only the
// server's own success withdraws the job. An HTTP refusal or error (a login or encryption it requires and cannot
// have, a proxy's 5xx in front of a busy or stopped scheduler) is a refusal: the job waits as it was, its
// withdrawal refused, and the server answered. A reset, a closed connection or silence is no answer: the server
// is silent, and the words say which of them it was.
TEST_F(ServerJobs, AWithdrawalIsJudgedByItsOwnAnswer)
{
    using Answer = testsupport::IppFaultRelay::Answer;
    const struct {
        const char* name;
        Answer answer;
        report::KeyAnswer::Outcome outcome;
        const char* says; // in the refusal or the failure
    } cases[] = {
        {"HTTP 500", Answer::http(500), report::KeyAnswer::Outcome::Answered, "HTTP 500"},
        {"HTTP 502", Answer::http(502), report::KeyAnswer::Outcome::Answered, "HTTP 502"},
        {"HTTP 503", Answer::http(503), report::KeyAnswer::Outcome::Answered, "HTTP 503"},
        {"HTTP 504", Answer::http(504), report::KeyAnswer::Outcome::Answered, "HTTP 504"},
        {"HTTP 426, no encryption to be had", Answer::http(426), report::KeyAnswer::Outcome::Answered, "HTTP 426"},
        {"HTTP 401, no login to give", Answer::http(401), report::KeyAnswer::Outcome::Answered, "HTTP 401"},
        {"reset", Answer::reset(), report::KeyAnswer::Outcome::Silent, "fechou a conexão"},
        {"closed", Answer::close(), report::KeyAnswer::Outcome::Silent, "fechou a conexão"},
        {"silence", Answer::silence(), report::KeyAnswer::Outcome::Silent, "não respondeu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray mark = report::newJobMark();
        const int job = reporttest::createJob(m_queue, "etiqueta parada", mark);
        ASSERT_GT(job, 0);
        const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, job)); });

        testsupport::IppFaultRelay relay(m_queue.server);
        relay.answer(IPP_OP_CANCEL_JOB, c.answer);
        const QByteArray server = relay.server().toUtf8();
        const report::KeyAnswer answer = report::askJobsByNumber(server, m_queue.queue, {job}, QString(), true, {mark});
        EXPECT_GE(relay.faulted(IPP_OP_CANCEL_JOB), 1);
        EXPECT_GE(relay.passed(IPP_OP_GET_JOB_ATTRIBUTES), 1);
        EXPECT_LT(reporttest::jobState(m_queue, job), IPP_JSTATE_PROCESSING);
        EXPECT_FALSE(report::withdrawnHere(server, m_queue.queue, job, mark));
        ASSERT_EQ(answer.outcome, c.outcome) << answer.failure.toStdString();
        if (c.outcome == report::KeyAnswer::Outcome::Answered) {
            ASSERT_EQ(answer.jobs.size(), 1u);
            EXPECT_EQ(answer.jobs[0].state, report::JobFate::Waiting);
            EXPECT_TRUE(answer.jobs[0].withdrawalRefused);
            EXPECT_TRUE(answer.jobs[0].refusal.contains(QString::fromUtf8(c.says))) << answer.jobs[0].refusal.toStdString();
        } else {
            EXPECT_TRUE(answer.failure.contains(QString::fromUtf8(c.says))) << answer.failure.toStdString();
        }

        // The stock run's withdrawal (held, then cancelled) goes by the same answers: the job is not withdrawn.
        const QByteArray before = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", server);
        QString failure;
        const std::vector<report::JobFate> fates = report::withdrawWaitingJobs({{m_queue.queue, job, 1}}, &failure);
        qputenv("CUPS_SERVER", before);
        ASSERT_EQ(fates.size(), 1u);
        EXPECT_NE(fates[0], report::JobFate::Withdrawn) << failure.toStdString();
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_LT(reporttest::jobState(m_queue, job), IPP_JSTATE_PROCESSING);
    }
}

// The stock run's withdrawal of a job waiting with its document is noted with the job's own mark: a later job the
// server gives the same number (it lost its jobs) is another one, never taken for one this program withdrew.
TEST_F(ServerJobs, AWithdrawalIsNotedWithItsJobsMark)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiqueta.pdf"));
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("etiqueta"));
    }
    const QByteArray mark = report::newJobMark();
    const int job = reporttest::createJob(m_queue, "etiqueta retida", mark, pdf, true);
    ASSERT_GT(job, 0);
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, job)); });
    QString failure;
    const std::vector<report::JobFate> fates =
        report::withdrawWaitingJobs({{m_queue.queue, job, 1}}, &failure, {mark});
    ASSERT_EQ(fates.size(), 1u);
    ASSERT_EQ(fates[0], report::JobFate::Withdrawn) << failure.toStdString();
    const QByteArray server = m_queue.server.toUtf8();
    EXPECT_TRUE(report::withdrawnHere(server, m_queue.queue, job, mark));
    EXPECT_FALSE(report::withdrawnHere(server, m_queue.queue, job, report::newJobMark()))
        << "outro trabalho com o mesmo número contado como retirado";
}

// A hold answered with an HTTP error is no hold: nothing is cancelled after it.
TEST_F(ServerJobs, AHoldAnsweredWithAnHttpErrorWithdrawsNothing)
{
    const int job = reporttest::createJob(m_queue, "etiqueta parada", report::newJobMark());
    ASSERT_GT(job, 0);
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, job)); });
    testsupport::IppFaultRelay relay(m_queue.server);
    relay.answer(IPP_OP_HOLD_JOB, testsupport::IppFaultRelay::Answer::http(503));
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    QString failure;
    const std::vector<report::JobFate> fates = report::withdrawWaitingJobs({{m_queue.queue, job, 1}}, &failure);
    qputenv("CUPS_SERVER", m_queue.server.toUtf8());
    EXPECT_EQ(relay.faulted(IPP_OP_HOLD_JOB), 1);
    EXPECT_EQ(relay.passed(IPP_OP_CANCEL_JOB), 0);
    ASSERT_EQ(fates.size(), 1u);
    EXPECT_NE(fates[0], report::JobFate::Withdrawn);
    EXPECT_LT(reporttest::jobState(m_queue, job), IPP_JSTATE_PROCESSING);
}

// The relay reads a document's request whole (chunked, as libcups sends it) before it chooses: passed, the
// document prints; answered with an HTTP error, it never reaches the server, and the job waits without it.
TEST_F(ServerJobs, TheFaultRelayPassesOrAnswersADocument)
{
    testsupport::IppFaultRelay relay(m_queue.server);
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj 2 0 obj<</Type/Pages/Kids[3 0 R]"
                           "/Count 1>>endobj 3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 72 72]>>endobj\ntrailer"
                           "<</Root 1 0 R>>\n%%EOF\n";
    const auto send = [&](const char* name) {
        http_t* http = httpConnect2("127.0.0.1", relay.port(), nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                    30000, nullptr);
        testsupport::CupsQueue through = m_queue;
        through.server = relay.server();
        const int job = reporttest::createJob(through, name, report::newJobMark());
        const bool started = job > 0 && cupsStartDocument(http, m_queue.queue.toUtf8().constData(), job, name,
                                                          CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
        const bool written = started && cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())) ==
                                            HTTP_STATUS_CONTINUE;
        const bool finished = written && cupsFinishDocument(http, m_queue.queue.toUtf8().constData()) <=
                                             IPP_STATUS_OK_EVENTS_COMPLETE;
        httpClose(http);
        return std::pair(job, finished);
    };
    const auto [passed, taken] = send("etiqueta pelo intermediario");
    // Its tiny document may stop the queue's filters mid-job: withdrawn, so it holds no later test's queue.
    const auto withdraw = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, passed)); });
    ASSERT_GT(passed, 0);
    EXPECT_TRUE(taken);
    EXPECT_EQ(relay.passed(IPP_OP_SEND_DOCUMENT), 1);
    EXPECT_GE(reporttest::jobState(m_queue, passed), IPP_JSTATE_PROCESSING);

    relay.answer(IPP_OP_SEND_DOCUMENT, testsupport::IppFaultRelay::Answer::http(503));
    const auto [refused, notTaken] = send("etiqueta recusada pelo intermediario");
    const auto cancel = qScopeGuard([&] { ippDelete(reporttest::askServer(m_queue, IPP_OP_CANCEL_JOB, refused)); });
    ASSERT_GT(refused, 0);
    EXPECT_FALSE(notTaken);
    EXPECT_EQ(relay.faulted(IPP_OP_SEND_DOCUMENT), 1);
    EXPECT_LT(reporttest::jobState(m_queue, refused), IPP_JSTATE_PROCESSING);
}

} // namespace
