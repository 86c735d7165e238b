// Where a prepared job goes. Normally the printer (or the preview window); a sink installed process-wide takes
// every job instead, so the program's tests can see each label without paper.
#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>
#include <memory>
#include <vector>

namespace report {

struct PrintOptions {
    QString printerName; // the CUPS queue; empty = the system's default, only with the print dialog
    int copies = 1;
    bool showDialog = true;
};

enum class JobKind { Print, Preview };

// What a person reads as the job's name (the print server's queue, the preview's caption, the PDF's title):
// the label model and the product of the print under way, set by whoever starts it (every form that prints);
// "Etiqueta" only for a job nobody named.
QString jobTitle();
// The name of a job printing `subject` on the label model `model`: "<model> - <subject>", the subject being the
// product printed (its description) or, for a job of no single product, what the form prints; either alone
// when the other is empty.
QString jobTitle(const QString& model, const QString& subject);

// Names the jobs printed while the object lives; the title before it comes back afterwards.
class ScopedJobTitle {
public:
    explicit ScopedJobTitle(const QString& title);
    ~ScopedJobTitle();
    ScopedJobTitle(const ScopedJobTitle&) = delete;
    ScopedJobTitle& operator=(const ScopedJobTitle&) = delete;

private:
    QString m_previous;
};

struct PrintJob {
    JobKind kind = JobKind::Print;
    QString layoutName;
    PrintOptions options;
    std::shared_ptr<const PreparedReport> report;
    QString title = jobTitle();
};

// A job the print server accepted: its queue, the number the server gave it and its pages (copies included).
struct SentJob {
    QString printer;
    int id = 0;
    int pages = 0;
};

// A job the user printed to a file (the print dialog's "print to file"): the document `printer` would get.
struct WrittenJob {
    QString path;
    QString printer;
    int pages = 0;
};

// Told of every job this thread hands to the print server, or writes to a file, while it lives (nested ones
// each hear every job), so a run of many jobs can follow them at the server and withdraw those not yet printed,
// and count what its prints sent where.
class ScopedSentJobs {
public:
    ScopedSentJobs();
    ~ScopedSentJobs();
    ScopedSentJobs(const ScopedSentJobs&) = delete;
    ScopedSentJobs& operator=(const ScopedSentJobs&) = delete;
    const std::vector<SentJob>& jobs() const { return m_jobs; }
    const std::vector<WrittenJob>& files() const { return m_files; }

private:
    friend void noteSentJob(const SentJob& job);
    friend void noteWrittenJob(const WrittenJob& job);
    std::vector<SentJob> m_jobs;
    std::vector<WrittenJob> m_files;
    ScopedSentJobs* m_outer;
};
// Called by the printer output once the server accepted a job's whole document.
void noteSentJob(const SentJob& job);
// Called by the printer output once a job's document was written whole to its file.
void noteWrittenJob(const WrittenJob& job);
// True while a run on this thread follows its jobs (a ScopedSentJobs lives).
bool followingSentJobs();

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
