// What a job's sender is told when the print server stops answering at some point of the job, against what the
// server then really does with it: a job counted as printed prints once, a failure prints nothing (and leaves no
// empty job behind once the server answers again), a job whose fate is unknown is found by its key and
// settled by the server's word. A label the program refuses is told apart from a failure of now.
#include "CupsJobs.h"
#include "CupsRelay.h"
#include "ReportTestTools.h"

#include "platform/report/JobKey.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/ServerJobs.h"
#include "tests/support/Servers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

using namespace report;
using namespace reporttest;

namespace {

class CupsOutcome : public OnTestQueue {
protected:
    // The jobs with `key` once none of them waits or prints any more (the PDF queue ends them within seconds).
    std::vector<KeyedJob> settledJobs(const QString& key) const
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QString failure;
            const auto jobs = jobsWithKey(m_queue.queue, key, &failure);
            EXPECT_TRUE(jobs.has_value()) << failure.toStdString();
            if (!jobs)
                return {};
            const bool open = std::any_of(jobs->begin(), jobs->end(), [](const KeyedJob& j) {
                return j.state == JobFate::Waiting || j.state == JobFate::Printing;
            });
            if (!open || clock.elapsed() > 60000)
                return *jobs;
            QThread::msleep(300);
        }
    }

};

// One page with `title` written on it.
PreparedReport sheet(const QString& title)
{
    PreparedReport report;
    report.layoutName = title;
    PreparedItem text;
    text.rectMm = QRectF(5, 5, 80, 10);
    text.text = title;
    text.color = Qt::black;
    report.pages.push_back({QSizeF(100, 29), {text}});
    return report;
}

// Whether a PDF of `title` (a title of its own) arrives: waits for it up to a minute where it should, else
// gives a late one a few seconds.
bool printedAs(const QString& folder, const QSet<QString>& before, const QString& title, bool expected)
{
    QElapsedTimer clock;
    clock.start();
    do {
        for (const QString& pdf : pdfFiles(folder) - before)
            if (QFileInfo(pdf).fileName().contains(title))
                return true;
        QThread::msleep(300);
    } while (clock.elapsed() < (expected ? 60000 : 3000));
    return false;
}

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// The ways a server stops answering during a job, in an order drawn from a seed (CUPS_OUTCOME_SEED replays one),
// each one between the program and the real server through a relay. After each job the server answers again, and
// what the sender was told must be what the server did:
//  - counted as printed: the server holds exactly one job with the key, and it printed;
//  - a failure of now (report::Error): nothing printed, and no job of it waits at the server (an empty job the
//    server made of a request it never answered is withdrawn at the next contact);
//  - fate unknown (report::UnconfirmedJob, with the job's number and name): the key finds that job, and its state
//    is what printed.
TEST_F(CupsOutcome, WhatTheSenderIsToldIsWhatTheServerDid)
{
    enum class Told { Printed, Failed, Unknown };
    struct Step {
        const char* name;
        std::function<void(CupsRelay&)> fail;
        Told told;
        bool prints;
    };
    const std::vector<Step> kinds = {
        {"answers", [](CupsRelay&) {}, Told::Printed, true},
        {"document's answer lost, server answers again", [](CupsRelay& r) { r.dropAnswersAfterDocuments(); },
         Told::Printed, true},
        {"document dropped, server answers again", [](CupsRelay& r) { r.swallowDocuments(); }, Told::Failed, false},
        {"silent after the whole document", [](CupsRelay& r) { r.silentAfterDocument(true); }, Told::Unknown, true},
        {"silent, document dropped", [](CupsRelay& r) { r.silentAfterDocument(false); }, Told::Unknown, false},
        {"silent before the job", [](CupsRelay& r) { r.freeze(); }, Told::Failed, false},
    };
    const quint32 seed = qEnvironmentVariableIsSet("CUPS_OUTCOME_SEED")
                             ? qgetenv("CUPS_OUTCOME_SEED").toUInt()
                             : QRandomGenerator::global()->generate();
    std::cout << "CUPS_OUTCOME_SEED=" << seed << std::endl;
    QRandomGenerator random(seed);
    // Each way once, and two more drawn at random.
    std::vector<Step> steps = kinds;
    steps.push_back(kinds[random.bounded(int(kinds.size()))]);
    steps.push_back(kinds[random.bounded(int(kinds.size()))]);
    std::shuffle(steps.begin(), steps.end(), std::mt19937(seed));

    CupsRelay relay(m_queue.server);
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    ASSERT_NO_THROW(PrintRoad::toPrinter(sheet(QStringLiteral("Aquecimento")), m_queue.queue, 1));
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        const QString key = newKey();
        const QString title = QStringLiteral("Desfecho%1n%2").arg(QCoreApplication::applicationPid()).arg(i);
        const ScopedJobKey keyed(key);
        const ScopedJobTitle named(title);
        const ScopedSentJobs sent;
        const QSet<QString> before = pdfFiles(m_queue.outputDir);
        relay.forward();
        step.fail(relay);
        Told told = Told::Printed;
        int unconfirmedId = 0;
        QElapsedTimer clock;
        clock.start();
        try {
            PrintRoad::toPrinter(sheet(title), m_queue.queue, 1);
        } catch (const UnconfirmedJob& e) {
            told = Told::Unknown;
            unconfirmedId = e.jobId();
            EXPECT_GT(e.jobId(), 0);
            EXPECT_EQ(e.printer(), m_queue.queue);
            EXPECT_EQ(e.title(), jobName(title, key));
        } catch (const RefusedLabel& e) {
            ADD_FAILURE() << "refused for good: " << e.what();
        } catch (const Error& e) {
            told = Told::Failed;
            std::cout << step.name << ": " << e.what() << std::endl;
        }
        // A silent server is given up on within its limit, with room for a busy machine.
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_EQ(int(told), int(step.told));
        EXPECT_EQ(sent.jobs().size(), told == Told::Printed ? 1u : 0u);

        // The server answers again; a request it was holding reaches it now.
        relay.forward();
        if (step.told == Told::Failed && !step.prints)
            QThread::msleep(1500); // the server makes its empty job of it, if it does
        const std::vector<KeyedJob> jobs = settledJobs(key);
        EXPECT_EQ(printedAs(m_queue.outputDir, before, title, step.prints), step.prints);
        const auto completed = std::count_if(jobs.begin(), jobs.end(),
                                             [](const KeyedJob& j) { return j.state == JobFate::Finished; });
        EXPECT_EQ(completed, step.prints ? 1 : 0);
        for (const KeyedJob& job : jobs) {
            EXPECT_NE(int(job.state), int(JobFate::Waiting)) << "job " << job.id << " left at the server";
            EXPECT_EQ(job.hasDocument, job.state == JobFate::Finished) << "job " << job.id;
        }
        if (told == Told::Printed) {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs.front().id, sent.jobs().front().id);
        }
        if (told == Told::Unknown) {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_EQ(jobs.front().id, unconfirmedId);
        }
    }
}

