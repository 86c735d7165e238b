// A sink that keeps what each job would have printed: layout, printer, copies and, per page, every object's
// final text, barcode data, picture file and rectangle.
#pragma once

#include "platform/report/PrintSink.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace report {

struct RecordedObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QString text;         // texts
    QString barcodeData;  // barcodes
    QString symbology;    // barcodes: "ean13", ...
    QString barcodeError; // barcodes refused by their symbology
    QString pictureFile;  // pictures: the file loaded (empty: stored or none)
    bool hasPicture = false;
    QRectF rectMm;
};

struct RecordedPage {
    QSizeF sizeMm;
    std::vector<RecordedObject> objects;
    const RecordedObject* find(const QString& name) const; // case-insensitive; nullptr when not printed
};

struct RecordedJob {
    JobKind kind = JobKind::Print;
    QString layoutName;
    QString printerName;
    int copies = 0;
    bool showDialog = false;
    std::vector<RecordedPage> pages;
    std::shared_ptr<const PreparedReport> report; // for rendering in tests
};

class RecordingSink : public PrintSink {
public:
    void deliver(const PrintJob& job) override;
    const std::vector<RecordedJob>& jobs() const { return m_jobs; }
    void clear() { m_jobs.clear(); }

private:
    std::vector<RecordedJob> m_jobs;
};

} // namespace report
