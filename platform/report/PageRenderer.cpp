#include "platform/report/PageRenderer.h"

#include "platform/report/LargeTextPainter.h"
#include "platform/report/TextFitting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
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

// Where a text's lines lie in its box, in page millimetres: the room they take (as laid out when drawing) placed
// by the text's alignment, and turned with the box.
QRectF textInk(const PreparedItem& item)
{
    const QSizeF box = PageRenderer::layoutBox(item.rectMm, item.rotation);
    const QSizeF need = TextFitting::needed(item.text, item.font, box.width(), item.wordWrap)
                            .boundedTo(box)
                            .expandedTo(QSizeF(0, 0));
    double x = 0, y = 0;
    if (item.hAlign == HAlign::Center)
        x = (box.width() - need.width()) / 2;
    else if (item.hAlign == HAlign::Right)
        x = box.width() - need.width();
    const double w = item.hAlign == HAlign::Justify ? box.width() : need.width();
    if (item.vAlign == VAlign::Center)
        y = (box.height() - need.height()) / 2;
    else if (item.vAlign == VAlign::Bottom)
        y = box.height() - need.height();
    QRectF lines(x, y, w, need.height());
    // A single line: the glyphs' own ink, which is narrower than the line's room (side bearings, leading).
    static QImage grid = [] { // the 600 dpi grid texts are laid out on
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(TextFitting::unitsPerMm * 1000)));
        img.setDotsPerMeterY(int(std::lround(TextFitting::unitsPerMm * 1000)));
        return img;
    }();
    const QFontMetricsF fm(TextFitting::font(item.font), &grid);
    if (!item.text.contains(u'\n') && need.height() < fm.lineSpacing() * 1.5) {
        const double advance = fm.horizontalAdvance(item.text);
        double left = 0, top = 0;
        if (item.hAlign == HAlign::Center)
            left = (box.width() - advance) / 2;
        else if (item.hAlign == HAlign::Right)
            left = box.width() - advance;
        if (item.vAlign == VAlign::Center)
            top = (box.height() - fm.height()) / 2;
        else if (item.vAlign == VAlign::Bottom)
            top = box.height() - fm.height();
        lines = fm.tightBoundingRect(item.text).translated(left, top + fm.ascent());
    }
    // Box units to page millimetres: the box's centre, then its turn, as the painter draws it.
    QTransform t;
    t.translate(item.rectMm.center().x(), item.rectMm.center().y());
    t.rotate(-item.rotation);
    t.scale(1 / TextFitting::unitsPerMm, 1 / TextFitting::unitsPerMm);
    t.translate(-box.width() / 2, -box.height() / 2);
    constexpr double bleed = 0.1; // antialiasing and the glyphs' side bearings
    return t.mapRect(lines).adjusted(-bleed, -bleed, bleed, bleed).intersected(item.rectMm);
}

