#include "platform/report/RecordingSink.h"

namespace report {

const RecordedObject* RecordedPage::find(const QString& name) const
{
    for (const RecordedObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

void RecordingSink::deliver(const PrintJob& job)
{
    RecordedJob r;
    r.kind = job.kind;
    r.layoutName = job.layoutName;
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

} // namespace report
