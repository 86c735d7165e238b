// Whether the barcodes of a prepared job can be read once a printer of a given resolution prints them.
#pragma once

#include "platform/report/PreparedPages.h"
#include "platform/report/QueueCapabilities.h"

#include <QString>
#include <QStringList>

#include <set>
#include <utility>

namespace report {

// What a printer of `dpi` does to a job's barcodes on what the queue prints across each page (`queue`; the whole
// page for none), gathered page by page as the print looks at each page before the first is sent.
class JobBarcodes {
public:
    JobBarcodes(int dpi, const QueueCapabilities* queue);
    void look(const PreparedPage& page);
    // The barcodes left out of the pages looked at, as missingBarcodes says them; empty when every one prints.
    QString missing() const;
    // The barcodes printed narrower than 0.25 mm, as narrowBarcodes says them; empty when none is.
    QString narrow() const;
    // The questions of askAboutMissingBarcodes and askAboutNarrowBarcodes (without the refusal of codes their
    // symbology cannot hold), about the pages looked at.
    void askAboutMissing() const;
    void askAboutNarrow() const;

private:
    int m_dpi;
    const QueueCapabilities* m_queue;
    struct {
        QStringList codes; // each code once, in the order of the pages
        int finerDpi = 0;  // the least finer resolution that prints them all
        bool everyOneFits = true;
    } m_missing;
    struct {
        QStringList codes;
        double narrowestMm = 0;
    } m_narrow;
    std::set<std::pair<QString, int>> m_missingNamed, m_narrowNamed; // (data, symbology) said
};

// The page's first barcode whose data its symbology refuses (that label is never sent); nullptr when none.
const PreparedItem* unencodableBarcode(const PreparedPage& page);

// What a printer of `dpi` would leave out of the job: the barcodes no readable module (Barcode::readableUnits:
// two of its dots and 0.127 mm) fits with its least quiet zones, in its box and the blank label beside it, on
// what the queue prints across the page (`queue`; the whole page for none). Said for a person: each code, the
// model of the print under way (printRunModel), the printer's dots and the finer printer that would print
// them, if any; empty when every barcode prints.
QString missingBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue = nullptr);

// Throws report::BarcodeError for the first barcode whose data its symbology refuses: that label is never sent.
void refuseUnencodableBarcodes(const PreparedPages& pages);

// Asks (report::askToPrintOnce, once per resolution in a print) whether the labels print without the barcodes
// of missingBarcodes, which the drawing leaves out, and without their written line where nothing else on the
// label shows it; an answer of no throws report::DeclinedLabel saying nothing was printed. A barcode whose data
// its symbology refuses throws report::BarcodeError: that label is never sent.
void askAboutMissingBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue = nullptr);

// The barcodes a printer of `dpi` prints with bars narrower than 0.25 mm (kReadableModule), which not every
// shop scanner reads, as missingBarcodes says them (each code, the model, the printer's dots, the narrowest
// bars); empty when every barcode printed is at least that wide.
QString narrowBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue = nullptr);

// Asks (report::askToPrintOnce, once per resolution in a print) whether the labels of narrowBarcodes print so;
// an answer of no throws report::DeclinedLabel saying nothing was printed.
void askAboutNarrowBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue = nullptr);

} // namespace report
