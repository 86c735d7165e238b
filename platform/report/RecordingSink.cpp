/*
 * Turns each delivered print job into a RecordedJob that copies the job's name, title, printer,
 * copies and dialog flag, and gives one record per page object of the prepared report. A preview
 * is recorded the same way before the test's callback decides its answer. jobsPerCopy expands the
 * recorded jobs into one entry per printed copy and keeps the result until the number of jobs
 * changes.
 */
#include "platform/report/RecordingSink.h"

namespace report {

const RecordedObject* RecordedPage::find(const QString& name) const
{
    for (const RecordedObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

const std::vector<RecordedJob>& RecordingSink::jobsPerCopy() const
{
    // The cached list is rebuilt only when the job count differs from the count it was built from.
    // Jobs are only appended, and clear() resets both lists, so an equal count means nothing has
    // changed.
    if (m_porCopiaDe == m_jobs.size())
        return m_porCopia;
    std::vector<RecordedJob>& copias = m_porCopia;
    copias.clear();
    m_porCopiaDe = m_jobs.size();
    for (const RecordedJob& j : m_jobs) {
        // Only print jobs repeat, and each copy becomes an entry with copies set to 1. A print job
        // with copies 0 adds nothing. Example: a Print job with copies 3 and then a preview give
        // four entries.
        const int vezes = j.kind == JobKind::Print ? j.copies : 1;
        for (int k = 0; k < vezes; ++k) {
            copias.push_back(j);
            copias.back().copies = 1;
        }
    }
    return copias;
}

int RecordingSink::copiesPrinted() const
{
    int total = 0;
    for (const RecordedJob& j : m_jobs)
        if (j.kind == JobKind::Print)
            total += j.copies;
    return total;
}

void RecordingSink::deliver(const PrintJob& job)
{
    RecordedJob r;
    r.kind = job.kind;
    r.layoutName = job.layoutName;
    r.title = job.title;
    r.printerName = job.options.printerName;
    r.copies = job.options.copies;
    r.showDialog = job.options.showDialog;
    r.report = job.report;
    if (job.report) {
        for (const PreparedPage& page : job.report->pages) {
            RecordedPage rp;
            rp.sizeMm = page.sizeMm;
            for (const PreparedItem& item : page.items) {
                RecordedObject o;
                o.name = item.name;
                o.kind = item.kind;
                o.rectMm = item.rectMm;
                // Only the fields of the item's own kind are copied; the others stay empty, so a
                // test can tell a blank text from a non-text object.
                if (item.kind == ObjectKind::Text)
                    o.text = item.text;
                if (item.kind == ObjectKind::Picture) {
                    o.pictureFile = item.pictureFile;
                    o.hasPicture = !item.picture.isNull();
                }
                if (item.kind == ObjectKind::Barcode) {
                    o.barcodeData = item.barcodeData;
                    o.symbology = symbologyName(item.symbology);
                    o.barcodeError = item.barcodeError;
                }
                rp.objects.push_back(std::move(o));
            }
            r.pages.push_back(std::move(rp));
        }
    }
    m_jobs.push_back(std::move(r));
}

bool RecordingSink::deliverPreview(const PrintJob& job)
{
    deliver(job);
    // deliver() has just appended this job, so back() is its record. With no callback set, the
    // answer is that nothing was printed from the preview.
    return respostaVisualizacao && respostaVisualizacao(m_jobs.back());
}

} // namespace report
