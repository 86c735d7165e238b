// Barcodes through zint: the data is checked against its symbology, encoded once, and drawn from zint's vector
// output with QPainter, so bars stay sharp at any resolution and on PDF.
#pragma once

#include "platform/report/Distance.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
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

// The drawable result of one encoding, in zint's units (two units per module), quiet zones included.
struct BarcodeGeometry {
    QSizeF size;
    std::vector<QRectF> bars;
    double barBottom = 0; // where the ordinary bars end (EAN/UPC guard bars and bearers go below)
    struct Text {
        QPointF baseline; // x is the anchor given by halign
        double fontSize = 0;
        double width = 0; // the room zint gives the text
        int halign = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    std::vector<Text> texts;
    int modulesWide = 0;     // width of the symbol in modules, quiet zones included
    int modulesHigh = 0;     // 2D symbols: height in modules, quiet zones included
    bool fixedRatio = false; // 2D symbols keep their aspect
    double inkLeft = 0, inkRight = 0; // where the outermost bars begin and end
    int quietLeft = 0, quietRight = 0; // modules of blank the symbol needs beyond its ink (quietZoneModules)
    int leastQuietLeft = 0, leastQuietRight = 0; // the least it prints with (leastQuietZoneModules)
    bool digitsBetweenGuards = false;  // EAN/UPC: each digit group sits between two guards
    // Width of the bars alone, in modules.
    int inkModules() const { return int(std::lround((inkRight - inkLeft) / 2.0)); }
};

// The module drawn where the box allows it: 2 dots at 203 dpi, 3 at 300.
constexpr Distance kReadableModule = Distance::mm(0.25);

// The narrowest module sent to a printer, in its dots and in millimetres: a bar of one thermal dot comes out
// thinner or wider than its space by half a module or more, which no symbology's widths tolerate; and the
// scanners of a shop resolve 5 mil (0.127 mm) and no less. 2 dots at 203 and 300 dpi, 3 at 600.
constexpr int kReadableDots = 2;
constexpr Distance kNarrowestModule = Distance::mm(0.127);
// That module in whole device units `unit` long (a printer's dots, or any finer grid).
int readableUnits(Distance unit);

// Modules of blank a symbology needs left and right of its outermost bars (EAN-13 11/7, UPC-A 9/9, Code 128
// 10/10, ...; ITF-14 keeps its quiet zones inside its bearer box).
std::pair<int, int> quietZoneModules(Symbology symbology);
// The least of that blank a symbol is printed with where the label has no room for the whole beside the widest
// bars it holds: what a decoder looks for before it takes the bars for a symbol (zbar: three quarters of a
// character on EAN, UPC and Code 128, half of one on Code 39), read back with a printer's ink a quarter dot wider
// or narrower and ink right beyond it: EAN and UPC 6, Code 39 and Code 93 7, Code 128 9 modules each side. QR
// Code and ITF-14 keep theirs.
std::pair<int, int> leastQuietZoneModules(Symbology symbology);

// What lies beyond a barcode's box along its bars, in device units, before its left end and after its right one.
struct BarcodeRoom {
    double before = 0, after = 0; // blank label, where the quiet zones may lie (never the bars)
    // How far the digits may reach beyond the ends (negative: how far short of them they stop), so they keep
    // clear of other ink and of the label's edge.
    double digitsBefore = 0, digitsAfter = 0;
    // How much of the box, from each end, the printer does not print (a head narrower than the label).
    double lostBefore = 0, lostAfter = 0;
    // The height of the box the layout drew, which sizes the digits, where the bars were shortened to keep
    // clear of what lies above or below them; 0: the box's own.
    double digitsBox = 0;
};

class Barcode {
public:
    // Encodes `data`. On data that does not fit the symbology returns nullptr and puts the reason (Portuguese)
    // in `reason`. Whether the symbol fits its box is the drawing's to say, at the printer's dots. An EAN-13
    // handed 12 digits draws the UPC-A they are (the same symbol, a 0 in front), so a scanner reads back that
    // code, never the 12 digits with a check digit added.
    static std::shared_ptr<const BarcodeGeometry> encode(Symbology symbology, const QString& data, bool showText,
                                                         QString* reason);

    // The module, in whole device units `unit` long, for a box `width` x `height` units with `room` around it:
    // the widest whose bars stay in the part of the box the printer prints, with at least their least quiet
    // zones (leastQuietZoneModules) inside the box or in the blank beside it, and whose digits keep the size the
    // box gives them inside their room; where no module of kReadableModule or wider keeps that size, the one of
    // those whose digits come out largest. A wider module is never given up for more quiet zone. 0 when no
    // readable module (readableUnits) fits.
    static int moduleUnits(const BarcodeGeometry& geometry, double width, double height, const BarcodeRoom& room,
                           Distance unit);
    // The size, in whole device units, of the digits drawn with `module` units (as paint() draws them): 0 for a
    // symbol without digits, -1 when that module's bars do not fit.
    static int digitsUnits(const BarcodeGeometry& geometry, double width, double height, const BarcodeRoom& room,
                           Distance unit, int module);

    // Draws the geometry inside `target` (device units of the painter, each `unit` long), the quiet zones
    // allowed into the blank of `room`: at `module` device units (0: the one of moduleUnits), bar edges on whole
    // device units, the bars inside the box, the whole quiet zones where they fit, else the blank shared out in
    // their proportion, the bars over the height the digits leave, the digits sized from the box (a fifth of its
    // height, at most 3 mm, smaller only where their room is narrower) and, on EAN and UPC, between the guards.
    // Draws nothing and returns false when the module does not fit.
    // `barInset`: each bar drawn a fraction of a unit inside its dots, for a rasteriser that paints every dot an
    // edge touches (only when the device units are the printer's own dots).
    static bool paint(QPainter& painter, const QRectF& target, const BarcodeGeometry& geometry, const QColor& colour,
                      Distance unit, const BarcodeRoom& room = {}, int module = 0, bool barInset = true);
};

} // namespace report
