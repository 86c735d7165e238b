// Draws a prepared page with QPainter on any device: printer, PDF writer or raster image.
#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/QueueCapabilities.h"

#include <QRectF>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

namespace report {

class PageRenderer {
public:
    // `dotsPerMm`: device units per millimetre; the page's top-left corner is the device origin.
    // `raster` aligns barcode modules to whole dots (images and thermal printers). `barInset`: bars a fraction of
    // a dot inside their dots, for a printer whose dots the device units are (see Barcode::paint). `printed`:
    // what the printer prints across the page, where bars stay wherever a readable module fits there.
    static void paint(QPainter& painter, const PreparedPage& page, double dotsPerMm, bool raster,
                      bool barInset = true, const PrintedSpan& printed = {});

    // A page made ready to paint at one scale, for painting it again and again in parts (the print road's ink
    // compare): its barcodes' places and modules are worked out once, and a part is painted with the same dots
    // paint() gives there.
    class Painting {
    public:
        Painting(const PreparedPage& page, double dotsPerMm, const PrintedSpan& printed = {});
        ~Painting();
        Painting(const Painting&) = delete;
        Painting& operator=(const Painting&) = delete;

        // As paint() does, but only the items that may put dots in `onlyMm` (page millimetres; all where it is
        // empty), and without the ink of each item `hidden` says (its text, bars, picture and fill: its frame
        // stays, as every other item does).
        void paint(QPainter& painter, bool raster, bool barInset, const QRectF& onlyMm = {},
                   const std::function<bool(size_t)>& hidden = {}) const;
        // Where item `index` may put dots, in page millimetres: its box turned as it is drawn, its frame, a
        // barcode's digits and quiet zones beside its box.
        QRectF reachMm(size_t index) const;

    private:
        struct Data;
        std::unique_ptr<Data> m_data;
    };

    // The module, in device units, each barcode of the page prints with at `dotsPerMm` (0 for other items and
    // for barcodes drawn nowhere), as paint() draws it.
    static std::vector<int> barcodeModules(const PreparedPage& page, double dotsPerMm, const PrintedSpan& printed = {});

    // The blank a barcode's quiet zones (and EAN and UPC outer digits) take beside its box at 0.25 mm a module
    // is kept from the texts beside it: the texts among the items from `from` on whose boxes must shrink, and
    // their new boxes (page millimetres). Texts count by their boxes there, so what they say never moves the bars.
    static std::vector<std::pair<size_t, QRectF>> clearBesideBarcodes(const PreparedPage& page, size_t from);

    // A page as an image at `dpi` (white background), what a printer of that resolution receives.
    static QImage toImage(const PreparedPage& page, double dpi, const PrintedSpan& printed = {});

    // The fitting used when preparing (see TextFitting), for a box in millimetres turned by `rotation`: the
    // largest size from `font.size` down to `minimum` at which the text fits (`minimum` when none does).
    static double fittingFontSize(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap,
                                  double rotation, double minimum = 3.0);
    // Whether the whole text fits the box at the font's size.
    static bool fits(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap, double rotation);
    // The text itself when it fits, else its longest beginning that fits followed by "…".
    static QString elidedToFit(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap,
                               double rotation);
    // The room a text has in a box: 600 dpi units along its lines and across them.
    static QSizeF layoutBox(const QRectF& rectMm, double rotation);
};

} // namespace report