// A job's name at the server keeps its key whole whatever the title's length, within the protocol's 255 bytes,
// the title shortened by whole characters; the key finds the job (and finds nothing for another key).
TEST_F(CupsOutcome, AJobsNameKeepsItsKeyWholeWhateverItsTitle)
{
    const QString key = newKey();
    const QString title = QStringLiteral("Etiqueta de gôndola - Ação ") + QString(200, QChar(0x00E7)) + u'x';
    const QString name = jobName(title, key);
    EXPECT_TRUE(name.endsWith(u' ' + key));
    EXPECT_LE(name.toUtf8().size(), kMostJobNameBytes);
    EXPECT_GT(name.toUtf8().size(), kMostJobNameBytes - 2); // shortened, not emptied
    EXPECT_TRUE(title.startsWith(name.chopped(key.size() + 1)));
    EXPECT_EQ(jobName(QStringLiteral("Curto"), QString()), QStringLiteral("Curto"));

    const ScopedJobKey keyed(key);
    const ScopedJobTitle named(title);
    const ScopedSentJobs sent;
    ASSERT_NO_THROW(PrintRoad::toPrinter(sheet(QStringLiteral("Longo")), m_queue.queue, 1));
    ASSERT_EQ(sent.jobs().size(), 1u);
    const std::vector<KeyedJob> jobs = settledJobs(key);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().id, sent.jobs().front().id);
    EXPECT_EQ(int(jobs.front().state), int(JobFate::Finished));
    EXPECT_EQ(jobsWithKey(m_queue.queue, newKey()).value_or(std::vector<KeyedJob>{{1}}).size(), 0u);
    EXPECT_EQ(jobsWithKey(m_queue.queue, key.left(8)).value_or(std::vector<KeyedJob>{{1}}).size(), 0u);
}

