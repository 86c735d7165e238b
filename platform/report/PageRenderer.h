// Draws a prepared page with QPainter on any device: printer, PDF writer or raster image.
#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/QueueCapabilities.h"

#include <QRectF>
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
    static double fittingFontSize(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap,
                                  double rotation, double minimum = 3.0);
    // Whether the whole text fits the box at the font's size.
    static bool fits(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap, double rotation);
    // The text itself when it fits, else its longest beginning that fits followed by "…".
    static QString elidedToFit(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap,
                               double rotation);
    // The room a text has in a box: 600 dpi units along its lines and across them.
    static QSizeF layoutBox(const QRectF& rectMm, double rotation);
};

} // namespace report
