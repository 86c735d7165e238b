// What a print queue can print: its resolution, the widths and lengths of its papers and custom sizes, and the
// border it leaves unprinted, read from what the print server says of the queue (IPP attributes) and from its
// PPD. Decides where a label's drawing goes on the paper, or why it cannot go there.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace report {

// Unprinted border in millimetres.
struct PaperMargins {
    double left = 0, right = 0, top = 0, bottom = 0;
};

// What the print server says of a queue, as it says it (sizes in millimetres).
struct QueueFacts {
    int defaultDpi = 0;            // printer-resolution-default; 0 when not said
    std::vector<int> supportedDpi; // printer-resolution-supported
    std::vector<int> rasterDpi;    // pwg-raster-document-resolution-supported
    struct Paper {
        QSizeF mm;
        PaperMargins margins;
    };
    std::vector<Paper> papers;   // the listed sizes with their margins (media-col-database)
    QSizeF customMaxMm;          // the largest custom size (media-size-supported ranges); empty without one
    PaperMargins customMargins;  // the narrowest margins the queue offers (media-*-margin-supported)
    QByteArray ppd;              // the queue's PPD; empty without one
};

class QueueCapabilities {
public:
    QueueCapabilities() = default;
    explicit QueueCapabilities(const QueueFacts& facts);

    // Dots per inch: printer-resolution-default, else the PPD's DefaultResolution, else the one resolution the
    // queue supports (for documents or rasters); 0 when none of them says.
    int resolution() const { return m_dpi; }
    // The widest and longest it prints (papers and custom sizes), in millimetres; 0 when it lists no size.
    double widestMm() const { return m_widest; }
    double longestMm() const { return m_longest; }
    // The unprinted border on a paper of this size: the listed paper it is (or the smallest that holds it), else
    // the custom sizes' border; the larger of the server's and the PPD's.
    PaperMargins marginsFor(const QSizeF& paperMm) const;

    // Where a page of `pageMm` whose ink lies in `drawnMm()` (page millimetres, asked only when the page does
    // not fit as it is) goes: the paper size sent (the page, less the blank beyond what the queue prints, as a
    // label driver clips it) and how far the drawing moves to keep clear of the border; or, when some of the
    // drawing would be cut, the message saying so ("refusal" not empty). `dpi`: shifts are whole dots of it.
    struct Placement {
        QSizeF paperMm;
        QPointF shiftMm;
        QString refusal;
    };
    Placement place(const QSizeF& pageMm, const std::function<QRectF()>& drawnMm, const QString& printerName,
                    int dpi) const;

    // A length as the shop reads it: "101,6 mm", "0,4 mm", "91,44 m".
    static QString length(double mm);

private:
    struct PpdSize {
        QSizeF mm;
        PaperMargins margins;
    };
    int m_dpi = 0;
    double m_widest = 0, m_longest = 0;
    std::vector<QueueFacts::Paper> m_papers;
    bool m_custom = false;
    PaperMargins m_customMargins;
    std::vector<PpdSize> m_ppdSizes;
    PaperMargins m_ppdHwMargins;
};

} // namespace report
