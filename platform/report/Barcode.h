// Barcodes through zint: the data is checked against its symbology, encoded once, and drawn from zint's vector
// output with QPainter, so bars stay sharp at any resolution and on PDF.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace report {

enum class Symbology { Ean8, Ean13, UpcA, Code128, Code128B, Code128C, Gs1_128, Code39, Code93, Itf14, QrCode };

// Names used in layout files ("ean13", "code128c", "qr", ...), and back. Unknown names give nullopt.
QString symbologyName(Symbology symbology);
std::optional<Symbology> symbologyFromName(const QString& name);
// Every symbology, in a fixed order (for tools and tests).
const std::vector<Symbology>& allSymbologies();
// Names as people know them ("EAN-13", "Code 128 C").
QString symbologyTitle(Symbology symbology);
// The symbology a product code of this many characters fits: 8 EAN-8, 12 UPC-A, 13 EAN-13, 14 Code 128
// subset C, any other length Code 128 (which takes any text).
Symbology symbologyForLength(int length);

// The drawable result of one encoding, in zint's units (two units per module for linear symbols).
struct BarcodeGeometry {
    QSizeF size;
    std::vector<QRectF> bars;
    struct Text {
        QPointF baseline; // x is the anchor given by halign
        double fontSize = 0;
        int halign = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    std::vector<Text> texts;
    int modulesWide = 0;     // width of the symbol in modules, quiet zones included
    bool fixedRatio = false; // 2D symbols keep their aspect
};

class Barcode {
public:
    // Encodes `data` for a box of the given size (the bars fill the height the box leaves after the digits).
    // On data that does not fit the symbology returns nullptr and puts the reason (Portuguese) in `reason`.
    static std::shared_ptr<const BarcodeGeometry> encode(Symbology symbology, const QString& data, bool showText,
                                                         QSizeF boxMm, QString* reason);

    // Draws the geometry into `target` (device units of the painter), centred, keeping the digits readable.
    // `dotsPerMm` > 0 aligns modules to whole device dots on rasters so narrow bars keep their widths.
    static void paint(QPainter& painter, const QRectF& target, const BarcodeGeometry& geometry, const QColor& colour,
                      double dotsPerMm);
};

} // namespace report
