#include "platform/report/PageRenderer.h"

#include "platform/report/LargeTextPainter.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/TextFitting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace report {

namespace {

Qt::Alignment alignment(HAlign h, VAlign v)
{
    Qt::Alignment a;
    switch (h) {
    case HAlign::Left:
        a = Qt::AlignLeft;
        break;
    case HAlign::Center:
        a = Qt::AlignHCenter;
        break;
    case HAlign::Right:
        a = Qt::AlignRight;
        break;
    case HAlign::Justify:
        a = Qt::AlignJustify;
        break;
    }
    switch (v) {
    case VAlign::Top:
        a |= Qt::AlignTop;
        break;
    case VAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

bool quarterTurned(double degrees)
{
    const double r = degrees * M_PI / 180.0;
    return std::abs(std::sin(r)) > std::abs(std::cos(r));
}

QRectF scaled(const QRectF& mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void drawFrame(QPainter& p, const QRectF& r, const FrameSpec& f, double k)
{
    if (!f.any())
        return;
    QPen pen(f.color, std::max(0.5, f.width.toMm() * k));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.left && f.top && f.right && f.bottom) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The code of a barcode left out, printed as its line of text alone: on some tags (a clothes reference) that
// line is the only place the code prints. At most 3.5 mm high, shrunk to the box's width.
void drawCodeAlone(QPainter& p, const QRectF& box, const QString& code, const QColor& colour, double k)
{
    if (code.isEmpty() || box.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setHintingPreference(QFont::PreferNoHinting);
    double px = std::min(box.height() * 0.6, 3.5 * k);
    for (int attempt = 0; attempt < 40 && px > 1; ++attempt) {
        font.setPixelSize(std::max(1, int(std::floor(px))));
        if (QFontMetricsF(font, p.device()).horizontalAdvance(code) <= box.width())
            break;
        px *= 0.92;
    }
    font.setPixelSize(std::max(1, int(std::floor(px))));
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawText(box, Qt::AlignCenter, code);
    p.restore();
}

// The font a text is drawn with, at `points`: one object a font, kept (per thread, a few dozen at most), so that
// each text of a batch finds its font's engine where the last one left it rather than looking it up again.
QFont drawingFont(const FontStyle& style, double points)
{
    struct Kept {
        FontStyle style;
        double points;
        QFont font;
    };
    thread_local std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.points == points && k.style.size == style.size && k.style.bold == style.bold &&
            k.style.italic == style.italic && k.style.underline == style.underline && k.style.family == style.family)
            return k.font;
    if (kept.size() >= 64)
        kept.clear();
    QFont font = TextFitting::font(style);
    font.setPointSizeF(points);
    kept.push_back({style, points, font});
    return kept.back().font;
}

// At most five rectangles, held in place: asked of every item beside every barcode, on every label of a batch.
class InkRects {
public:
    void push_back(const QRectF& r) { m_rects[m_count++] = r; }
    template <typename... Args> void emplace_back(Args... args) { push_back(QRectF(args...)); }
    const QRectF* begin() const { return m_rects.data(); }
    const QRectF* end() const { return m_rects.data() + m_count; }

private:
    std::array<QRectF, 5> m_rects;
    size_t m_count = 0;
};

// The rectangles of a page item that may hold ink, in page millimetres.
InkRects inkRects(const PreparedItem& item)
{
    InkRects rects;
    const QRectF& r = item.rectMm;
    if (item.kind == ObjectKind::Line) {
        const double half = item.lineWidthMm / 2;
        rects.push_back(QRectF(item.lineMm.p1(), item.lineMm.p2()).normalized().adjusted(-half, -half, half, half));
        return rects;
    }
    if (item.fill.isValid() && item.fill.alpha() > 0) {
        rects.push_back(r);
        return rects;
    }
    // A text by its whole box, whatever it holds this time: the blank a barcode gets beside it, and so the
    // barcode's module, must not change with a longer price or description.
    if (item.kind == ObjectKind::Text)
        rects.push_back(r);
    else if ((item.kind == ObjectKind::Picture && !item.picture.isNull()) ||
             (item.kind == ObjectKind::Barcode && item.barcode) || item.kind == ObjectKind::Ellipse)
        rects.push_back(r);
    if (item.frame.any()) {
        const double w = std::max(0.1, item.frame.width.toMm());
        if (item.frame.left)
            rects.emplace_back(r.left() - w / 2, r.top() - w / 2, w, r.height() + w);
        if (item.frame.right)
            rects.emplace_back(r.right() - w / 2, r.top() - w / 2, w, r.height() + w);
        if (item.frame.top)
            rects.emplace_back(r.left() - w / 2, r.top() - w / 2, r.width() + w, w);
        if (item.frame.bottom)
            rects.emplace_back(r.left() - w / 2, r.bottom() - w / 2, r.width() + w, w);
    }
    return rects;
}

} // namespace
// What a painting keeps of its barcodes (PageRenderer::Painting), named outside this file's own namespace.
namespace pagepaint {
// What lies beyond a barcode's box before and after it along its bars' direction, in millimetres: the nearest
// object that may put ink level with the box, the page's edge, and the end of what the printer prints across
// the page (negative where the box reaches beyond it). Each pair is {before, after}; far away where there is
// none.
struct Beside {
    std::pair<double, double> ink, edge, head;
    std::pair<const PreparedItem*, const PreparedItem*> limits{nullptr, nullptr}; // barcodes nearest, if any
    // The blank label the quiet zones may take: up to the nearest ink or the page's edge.
    std::pair<double, double> blank() const
    {
        return {std::max(0.0, std::min(ink.first, edge.first)), std::max(0.0, std::min(ink.second, edge.second))};
    }
};
} // namespace pagepaint
namespace {
using pagepaint::Beside;

constexpr double kFar = 1e9;

Beside besideBarcode(const PreparedPage& page, const PreparedItem& barcode, const PrintedSpan& printed)
{
    const QRectF b = barcode.rectMm;
    double left = kFar, right = kFar, up = kFar, down = kFar;
    const PreparedItem *byLeft = nullptr, *byRight = nullptr, *byUp = nullptr, *byDown = nullptr;
    // Narrows the blank before and after the box's span [lo, hi] on one axis by a rectangle's span [from, to]
    // on it, when the rectangle is level with the box on the other axis; notes what narrowed it.
    constexpr double eps = 1e-6;
    auto narrow = [](double from, double to, double lo, double hi, double& before, double& after,
                     const PreparedItem* other, const PreparedItem*& byBefore, const PreparedItem*& byAfter) {
        auto set = [other](double& blank, double value, const PreparedItem*& by) {
            if (value < blank) {
                blank = value;
                by = other->kind == ObjectKind::Barcode ? other : nullptr;
            }
        };
        if (to <= lo + eps) {
            set(before, lo - to, byBefore);
        } else if (from >= hi - eps) {
            set(after, from - hi, byAfter);
        } else {
            if (from < lo)
                set(before, 0, byBefore);
            if (to > hi)
                set(after, 0, byAfter);
        }
    };
    for (const PreparedItem& other : page.items) {
        if (&other == &barcode)
            continue;
        for (const QRectF& r : inkRects(other)) {
            if (r.top() < b.bottom() - eps && r.bottom() > b.top() + eps)
                narrow(r.left(), r.right(), b.left(), b.right(), left, right, &other, byLeft, byRight);
            if (r.left() < b.right() - eps && r.right() > b.left() + eps)
                narrow(r.top(), r.bottom(), b.top(), b.bottom(), up, down, &other, byUp, byDown);
        }
    }
    const double edgeLeft = b.left(), edgeRight = page.sizeMm.width() - b.right();
    const double edgeUp = b.top(), edgeDown = page.sizeMm.height() - b.bottom();
    // Nearer the page's edge than any ink: no barcode ends the blank there.
    if (edgeLeft < left)
        byLeft = nullptr;
    if (edgeRight < right)
        byRight = nullptr;
    if (edgeUp < up)
        byUp = nullptr;
    if (edgeDown < down)
        byDown = nullptr;
    const double headLeft = printed.from > 0 ? b.left() - printed.from : kFar;
    const double headRight = printed.to < kFar ? printed.to - b.right() : kFar;
    // The painter turns the box counter-clockwise by `rotation`: a quarter turn puts the symbol's left end
    // at the bottom of the page. A head cuts a turned symbol across its bars, not along them.
    const int turn = int(std::lround(barcode.rotation)) % 360;
    Beside beside{{0, 0}, {0, 0}, {kFar, kFar}};
    switch (turn < 0 ? turn + 360 : turn) {
    case 0:
        beside = {{left, right}, {edgeLeft, edgeRight}, {headLeft, headRight}, {byLeft, byRight}};
        break;
    case 90:
        beside = {{down, up}, {edgeDown, edgeUp}, {kFar, kFar}, {byDown, byUp}};
        break;
    case 180:
        beside = {{right, left}, {edgeRight, edgeLeft}, {headRight, headLeft}, {byRight, byLeft}};
        break;
    case 270:
        beside = {{up, down}, {edgeUp, edgeDown}, {kFar, kFar}, {byUp, byDown}};
        break;
    default:
        break;
    }
    return beside;
}

} // namespace
// What a painting keeps of its barcodes (PageRenderer::Painting), named outside this file's own namespace.
namespace pagepaint {
// How each barcode of the page is drawn, index by index of the page's items: what lies beside its box (device
// units) and its module, the widest its own box holds in its own share of the blank, whatever the other boxes
// print. A gap two barcodes' boxes share is split between them at its middle (where tags of a strip meet): a
// symbol's quiet zone never counts the neighbour's, and its digits keep a quarter of a millimetre short of the
// middle. Its digits keep half a millimetre clear of other ink and, where the box leaves room for it, a
// millimetre from the label's edge (a roll drifting by half a millimetre loses no digit), and stay on what the
// printer prints across the page. A barcode no readable module fits (Barcode::readableUnits) gets a module of 0 and draws nothing,
// alone: the print checks ask before a label goes without it.
struct BarcodeDrawing {
    BarcodeRoom room;
    int module = 0;
    QSizeF size; // the box, device units, along the bars and across them
    const PreparedItem *limitBefore = nullptr, *limitAfter = nullptr; // barcodes ending the blank
    double gapBefore = 0, gapAfter = 0; // the blank as found, before any sharing (device units)
    Beside beside; // millimetres
    // How far the symbol is drawn beyond the box before and after it (device units): a finer printer's module
    // as wide as a coarser one's, a few hundredths longer, may need that much of the blank beside the box.
    double reachBefore = 0, reachAfter = 0;
};
} // namespace pagepaint
namespace {
using pagepaint::BarcodeDrawing;

// A barcode's bars end half a millimetre short of what lies above and below them (across the bars): a text's
// box, a line, a picture, another barcode's box; and a dot and a half more at `k` dots a millimetre, for the
// bars' edge rounded onto whole dots. The bars give up that much of their height, a quarter of the box at most
// on each side; what lies further into the box is the layout's to move, and what lies beside the bars is their
// quiet zones' and digits' business. The page with its barcodes' boxes so narrowed, in `storage` when any is.
const PreparedPage& withBarcodesClear(const PreparedPage& page, PreparedPage& storage, double k)
{
    constexpr double eps = 1e-6;
    const double kClearMm = 0.5 + 1.5 / k;
    std::vector<std::pair<size_t, QRectF>> narrowed;
    for (size_t b = 0; b < page.items.size(); ++b) {
        const PreparedItem& bar = page.items[b];
        const long turn = ((std::lround(bar.rotation) % 360) + 360) % 360;
        if (bar.kind != ObjectKind::Barcode || !bar.barcode || turn % 90 != 0)
            continue;
        const bool upright = turn == 90 || turn == 270; // the bars run across the page
        const QRectF& box = bar.rectMm;
        auto along = [upright](const QRectF& r) {
            return upright ? std::pair{r.top(), r.bottom()} : std::pair{r.left(), r.right()};
        };
        auto across = [upright](const QRectF& r) {
            return upright ? std::pair{r.left(), r.right()} : std::pair{r.top(), r.bottom()};
        };
        const auto [lo, hi] = along(box);
        const auto [top, bottom] = across(box);
        const double most = (bottom - top) / 4;
        double trimTop = 0, trimBottom = 0;
        for (size_t i = 0; i < page.items.size(); ++i) {
            if (i == b)
                continue;
            for (const QRectF& r : inkRects(page.items[i])) {
                const auto [a0, a1] = along(r);
                const auto [s0, s1] = across(r);
                if (a1 <= lo + eps || a0 >= hi - eps || (s0 <= top + eps && s1 >= bottom - eps))
                    continue;
                if (s0 < top && s1 <= top + most)
                    trimTop = std::max(trimTop, std::min(most, s1 + kClearMm - top));
                else if (s1 > bottom && s0 >= bottom - most)
                    trimBottom = std::max(trimBottom, std::min(most, bottom + kClearMm - s0));
            }
        }
        if (trimTop <= eps && trimBottom <= eps)
            continue;
        narrowed.emplace_back(b, upright ? QRectF(QPointF(top + trimTop, lo), QPointF(bottom - trimBottom, hi))
                                         : QRectF(QPointF(lo, top + trimTop), QPointF(hi, bottom - trimBottom)));
    }
    if (narrowed.empty())
        return page;
    storage = page;
    for (const auto& [index, box] : narrowed)
        storage.items[index].rectMm = box;
    return storage;
}

// The resolution of the coarsest label printers: a finer printer prints no barcode narrower than they do.
constexpr double kCoarsestDotsPerMm = 203 / 25.4;
// How much wider than the coarsest printer's a finer printer's module may come out, rounded up to its whole
// dots, and still count as the same width: 2 dots at 203 dpi are 0.250 mm, 3 at 300 and 6 at 600 0.254 mm. A
// symbol grows by hundredths of a millimetre at that, which the blank beside it gives (below).
constexpr double kRoundedUp = 0.02;

// `page` with its barcodes' boxes clear of what lies above and below them (withBarcodesClear), `layout` as the
// layout drew it, whose boxes size the digits.
std::vector<BarcodeDrawing> barcodeDrawings(const PreparedPage& page, const PreparedPage& layout, double k,
                                            const PrintedSpan& printed)
{
    // Digits keep this far from other ink, and from the label's edge where the box leaves room for it.
    constexpr double kClearOfInkMm = 0.5;
    constexpr double kClearOfEdgeMm = 1.0;
    std::vector<BarcodeDrawing> drawings(page.items.size());
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        if (item.kind != ObjectKind::Barcode || !item.barcode)
            continue;
        BarcodeDrawing& d = drawings[i];
        d.size = item.rectMm.size() * k;
        if (quarterTurned(item.rotation))
            d.size.transpose();
        d.beside = besideBarcode(page, item, printed);
        const auto [before, after] = d.beside.blank();
        d.gapBefore = before * k;
        d.gapAfter = after * k;
        std::tie(d.limitBefore, d.limitAfter) = d.beside.limits;
    }
    auto indexOf = [&page](const PreparedItem* item) { return size_t(item - page.items.data()); };
    // A gap box `i` shares with another barcode's box is cut at its middle, so neither symbol's quiet zone lies
    // in the other's tag, and a box's module never depends on what its neighbour prints.
    for (size_t i = 0; i < drawings.size(); ++i) {
        BarcodeDrawing& d = drawings[i];
        if (!d.size.isValid())
            continue;
        QSizeF drawn = layout.items[i].rectMm.size() * k;
        if (quarterTurned(layout.items[i].rotation))
            drawn.transpose();
        auto roomFor = [&](bool onHead) {
            BarcodeRoom room;
            room.digitsBox = drawn.height();
            room.before = d.gapBefore;
            room.after = d.gapAfter;
            auto digitsRoom = [k, onHead](double ink, double edge, double head) {
                return std::min({ink - kClearOfInkMm, std::max(0.0, edge - kClearOfEdgeMm), onHead ? head : kFar}) *
                       k;
            };
            room.digitsBefore = digitsRoom(d.beside.ink.first, d.beside.edge.first, d.beside.head.first);
            room.digitsAfter = digitsRoom(d.beside.ink.second, d.beside.edge.second, d.beside.head.second);
            for (const bool before : {true, false}) {
                const PreparedItem* other = before ? d.limitBefore : d.limitAfter;
                if (!other)
                    continue;
                const BarcodeDrawing& o = drawings[indexOf(other)];
                if (!o.size.isValid() || (o.limitBefore != &page.items[i] && o.limitAfter != &page.items[i]))
                    continue;
                const double theirs = o.limitBefore == &page.items[i] ? o.gapBefore : o.gapAfter;
                double& mine = before ? room.before : room.after;
                mine = std::min(mine, theirs) / 2;
                double& digits = before ? room.digitsBefore : room.digitsAfter;
                digits = std::min(digits, mine - kClearOfInkMm / 2 * k);
            }
            if (onHead) {
                room.lostBefore = std::max(0.0, -d.beside.head.first * k);
                room.lostAfter = std::max(0.0, -d.beside.head.second * k);
            }
            return room;
        };
        // On what the printer prints where a readable module fits there, else as on a printer that prints the
        // whole box (the head or border then cuts it, and the print asks).
        for (const bool onHead : {true, false}) {
            if (!onHead && (d.module > 0 || (d.beside.head.first >= 0 && d.beside.head.second >= 0)))
                break;
            d.room = roomFor(onHead);
            d.module = Barcode::moduleUnits(*page.items[i].barcode, d.size.width(), d.size.height(), d.room,
                                            Distance::mm(1 / k));
        }
    }
    // A finer printer never prints a code narrower than the coarsest one does where that one fits: the module
    // chosen on a finer grid (the digits' sizes and the symbol's length round otherwise) gives way to the least
    // whole-dot module as wide as the 203-dpi one, when its bars fit and its digits come out no smaller than they
    // do at 203 dpi or with the narrower module. Rounded up to whole dots, that module comes out a few hundredths
    // wider (0.254 mm for 0.250, kRoundedUp) and the symbol as much longer: where a symbol that fitted at 203 dpi
    // no longer does by those hundredths, its bars may reach as far beyond the box into the blank beside it, on
    // what the printer prints, and its quiet zones give up as much, each down to half a module short of its least.
    if (k > kCoarsestDotsPerMm * 1.01) {
        const std::vector<BarcodeDrawing> coarse = barcodeDrawings(page, layout, kCoarsestDotsPerMm, printed);
        const Distance unit = Distance::mm(1 / k), coarseUnit = Distance::mm(1 / kCoarsestDotsPerMm);
        for (size_t i = 0; i < drawings.size(); ++i) {
            BarcodeDrawing& d = drawings[i];
            const BarcodeDrawing& c = coarse[i];
            if (d.module <= 0 || c.module <= 0)
                continue;
            const int wide = int(std::ceil(c.module * k / kCoarsestDotsPerMm - 1e-6));
            if (d.module >= wide)
                continue;
            const BarcodeGeometry& g = *page.items[i].barcode;
            BarcodeRoom room = d.room;
            QSizeF size = d.size;
            double reachBefore = 0, reachAfter = 0;
            int digits = Barcode::digitsUnits(g, size.width(), size.height(), room, unit, wide);
            const double growth = wide - c.module * k / kCoarsestDotsPerMm; // device units a module
            if (digits < 0 && growth <= kRoundedUp * wide) {
                const double most = g.inkModules() * growth;
                // Into the blank beside the box (the quiet zone then lies further out) and never off the head.
                auto allowed = [&](double blank, double head) {
                    return std::clamp(std::min(blank, head >= kFar ? kFar : head * k), 0.0, most);
                };
                // What the symbol grows by may come out of its quiet zones, each keeping all but half a module
                // of its least (a decoder looks for three quarters of a character, which that least exceeds by
                // more, at these resolutions).
                const double shortOfQuiet =
                    std::min(wide / 2.0, (g.inkModules() + std::max(g.leastQuietLeft, g.leastQuietRight)) * growth);
                const double mostBefore = allowed(d.room.before, d.beside.head.first);
                const double mostAfter = allowed(d.room.after, d.beside.head.second);
                // As little beyond the box as fits, a device unit at a time.
                for (int step = 0; step <= int(std::ceil(most)) && digits < 0; ++step) {
                    reachBefore = std::min(double(step), mostBefore);
                    reachAfter = std::min(double(step), mostAfter);
                    room = d.room;
                    room.before += shortOfQuiet - reachBefore;
                    room.after += shortOfQuiet - reachAfter;
                    room.digitsBefore -= reachBefore;
                    room.digitsAfter -= reachAfter;
                    size.setWidth(d.size.width() + reachBefore + reachAfter);
                    digits = Barcode::digitsUnits(g, size.width(), size.height(), room, unit, wide);
                }
            }
            if (digits < 0)
                continue;
            const int chosen = Barcode::digitsUnits(g, d.size.width(), d.size.height(), d.room, unit, d.module);
            const int coarseDigits = Barcode::digitsUnits(g, c.size.width(), c.size.height(), c.room, coarseUnit,
                                                          c.module);
            if (digits >= chosen || digits * unit.toMm() >= coarseDigits * coarseUnit.toMm() - 1e-6) {
                d.module = wide;
                d.room = room;
                d.size = size;
                d.reachBefore = reachBefore;
                d.reachAfter = reachAfter;
            }
        }
    }
    return drawings;
}

// The least height of a symbol's bars, in millimetres, for a symbol `lengthMm` long (its bars, without quiet
// zones): 15 % of its length, as scanners need to sweep it at a slant; Code 39's own least is a quarter inch.
double leastBarsMm(Symbology symbology, double lengthMm)
{
    constexpr double kLeastOfLength = 0.15;
    const double own = symbology == Symbology::Code39 ? 6.35 : 0.0;
    return std::max(kLeastOfLength * lengthMm, own);
}

// `given`'s barcodes drawn at `k` dots a millimetre, their bars clear of what lies above and below them
// (withBarcodesClear) as far as they keep their least height (leastBarsMm): where the clearance would leave them
// lower, it gives way, back to the layout's own box where need be. The page drawn, in `storage` when any box
// changed.
std::pair<const PreparedPage*, std::vector<BarcodeDrawing>> clearBarcodes(const PreparedPage& given,
                                                                         PreparedPage& storage, double k,
                                                                         const PrintedSpan& printed)
{
    const PreparedPage* page = &withBarcodesClear(given, storage, k);
    std::vector<BarcodeDrawing> drawings = barcodeDrawings(*page, given, k, printed);
    if (page == &given)
        return {page, std::move(drawings)};
    // The digits' rows below the bars: their cap height with the gaps around it stays within 1.15 of the size
    // the box gives them (a fifth of the layout's box, at most 3 mm).
    constexpr double kDigitsRows = 1.15;
    bool restored = false;
    for (size_t i = 0; i < given.items.size(); ++i) {
        const PreparedItem& layout = given.items[i];
        const PreparedItem& drawn = page->items[i];
        if (layout.kind != ObjectKind::Barcode || !layout.barcode || layout.barcode->fixedRatio ||
            drawings[i].module < 1)
            continue;
        const bool upright = quarterTurned(layout.rotation);
        const double layoutHeight = upright ? layout.rectMm.width() : layout.rectMm.height();
        const double drawnHeight = upright ? drawn.rectMm.width() : drawn.rectMm.height();
        const double trimmed = layoutHeight - drawnHeight;
        if (trimmed <= 1e-9)
            continue;
        const double digits = layout.barcode->texts.empty() ? 0.0 : std::min(layoutHeight * 0.22, 3.0) * kDigitsRows;
        const double length = layout.barcode->inkModules() * drawings[i].module / k;
        const double lacking = leastBarsMm(layout.symbology, length) - (drawnHeight - digits);
        if (lacking <= 1e-9)
            continue;
        // Each side's trim gives way in its share.
        const double keep = std::max(0.0, 1 - lacking / trimmed);
        const QRectF& box = layout.rectMm;
        const QRectF& cut = drawn.rectMm;
        QRectF back = upright ? QRectF(QPointF(box.left() + (cut.left() - box.left()) * keep, box.top()),
                                       QPointF(box.right() - (box.right() - cut.right()) * keep, box.bottom()))
                              : QRectF(QPointF(box.left(), box.top() + (cut.top() - box.top()) * keep),
                                       QPointF(box.right(), box.bottom() - (box.bottom() - cut.bottom()) * keep));
        storage.items[i].rectMm = back;
        restored = true;
    }
    if (restored)
        drawings = barcodeDrawings(*page, given, k, printed);
    return {page, std::move(drawings)};
}

} // namespace

std::vector<int> PageRenderer::barcodeModules(const PreparedPage& page, double dotsPerMm, const PrintedSpan& printed)
{
    PreparedPage storage;
    const std::vector<BarcodeDrawing> drawings = clearBarcodes(page, storage, dotsPerMm, printed).second;
    std::vector<int> modules(drawings.size(), 0);
    for (size_t i = 0; i < drawings.size(); ++i)
        modules[i] = drawings[i].module;
    return modules;
}

std::vector<std::pair<size_t, QRectF>> PageRenderer::clearBesideBarcodes(const PreparedPage& page, size_t from)
{
    // 0.01 inch: 3 dots at 300 dpi, 6 at 600 and 2 at 203; and a dot at 203 dpi for placing bars on whole dots.
    constexpr double moduleMm = 0.254;
    constexpr double slackMm = 25.4 / 203;
    constexpr double eps = 1e-6;
    // A text reaching this little into a barcode's rows, across the whole bars, is cut at the bars' edge.
    constexpr double trimMm = 1.0;
    std::map<size_t, QRectF> narrowed;
    const QSizeF pageSize = page.sizeMm.isEmpty() ? QSizeF(1e6, 1e6) : page.sizeMm;
    for (size_t b = from; b < page.items.size(); ++b) {
        const PreparedItem& bar = page.items[b];
        const long turn = ((std::lround(bar.rotation) % 360) + 360) % 360;
        if (bar.kind != ObjectKind::Barcode || !bar.barcode || turn % 90 != 0 ||
            std::abs(bar.rotation - std::round(bar.rotation)) > eps)
            continue;
        const bool upright = turn == 90 || turn == 270; // the bars run up the page
        auto along = [upright](const QRectF& r) {
            return upright ? std::pair{r.top(), r.bottom()} : std::pair{r.left(), r.right()};
        };
        auto level = [upright](const QRectF& r) {
            return upright ? std::pair{r.left(), r.right()} : std::pair{r.top(), r.bottom()};
        };
        auto withSpans = [upright](double a0, double a1, double s0, double s1) {
            return upright ? QRectF(QPointF(s0, a0), QPointF(s1, a1)) : QRectF(QPointF(a0, s0), QPointF(a1, s1));
        };
        const auto [lo, hi] = along(bar.rectMm);
        const auto [top, bottom] = level(bar.rectMm);
        const double need = bar.barcode->modulesWide * moduleMm + slackMm - (hi - lo);
        if (need <= 0)
            continue;
        // The blank up to the page's edge and to what cannot move (half the gap to another barcode, which may
        // want it too), and up to the texts that may.
        double roomLo = lo, roomHi = (upright ? pageSize.height() : pageSize.width()) - hi;
        double textLo = roomLo, textHi = roomHi;
        double halfLo = roomLo, halfHi = roomHi; // up to the middle of the nearest text
        struct Beside {
            size_t index;
            bool before;
        };
        std::vector<Beside> besides;
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PreparedItem& o = page.items[i];
            if (i == b)
                continue;
            if (o.kind == ObjectKind::Text && i >= from) {
                const auto it = narrowed.find(i);
                const QRectF r = it != narrowed.end() ? it->second : o.rectMm;
                const auto [a0, a1] = along(r);
                const auto [s0, s1] = level(r);
                if (s0 >= bottom - eps || s1 <= top + eps)
                    continue;
                // A text keeps at least half its length: it is the layout's, the quiet zone a wish.
                if (a0 > lo + eps && a1 > hi - eps) {
                    textHi = std::min(textHi, std::max(0.0, a0 - hi));
                    halfHi = std::min(halfHi, std::max(0.0, std::max(a0, (a0 + a1) / 2) - hi));
                    besides.push_back({i, false});
                } else if (a1 < hi - eps && a0 < lo + eps) {
                    textLo = std::min(textLo, std::max(0.0, lo - a1));
                    halfLo = std::min(halfLo, std::max(0.0, lo - std::min(a1, (a0 + a1) / 2)));
                    besides.push_back({i, true});
                } else if (a0 <= lo + eps && a1 >= hi - eps) {
                    const double overlap = std::min(s1, bottom) - std::max(s0, top);
                    if (overlap <= trimMm && overlap < (s1 - s0) / 2) {
                        narrowed[i] = s0 < top ? withSpans(a0, a1, s0, top) : withSpans(a0, a1, bottom, s1);
                    } else {
                        roomLo = roomHi = 0;
                    }
                }
                continue;
            }
            for (const QRectF& r : inkRects(o)) {
                const auto [a0, a1] = along(r);
                const auto [s0, s1] = level(r);
                if (s0 >= bottom - eps || s1 <= top + eps)
                    continue;
                const double share = o.kind == ObjectKind::Barcode ? 0.5 : 1.0;
                if (a1 <= lo + eps)
                    roomLo = std::min(roomLo, (lo - a1) * share);
                else if (a0 >= hi - eps)
                    roomHi = std::min(roomHi, (a0 - hi) * share);
                else {
                    if (a0 < lo)
                        roomLo = 0;
                    if (a1 > hi)
                        roomHi = 0;
                }
            }
        }
        roomLo = std::max(0.0, std::min(roomLo, halfLo));
        roomHi = std::max(0.0, std::min(roomHi, halfHi));
        double keepLo = std::min(roomLo, textLo), keepHi = std::min(roomHi, textHi);
        const double lacking = need - keepLo - keepHi;
        if (lacking <= eps || besides.empty())
            continue;
        // Half from each side where it can, the rest from the other.
        double growHi = std::min(roomHi - keepHi, lacking / 2);
        const double growLo = std::min(roomLo - keepLo, lacking - growHi);
        growHi = std::min(roomHi - keepHi, lacking - growLo);
        keepLo += growLo;
        keepHi += growHi;
        for (const Beside& t : besides) {
            const auto it = narrowed.find(t.index);
            const QRectF r = it != narrowed.end() ? it->second : page.items[t.index].rectMm;
            auto [a0, a1] = along(r);
            const auto [s0, s1] = level(r);
            if (t.before && a1 > lo - keepLo)
                a1 = std::max(lo - keepLo, a0 + (a1 - a0) / 2);
            else if (!t.before && a0 < hi + keepHi)
                a0 = std::min(hi + keepHi, a1 - (a1 - a0) / 2);
            else
                continue;
            narrowed[t.index] = withSpans(a0, a1, s0, s1);
        }
    }
    return {narrowed.begin(), narrowed.end()};
}

QSizeF PageRenderer::layoutBox(const QRectF& rectMm, double rotation)
{
    QSizeF box = rectMm.size() * TextFitting::unitsPerMm;
    if (quarterTurned(rotation))
        box.transpose();
    return box;
}

bool PageRenderer::fits(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap, double rotation)
{
    return TextFitting::fits(text, font, layoutBox(rectMm, rotation), wordWrap);
}

double PageRenderer::fittingFontSize(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap,
                                     double rotation, double minimum)
{
    return TextFitting::fittingSize(text, font, layoutBox(rectMm, rotation), wordWrap, minimum);
}

QString PageRenderer::elidedToFit(const QString& text, const FontStyle& font, const QRectF& rectMm, bool wordWrap,
                                  double rotation)
{
    return TextFitting::elided(text, font, layoutBox(rectMm, rotation), wordWrap);
}

struct PageRenderer::Painting::Data {
    PreparedPage storage;
    const PreparedPage* page = nullptr;
    std::vector<BarcodeDrawing> drawings;
    double k = 0;
};

PageRenderer::Painting::Painting(const PreparedPage& given, double k, const PrintedSpan& printed)
    : m_data(std::make_unique<Data>())
{
    auto [cleared, drawings] = clearBarcodes(given, m_data->storage, k, printed);
    m_data->page = cleared;
    m_data->drawings = std::move(drawings);
    m_data->k = k;
}

PageRenderer::Painting::~Painting() = default;

QRectF PageRenderer::Painting::reachMm(size_t index) const
{
    const PreparedItem& item = m_data->page->items.at(index);
    const double frame = item.frame.any() ? std::max(0.1, item.frame.width.toMm()) : 0.0;
    // A dot past the edge for antialiasing and rounding onto dots.
    const double margin = 0.5 + frame;
    if (item.kind == ObjectKind::Line) {
        const double half = item.lineWidthMm / 2 + margin;
        return QRectF(item.lineMm.p1(), item.lineMm.p2()).normalized().adjusted(-half, -half, half, half);
    }
    QSizeF size = item.rectMm.size();
    if (item.kind != ObjectKind::Rectangle && quarterTurned(item.rotation))
        size.transpose();
    QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    // A barcode's digits and bars may reach into the blank beside its box along the symbol, and its digits a
    // little below.
    if (item.kind == ObjectKind::Barcode) {
        const BarcodeDrawing& d = m_data->drawings[index];
        const double along = size.width() + (d.reachBefore + d.reachAfter) / m_data->k;
        local.adjust(-along, -1, along, 1);
    }
    local.adjust(-margin, -margin, margin, margin);
    QTransform turn;
    turn.translate(item.rectMm.center().x(), item.rectMm.center().y());
    turn.rotate(-item.rotation);
    return turn.mapRect(local);
}

void PageRenderer::paint(QPainter& p, const PreparedPage& given, double k, bool raster, bool barInset,
                         const PrintedSpan& printed)
{
    Painting(given, k, printed).paint(p, raster, barInset);
}

void PageRenderer::Painting::paint(QPainter& p, bool raster, bool barInset, const QRectF& onlyMm,
                                   const std::function<bool(size_t)>& hidden) const
{
    const PreparedPage& page = *m_data->page;
    const std::vector<BarcodeDrawing>& drawings = m_data->drawings;
    const double k = m_data->k;
    // Each item is drawn from the page's own transform and hints, set afresh, and the painter's whole state
    // comes back once at the end: on a PDF every save() and restore() writes the graphics state out again,
    // which made most of a label's page.
    p.save();
    const QTransform pageTransform = p.worldTransform();
    const QPainter::RenderHints pageHints = p.renderHints();
    // A clip of the caller's own stays under each text's: a text's clip is then undone by restore().
    const bool callerClips = p.hasClipping();
    // Otherwise a text's clip is undone just before the next thing is drawn, with that one's transform already
    // set (or replaced by the next text's clip, or undone by restore()): on a PDF undoing a clip writes the
    // graphics state out again, and at once after a text it wrote it twice.
    bool clipped = false;
    auto unclip = [&] {
        if (clipped)
            p.setClipping(false);
        clipped = false;
    };
    auto pageState = [&] {
        p.setWorldTransform(pageTransform);
        if (p.renderHints() != pageHints) {
            p.setRenderHints(~pageHints, false);
            p.setRenderHints(pageHints, true);
        }
    };
    for (size_t i = 0; i < page.items.size(); ++i) {
        if (!onlyMm.isEmpty() && !reachMm(i).intersects(onlyMm))
            continue;
        const bool inkless = hidden && hidden(i);
        const PreparedItem& item = page.items[i];
        const QColor colour = inkless ? QColor(Qt::transparent) : item.color;
        const QColor fill = inkless ? QColor() : item.fill;
        pageState();
        if (item.kind == ObjectKind::Line) {
            QPen pen(colour, std::max(raster ? 1.0 : 0.5, item.lineWidthMm * k));
            p.setPen(pen);
            p.setRenderHint(QPainter::Antialiasing, !raster);
            unclip();
            p.drawLine(QLineF(item.lineMm.p1() * k, item.lineMm.p2() * k));
            continue;
        }
        if (item.kind == ObjectKind::Ellipse) {
            // The outline inside the box, so a circle around a size never spills over its neighbours.
            const double largura = std::max(raster ? 1.0 : 0.5, item.lineWidthMm * k);
            p.setPen(QPen(colour, largura));
            p.setBrush(Qt::NoBrush);
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRectF box = scaled(item.rectMm, k);
            unclip();
            p.drawEllipse(box.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2));
            continue;
        }

        // A barcode without data, or a picture without an image, leaves its place blank: a framed empty box
        // on a shelf label looks like a fault (the reason was logged when preparing).
        if ((item.kind == ObjectKind::Barcode && !item.barcode) ||
            (item.kind == ObjectKind::Picture && item.picture.isNull()))
            continue;

        const QRectF box = scaled(item.rectMm, k);
        QTransform itemTransform = pageTransform;
        itemTransform.translate(box.center().x(), box.center().y());
        if (item.rotation != 0)
            itemTransform.rotate(-item.rotation);
        p.setWorldTransform(itemTransform);
        QSizeF size = box.size();
        if (item.kind != ObjectKind::Rectangle && quarterTurned(item.rotation))
            size.transpose();
        const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());