// The rectangles of a page item that may hold ink, in page millimetres.
std::vector<QRectF> inkRects(const PreparedItem& item)
{
    std::vector<QRectF> rects;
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
    if (item.kind == ObjectKind::Text && !item.text.isEmpty())
        rects.push_back(textInk(item));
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

// The blank label beyond a barcode's box before and after it along its bars' direction, in millimetres: up to
// the page's edge or the nearest object that may put ink level with the box. The quiet zones may lie there
// when the box is too narrow for them. `limits` gets the barcodes, if any, whose boxes end the blank before and
// after.
std::pair<double, double> blankBeside(const PreparedPage& page, const PreparedItem& barcode,
                                      std::pair<const PreparedItem*, const PreparedItem*>* limits = nullptr)
{
    const QRectF b = barcode.rectMm;
    double left = b.left(), right = page.sizeMm.width() - b.right();
    double up = b.top(), down = page.sizeMm.height() - b.bottom();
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
    left = std::max(0.0, left);
    right = std::max(0.0, right);
    up = std::max(0.0, up);
    down = std::max(0.0, down);
    // The painter turns the box counter-clockwise by `rotation`: a quarter turn puts the symbol's left end
    // at the bottom of the page.
    const int turn = int(std::lround(barcode.rotation)) % 360;
    std::pair<double, double> blank{0, 0};
    std::pair<const PreparedItem*, const PreparedItem*> by{nullptr, nullptr};
    switch (turn < 0 ? turn + 360 : turn) {
    case 0:
        blank = {left, right};
        by = {byLeft, byRight};
        break;
    case 90:
        blank = {down, up};
        by = {byDown, byUp};
        break;
    case 180:
        blank = {right, left};
        by = {byRight, byLeft};
        break;
    case 270:
        blank = {up, down};
        by = {byUp, byDown};
        break;
    default:
        break;
    }
    if (limits)
        *limits = by;
    return blank;
}

// How each barcode of the page is drawn, index by index of the page's items: the blank beside its box (device
// units) and its module. Labels of a strip or sheet repeat a field in boxes alike, and each repeat prints with
// the narrowest module any of them takes, so the field looks and scans the same on every label whatever blank
// lies beside each box. A barcode that fits nowhere keeps its module of 0 and draws nothing.
struct BarcodeDrawing {
    double before = 0, after = 0;
    int module = 0;
    QSizeF size; // the box, device units, along the bars and across them
    const PreparedItem *limitBefore = nullptr, *limitAfter = nullptr; // barcodes ending the blank
    double gapBefore = 0, gapAfter = 0; // the blank as found, before any sharing
};

void chooseModules(const PreparedPage& page, double k, std::vector<BarcodeDrawing>& drawings)
{
    using Field = std::tuple<int, bool, qint64, qint64, qint64>;
    std::map<Field, int> narrowest;
    std::vector<std::optional<Field>> fields(page.items.size());
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        BarcodeDrawing& d = drawings[i];
        if (item.kind != ObjectKind::Barcode || !item.barcode)
            continue;
        d.module = Barcode::moduleUnits(*item.barcode, d.size.width(), d.size.height(), d.before, d.after, k);
        if (d.module <= 0)
            continue;
        const Field field{int(item.symbology), item.showText, std::llround(item.rectMm.width() * 100),
                          std::llround(item.rectMm.height() * 100), std::llround(item.rotation)};
        const auto [it, first] = narrowest.emplace(field, d.module);
        if (!first)
            it->second = std::min(it->second, d.module);
        fields[i] = field;
    }
    for (size_t i = 0; i < page.items.size(); ++i)
        if (fields[i])
            drawings[i].module = narrowest[*fields[i]];
}

std::vector<BarcodeDrawing> barcodeDrawings(const PreparedPage& page, double k)
{
    std::vector<BarcodeDrawing> drawings(page.items.size());
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        if (item.kind != ObjectKind::Barcode || !item.barcode)
            continue;
        BarcodeDrawing& d = drawings[i];
        d.size = item.rectMm.size() * k;
        if (quarterTurned(item.rotation))
            d.size.transpose();
        std::pair<const PreparedItem*, const PreparedItem*> limits;
        const auto [before, after] = blankBeside(page, item, &limits);
        d.before = before * k;
        d.after = after * k;
        std::tie(d.limitBefore, d.limitAfter) = limits;
        d.gapBefore = d.before;
        d.gapAfter = d.after;
    }
    chooseModules(page, k, drawings);
    // Bars reaching beyond their box into the blank it shares with another barcode's box leave that barcode no
    // room for its quiet zone there: the two then share that blank, half each.
    bool shared = false;
    auto indexOf = [&page](const PreparedItem* item) { return size_t(item - page.items.data()); };
    for (size_t i = 0; i < page.items.size(); ++i) {
        BarcodeDrawing& d = drawings[i];
        if (d.module <= 0 || !Barcode::barsLeaveBox(*page.items[i].barcode, d.module, d.size.width(), d.before, d.after))
            continue;
        for (const PreparedItem* other : {d.limitBefore, d.limitAfter}) {
            if (!other)
                continue;
            BarcodeDrawing& o = drawings[indexOf(other)];
            if (o.limitBefore != &page.items[i] && o.limitAfter != &page.items[i])
                continue;
            const bool before = other == d.limitBefore, theirsBefore = o.limitBefore == &page.items[i];
            const double half = std::min(before ? d.gapBefore : d.gapAfter, theirsBefore ? o.gapBefore : o.gapAfter) / 2;
            double& mine = before ? d.before : d.after;
            double& theirs = theirsBefore ? o.before : o.after;
            mine = std::min(mine, half);
            theirs = std::min(theirs, half);
            shared = true;
        }
    }
    if (shared)
        chooseModules(page, k, drawings);
    return drawings;
}

} // namespace

QSizeF PageRenderer::layoutBox(const QRectF& rectMm, double rotation)
{
    QSizeF box = rectMm.size() * TextFitting::unitsPerMm;
    if (quarterTurned(rotation))
        box.transpose();
    return box;
}

bool PageRenderer::fits(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap, double rotation)
{
    return TextFitting::fits(text, font, layoutBox(rectMm, rotation), wordWrap);
}

double PageRenderer::fittingFontSize(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap,
                                     double rotation, double minimum)
{
    return TextFitting::fittingSize(text, font, layoutBox(rectMm, rotation), wordWrap, minimum);
}

