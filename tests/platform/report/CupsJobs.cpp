/*
 * Test helpers that talk IPP straight to the test CUPS server behind a queue, each opening its own
 * connection, sending one request and closing it again. Every request starts from jobRequest, so
 * it names the queue's printer URI, the optional job and the current user as requester.
 * OnTestQueue points CUPS_SERVER at that server for each test and puts the saved value back
 * afterwards. askServer returns raw answers; serverJob, jobState, createJob, purgeJob and
 * jobDocument each turn one request into a plain result.
 */
#include "CupsJobs.h"
#include "platform/report/ServerJobs.h"

#include <QFile>

namespace reporttest {

namespace {

http_t* connectTo(const testsupport::CupsQueue& queue)
{
    // The server is "host:port": the part before the first colon is the host and the rest the
    // port, so "localhost:631" connects to localhost on 631; the connection blocks, with a 5000 ms
    // timeout, and is nullptr on failure.
    return httpConnect2(queue.server.section(u':', 0, 0).toUtf8().constData(), queue.server.section(u':', 1).toInt(),
                        nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
}

// A request on one of the queue's jobs (or on the queue), as the jobs' owner: the server shows others no job's
// name.
ipp_t* jobRequest(const testsupport::CupsQueue& queue, ipp_op_t op, int jobId)
{
    ipp_t* request = ippNewRequest(op);
    const QByteArray uri = "ipp://localhost/printers/" + queue.queue.toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    // A jobId of 0 leaves out job-id, making the request one on the whole queue, as Get-Jobs and
    // Create-Job need.
    if (jobId)
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

} // namespace

void OnTestQueue::SetUp()
{
    REQUIRE_CUPS();
    // The queue is read only after REQUIRE_CUPS has had its chance to skip the test.
    m_queue = *testsupport::cupsPdfQueue();
    // The previous value is kept for TearDown; tests may point CUPS_SERVER elsewhere, such as at a
    // relay, in between.
    m_server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", m_queue.server.toUtf8());
}

void OnTestQueue::TearDown()
{
    qputenv("CUPS_SERVER", m_server);
}

ipp_t* askServer(const testsupport::CupsQueue& queue, ipp_op_t op, int jobId)
{
    http_t* http = connectTo(queue);
    if (!http)
        return nullptr;
    ipp_t* request = jobRequest(queue, op, jobId);
    if (op == IPP_OP_GET_JOBS) {
        // Get-Jobs asks only for the seven attributes serverJob reads; the count passed below must
        // match this array.
        static const char* const wanted[] = {"job-id", "job-name",     "job-state", "job-hold-until",
                                             "copies", "job-priority", "media"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 7, nullptr, wanted);
    }
    // cupsDoRequest frees the request, so only the response is left for the caller to free.
    ipp_t* response = cupsDoRequest(http, request, "/");
    httpClose(http);
    return response;
}

bool purgeJob(const testsupport::CupsQueue& queue, int jobId)
{
    http_t* http = connectTo(queue);
    if (!http)
        return false;
    ipp_t* request = jobRequest(queue, IPP_OP_CANCEL_JOB, jobId);
    // purge-job makes the server drop the job's record as well, so even a completed job no longer
    // appears afterwards.
    ippAddBoolean(request, IPP_TAG_OPERATION, "purge-job", 1);
    ipp_t* response = cupsDoRequest(http, request, "/jobs/");
    httpClose(http);
    // Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones; no response counts as
    // failure.
    const bool done = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(response);
    return done;
}

ServerJob serverJob(const testsupport::CupsQueue& queue, const QString& title)
{
    ipp_t* response = askServer(queue, IPP_OP_GET_JOBS);
    ServerJob found, job;
    // Commits the job gathered so far if its name is the title, then starts an empty one; if
    // several jobs match, the last one in the response wins.
    auto next = [&] {
        if (job.name == title)
            found = job;
        job = {};
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const QByteArray name = ippGetName(a);
        if (name.isEmpty())
            next(); // the next job's attributes follow
        else if (name == "job-id")
            job.id = ippGetInteger(a, 0);
        else if (name == "job-name")
            job.name = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (name == "job-hold-until")
            job.holdUntil = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (name == "job-state")
            job.state = ippGetInteger(a, 0);
        else if (name == "copies")
            job.copies = ippGetInteger(a, 0);
        else if (name == "job-priority")
            job.priority = ippGetInteger(a, 0);
        else if (name == "media")
            job.media = QString::fromUtf8(ippGetString(a, 0, nullptr));
    }
    // The last job has no separator after it, so it is committed here; with no response nothing
    // matches and the id stays 0.
    next();
    ippDelete(response);
    return found;
}

int createJob(const testsupport::CupsQueue& queue, const char* name, const QByteArray& mark, const QString& pdf,
              bool held)
{
    http_t* http = connectTo(queue);
    if (!http)
        return 0;
    // Without a document the job is only created and waits; with one, Print-Job sends the PDF in
    // the same request.
    ipp_t* request = jobRequest(queue, pdf.isEmpty() ? IPP_OP_CREATE_JOB : IPP_OP_PRINT_JOB, 0);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name);
    if (!pdf.isEmpty())
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    if (!mark.isEmpty())
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_NAME, report::kJobMarkAttribute, nullptr, mark.constData());
    if (held)
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    ipp_t* answer = nullptr;
    if (pdf.isEmpty()) {
        answer = cupsDoRequest(http, request, "/");
    } else {
        // Print-Job goes to the printer's own resource and streams the file from disk as the
        // request body.
        answer = cupsDoFileRequest(http, request, ("/printers/" + queue.queue.toUtf8()).constData(),
                                   QFile::encodeName(pdf).constData());
    }
    // Any refusal or lost answer leaves no job-id, giving 0.
    ipp_attribute_t* id = answer ? ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int jobId = id ? ippGetInteger(id, 0) : 0;
    ippDelete(answer);
    httpClose(http);
    return jobId;
}

int jobState(const testsupport::CupsQueue& queue, int jobId)
{
    ipp_t* answer = askServer(queue, IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    ipp_attribute_t* state = answer ? ippFindAttribute(answer, "job-state", IPP_TAG_ENUM) : nullptr;
    // A job the server no longer knows gets an error answer without job-state, which yields 0.
    const int s = state ? ippGetInteger(state, 0) : 0;
    ippDelete(answer);
    return s;
}

bool jobDocument(const testsupport::CupsQueue& queue, int jobId, const QString& path)
{
    http_t* http = connectTo(queue);
    QFile file(path);
    // Both the connection and the output file are needed; if only the file fails, the open
    // connection is closed before returning.
    if (!http || !file.open(QIODevice::WriteOnly)) {
        if (http)
            httpClose(http);
        return false;
    }
    ipp_t* request = jobRequest(queue, IPP_OP_CUPS_GET_DOCUMENT, jobId);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
    // No request body (-1); the server's document is written straight into the file's descriptor.
    ipp_t* response = cupsDoIORequest(http, request, "/", -1, file.handle());
    const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(response);
    httpClose(http);
    file.close();
    // The file is closed first so its size is final; an empty document counts as none.
    return ok && file.size() > 0;
}

} // namespace reporttest