        if (fill.isValid()) {
            unclip();
            p.fillRect(local, fill);
        }

        switch (item.kind) {
        case ObjectKind::Text: {
            if (!item.text.isEmpty() && !inkless) {
                // Laid out at the 600 dpi that fits() measures with and scaled to this device: fonts come in whole
                // pixel sizes, so a text laid out at 203 dpi runs wider than measured and lost its last letters.
                const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
                const double escala = k / TextFitting::unitsPerMm;
                const QFont fonte = drawingFont(item.font, dpi > 0 ? item.font.size * 600 / dpi : item.font.size);
                p.setFont(fonte);
                p.setPen(colour);
                // Lines break between words only: preparing shrank or shortened the text until every word fits
                // its line. The measure allows half a unit over the box; so does the line here, or a word
                // measured as fitting would drop to a line the box has no room for.
                QTextOption option(alignment(item.hAlign, item.vAlign));
                option.setWrapMode(item.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
                // The clip and the scale are the text's alone: its frame is drawn on the box as every other one.
                const QRectF caixa(local.topLeft() / escala, local.size() / escala);
                const QRectF linhas = caixa.adjusted(-0.25, 0, 0.25, 0);
                const QString texto = item.wordWrap ? TextFitting::wrappedAtBlanks(item.text) : item.text;
                // A vector text whose ink keeps a dot (and a 300-dpi pixel) inside its box is drawn unclipped: on a
                // PDF a clip costs as much as the text. A raster, where the clip is whole dots, keeps it.
                const double folga = std::max(1 / escala, TextFitting::unitsPerMm * 25.4 / 300) + 1;
                bool clip = raster || callerClips;
                if (!clip) {
                    const QRectF tinta = TextFitting::oneLineInk(item.text, item.font,
                                                                 layoutBox(item.rectMm, item.rotation).width(),
                                                                 item.wordWrap, linhas, option.alignment());
                    clip = tinta.isNull() || !caixa.adjusted(folga, folga, -folga, -folga).contains(tinta);
                }
                QTransform textTransform = itemTransform;
                textTransform.scale(escala, escala);
                // On a PDF a clip writes out the transform set at once, and setting one writes it again: the text's
                // goes first, once, and the clip in its units, or the box's own transform was written for nothing.
                // A raster's clip, on whole dots, stays set in the box's.
                if (!raster)
                    p.setWorldTransform(textTransform);
                if (clip) {
                    if (callerClips)
                        p.save();
                    // The last text's clip, still set, is replaced rather than undone first.
                    p.setClipRect(raster ? local : caixa, clipped ? Qt::ReplaceClip : Qt::IntersectClip);
                    clipped = false;
                }
                if (raster)
                    p.setWorldTransform(textTransform);
                unclip();
                if (!raster || !LargeTextPainter::draw(p, linhas, texto, fonte, option, colour))
                    p.drawText(linhas, texto, option);
                if (clip && callerClips)
                    p.restore();
                else if (clip)
                    clipped = true;
                p.setWorldTransform(itemTransform);
            }
            break;
        }
        case ObjectKind::Picture: {
            if (inkless)
                break;
            QRectF target = local;
            if (item.keepAspect) {
                QSizeF s = item.picture.size();
                s.scale(local.size(), Qt::KeepAspectRatio);
                target = QRectF(local.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            unclip();
            p.drawImage(target, item.picture);
            break;
        }
        case ObjectKind::Barcode: {
            const BarcodeDrawing& d = drawings[i];
            if (inkless)
                break;
            unclip();
            if (d.module > 0)
                Barcode::paint(p, local.adjusted(-d.reachBefore, 0, d.reachAfter, 0), *item.barcode, colour,
                               Distance::mm(1 / k), d.room, d.module, barInset);
            else if (item.showText)
                drawCodeAlone(p, local, item.barcodeData, colour, k);
            break;
        }
        case ObjectKind::Rectangle:
        case ObjectKind::Line:
        case ObjectKind::Ellipse:
            break;
        }
        if (item.frame.any()) {
            unclip();
            drawFrame(p, local, item.frame, k);
        }
    }
    p.restore();
}

QImage PageRenderer::toImage(const PreparedPage& page, double dpi, const PrintedSpan& printed)
{
    const double k = dpi / 25.4;
    QImage image(std::max(1, int(std::lround(page.sizeMm.width() * k))),
                 std::max(1, int(std::lround(page.sizeMm.height() * k))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paint(painter, page, k, true, true, printed);
    painter.end();
    return image;
}

} // namespace report
