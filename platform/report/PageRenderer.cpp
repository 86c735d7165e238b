#include "platform/report/PageRenderer.h"

#include "platform/report/LargeTextPainter.h"
#include "platform/report/TextFitting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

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

void PageRenderer::paint(QPainter& p, const PreparedPage& page, double k, bool raster)
{
    for (const PreparedItem& item : page.items) {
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
        case ObjectKind::Barcode:
            Barcode::paint(p, local, *item.barcode, item.color, k);
            break;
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