QString PageRenderer::elidedToFit(const QString& text, const FontSpec& font, const QRectF& rectMm, bool wordWrap,
                                  double rotation)
{
    return TextFitting::elided(text, font, layoutBox(rectMm, rotation), wordWrap);
}

void PageRenderer::paint(QPainter& p, const PreparedPage& page, double k, bool raster, bool barInset)
{
    const std::vector<BarcodeDrawing> drawings = barcodeDrawings(page, k);
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        p.save();
        if (item.kind == ObjectKind::Line) {
            QPen pen(item.color, std::max(raster ? 1.0 : 0.5, item.lineWidthMm * k));
            p.setPen(pen);
            p.setRenderHint(QPainter::Antialiasing, !raster);
            p.drawLine(QLineF(item.lineMm.p1() * k, item.lineMm.p2() * k));
            p.restore();
            continue;
        }
        if (item.kind == ObjectKind::Ellipse) {
            // The outline inside the box, so a circle around a size never spills over its neighbours.
            const double largura = std::max(raster ? 1.0 : 0.5, item.lineWidthMm * k);
            p.setPen(QPen(item.color, largura));
            p.setBrush(Qt::NoBrush);
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRectF box = scaled(item.rectMm, k);
            p.drawEllipse(box.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2));
            p.restore();
            continue;
        }

        // A barcode without data, or a picture without an image, leaves its place blank: a framed empty box
        // on a shelf label looks like a fault (the reason was logged when preparing).
        if ((item.kind == ObjectKind::Barcode && !item.barcode) ||
            (item.kind == ObjectKind::Picture && item.picture.isNull())) {
            p.restore();
            continue;
        }

        const QRectF box = scaled(item.rectMm, k);
        p.translate(box.center());
        if (item.rotation != 0)
            p.rotate(-item.rotation);
        QSizeF size = box.size();
        if (item.kind != ObjectKind::Rectangle && quarterTurned(item.rotation))
            size.transpose();
        const QRectF local(-size.width() / 2, -size.height() / 2, size.width(), size.height());

        if (item.fill.isValid())
            p.fillRect(local, item.fill);

        switch (item.kind) {
        case ObjectKind::Text: {
            if (!item.text.isEmpty()) {
                // Laid out at the 600 dpi that fits() measures with and scaled to this device: fonts come in whole
                // pixel sizes, so a text laid out at 203 dpi runs wider than measured and lost its last letters.
                const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
                const double escala = k / TextFitting::unitsPerMm;
                QFont fonte = TextFitting::font(item.font);
                if (dpi > 0)
                    fonte.setPointSizeF(item.font.size * 600 / dpi);
                p.setFont(fonte);
                p.setPen(item.color);
                // Lines break between words only: preparing shrank or shortened the text until every word fits
                // its line. The measure allows half a unit over the box; so does the line here, or a word
                // measured as fitting would drop to a line the box has no room for.
                QTextOption option(alignment(item.hAlign, item.vAlign));
                option.setWrapMode(item.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
                p.setClipRect(local, Qt::IntersectClip);
                p.scale(escala, escala);
                const QRectF linhas =
                    QRectF(local.topLeft() / escala, local.size() / escala).adjusted(-0.25, 0, 0.25, 0);
                const QString texto = item.wordWrap ? TextFitting::wrappedAtBlanks(item.text) : item.text;
                if (!raster || !LargeTextPainter::draw(p, linhas, texto, fonte, option, item.color))
                    p.drawText(linhas, texto, option);
                p.setClipping(false);
            }
            break;
        }
        case ObjectKind::Picture: {
            QRectF target = local;
            if (item.keepAspect) {
                QSizeF s = item.picture.size();
                s.scale(local.size(), Qt::KeepAspectRatio);
                target = QRectF(local.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(target, item.picture);
            break;
        }
        case ObjectKind::Barcode: {
            const BarcodeDrawing& d = drawings[i];
            if (d.module > 0)
                Barcode::paint(p, local, *item.barcode, item.color, k, d.before, d.after, d.module, barInset);
            break;
        }
        case ObjectKind::Rectangle:
        case ObjectKind::Line:
        case ObjectKind::Ellipse:
            break;
        }
        drawFrame(p, local, item.frame, k);
        p.restore();
    }
}

QImage PageRenderer::toImage(const PreparedPage& page, double dpi)
{
    const double k = dpi / 25.4;
    QImage image(std::max(1, int(std::lround(page.sizeMm.width() * k))),
                 std::max(1, int(std::lround(page.sizeMm.height() * k))), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paint(painter, page, k, true);
    painter.end();
    return image;
}

} // namespace report
