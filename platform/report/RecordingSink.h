// A sink that keeps what each job would have printed: layout, printer, copies and, per page, every object's
// final text, barcode data, picture file and rectangle. One job of 100 copies is one record with copies 100.
#pragma once

#include "platform/report/PrintSink.h"

#include <QRectF>
#include <QString>
#include <functional>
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
    QString title; // the job's name a person reads
    QString printerName;
    int copies = 0;
    bool showDialog = false;
    std::vector<RecordedPage> pages;
    std::shared_ptr<const PreparedReport> report; // for rendering in tests
};

class RecordingSink : public PrintSink {
public:
    void deliver(const PrintJob& job) override;
    // Records the preview and answers whether the user printed from it (`respostaVisualizacao`, else no).
    bool deliverPreview(const PrintJob& job) override;
    std::function<bool(const RecordedJob&)> respostaVisualizacao;
    const std::vector<RecordedJob>& jobs() const { return m_jobs; }
    // The copies of every print job recorded, added up (previews not counted).
    int copiesPrinted() const;
    // What came out label by label: each print job once per copy it carries, previews once, in order. Stays
    // valid until the next job is recorded.
    const std::vector<RecordedJob>& jobsPerCopy() const;
    void clear()
    {
        m_jobs.clear();
        m_porCopia.clear();
        m_porCopiaDe = 0;
    }

private:
    std::vector<RecordedJob> m_jobs;
    mutable std::vector<RecordedJob> m_porCopia;
    mutable size_t m_porCopiaDe = 0; // jobs the per-copy list was made from
};

} // namespace report
