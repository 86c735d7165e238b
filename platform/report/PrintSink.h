// Where a prepared job goes. Normally the printer (or the preview window); a sink installed process-wide takes
// every job instead, so the program's tests can see each label without paper.
#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>
#include <memory>

namespace report {

struct PrintOptions {
    QString printerName; // the CUPS queue; empty = the system's default, only with the print dialog
    int copies = 1;
    bool showDialog = true;
};

enum class JobKind { Print, Preview };

struct PrintJob {
    JobKind kind = JobKind::Print;
    QString layoutName;
    PrintOptions options;
    std::shared_ptr<const PreparedReport> report;
};

class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual void deliver(const PrintJob& job) = 0;
    // A preview job: true when the user printed from it. A sink that shows nothing prints nothing.
    virtual bool deliverPreview(const PrintJob& job)
    {
        deliver(job);
        return false;
    }
};

// The process-wide recorder: while one is installed, every print and preview of every layout goes to it
// instead of CUPS or the screen. Returns the one installed before; nullptr removes it.
PrintSink* installJobRecorder(PrintSink* recorder);
PrintSink* jobRecorder();

// Installs a recorder for the lifetime of the object and puts back the previous one.
class ScopedJobRecorder {
public:
    explicit ScopedJobRecorder(PrintSink* recorder) : m_previous(installJobRecorder(recorder)) {}
    ~ScopedJobRecorder() { installJobRecorder(m_previous); }
    ScopedJobRecorder(const ScopedJobRecorder&) = delete;
    ScopedJobRecorder& operator=(const ScopedJobRecorder&) = delete;

private:
    PrintSink* m_previous;
};

} // namespace report