// A job whose creation went unanswered is withdrawn at the next contact, and only that job: a new print of the
// same label (same title, same key) whose document is still on its way when another thread asks the server for
// the key is left to print.
TEST_F(CupsOutcome, AJobGivenUpNeverCancelsANewJobOfItsName)
{
    const QString key = newKey();
    const QString title = QStringLiteral("Repetido%1").arg(QCoreApplication::applicationPid());
    const QString name = jobName(title, key);
    CupsRelay relay(m_queue.server);
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    ASSERT_NO_THROW(PrintRoad::toPrinter(sheet(QStringLiteral("Aquecimento")), m_queue.queue, 1));
    const QSet<QString> before = pdfFiles(m_queue.outputDir);
    const ScopedJobKey keyed(key);
    const ScopedJobTitle named(title);

    // The request that creates the job reaches the server, which makes an empty job of it; its answer is lost.
    relay.dropAnswersAfter(name.toUtf8());
    {
        const ScopedSentJobs sent;
        try {
            PrintRoad::toPrinter(sheet(title), m_queue.queue, 1);
            ADD_FAILURE() << "counted as printed without an answer";
        } catch (const UnconfirmedJob& e) {
            ADD_FAILURE() << "no document went, yet: " << e.what();
        } catch (const Error& e) {
            std::cout << e.what() << std::endl;
        }
        EXPECT_TRUE(sent.jobs().empty());
    }
    relay.forward();

    // The same label printed again, as another thread does: created, its document not sent yet.
    http_t* http = httpConnect2(m_queue.server.section(u':', 0, 0).toUtf8().constData(),
                                m_queue.server.section(u':', 1).toInt(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    ASSERT_TRUE(http);
    const auto closing = qScopeGuard([&] { httpClose(http); });
    const QByteArray uri = "ipp://localhost/printers/" + m_queue.queue.toUtf8();
    ipp_t* create = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.toUtf8().constData());
    ipp_t* created = cupsDoRequest(http, create, "/printers/");
    const int newJob = ippGetInteger(ippFindAttribute(created, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(created);
    ASSERT_GT(newJob, 0) << cupsLastErrorString();

    // Meanwhile the phone queue asks for the key: the job given up is withdrawn, the new one is left alone.
    const KeyAnswer asked = askJobsWithKey(relay.server().toUtf8(), m_queue.queue, key);
    ASSERT_TRUE(asked.answered()) << asked.failure.toStdString();
    ASSERT_EQ(asked.jobs.size(), 2u);
    const KeyedJob& givenUp = asked.jobs.front().id == newJob ? asked.jobs.back() : asked.jobs.front();
    const KeyedJob& again = asked.jobs.front().id == newJob ? asked.jobs.front() : asked.jobs.back();
    ASSERT_EQ(again.id, newJob);
    EXPECT_EQ(int(givenUp.state), int(JobFate::Cancelled));
    EXPECT_FALSE(givenUp.hasDocument);
    ASSERT_EQ(int(again.state), int(JobFate::Waiting)) << "the new job was cancelled for the one given up";

    // Its document arrives, and it prints.
    const QByteArray pdf = PrinterOutput::printerPdf(sheet(title), 203, 1);
    const QByteArray queue = m_queue.queue.toUtf8();
    ASSERT_EQ(cupsStartDocument(http, queue.constData(), newJob, title.toUtf8().constData(), CUPS_FORMAT_PDF, 1),
              HTTP_STATUS_CONTINUE);
    ASSERT_EQ(cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size())), HTTP_STATUS_CONTINUE);
    EXPECT_LE(cupsFinishDocument(http, queue.constData()), IPP_STATUS_OK_EVENTS_COMPLETE) << cupsLastErrorString();
    EXPECT_TRUE(printedAs(m_queue.outputDir, before, title, true));
    const std::vector<KeyedJob> jobs = settledJobs(key);
    ASSERT_EQ(jobs.size(), 2u);
    for (const KeyedJob& job : jobs)
        EXPECT_EQ(int(job.state), int(job.id == newJob ? JobFate::Finished : JobFate::Cancelled)) << job.id;
}

// A server that does not answer the question is said, within the limit, not taken for "no such job".
TEST_F(CupsOutcome, ASilentServerIsNoAnswerToTheQuestion)
{
    CupsRelay relay(m_queue.server);
    relay.freeze();
    qputenv("CUPS_SERVER", relay.server().toUtf8());
    QString failure;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(jobsWithKey(m_queue.queue, newKey(), &failure).has_value());
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(failure, QStringLiteral("o CUPS não respondeu (%1)").arg(relay.server()));
}

// Labels the program refuses as they stand are told apart from failures of now, and nothing is sent.
TEST_F(CupsOutcome, ALabelRefusedAsItStandsIsToldApart)
{
    const ScopedSentJobs sent;
    EXPECT_THROW(PrintRoad::toPrinter(sheet(QStringLiteral("Copias")), m_queue.queue, PrintRoad::kMostCopies + 1),
                 RefusedLabel);
    EXPECT_TRUE(sent.jobs().empty());
}
