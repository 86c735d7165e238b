// The print tests' questions to the test CUPS server about the jobs of a queue: what a job is, its document;
// and a test on that server's PDF queue.
#pragma once

#include "tests/support/Servers.h"

#include <QByteArray>
#include <QString>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace reporttest {

// A test on the test server's PDF queue (skipped without one): CUPS_SERVER names that server while it runs.
class OnTestQueue : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::CupsQueue m_queue;
    QByteArray m_server;
};

// Asks the test server about one of the queue's jobs (`op` on job `jobId`), or about all of them (Get-Jobs).
// The caller frees the answer (ippDelete); nullptr when the server does not answer.
ipp_t* askServer(const testsupport::CupsQueue& queue, ipp_op_t op, int jobId = 0);

// An administrator's cancel -x of one of the queue's jobs (Cancel-Job with purge-job), a finished one too: the
// server forgets it at once. False when it did not.
bool purgeJob(const testsupport::CupsQueue& queue, int jobId);

// A job waiting on the test server (a job done is not kept there); id 0 when there is none by that name.
struct ServerJob {
    int id = 0;
    QString name, holdUntil, media;
    int state = 0, copies = 0, priority = 0;
};
ServerJob serverJob(const testsupport::CupsQueue& queue, const QString& title);

// A job this program's way (with its kJobMarkAttribute `mark`; none, as another program's job, when empty) on the
// queue: without a document when `pdf` is empty (it waits for one), else printing `pdf` (held at the server until
// released, with `held`). Its number, 0 when the server refused it.
int createJob(const testsupport::CupsQueue& queue, const char* name, const QByteArray& mark = {},
              const QString& pdf = {}, bool held = false);
// The server's job-state of job `jobId`, 0 once it no longer knows it.
int jobState(const testsupport::CupsQueue& queue, int jobId);

// The document of a job still on the server, written to `path`; false when the server gives none.
bool jobDocument(const testsupport::CupsQueue& queue, int jobId, const QString& path);

} // namespace reporttest
