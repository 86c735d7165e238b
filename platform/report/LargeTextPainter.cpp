/*
 * Draws large text without Qt's per-call outline filling. The text is laid out with QTextLayout as
 * drawText would lay it out. Each glyph's bitmap is then fetched from, or rendered into, a
 * process-wide two-generation cache, and copied at device pixels with the painter's transform
 * reset. draw first returns false for cases whose copy would not match: turning or unequal
 * scaling, decorations, justification, or too small a size. All positions are gathered first and
 * drawn in one pass between save and restore.
 */
#include "platform/report/LargeTextPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPaintDevice>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <optional>
#include <vector>

namespace report {

namespace {

// Below this many device pixels Qt keeps the glyphs itself.
constexpr double smallestLarge = 64;

// Everything that changes the pixels of a rendered glyph; the colour is part of the key because
// the image is drawn already coloured.
struct GlyphKey {
    QString family;
    QString style;
    int weight = 0;
    int slant = 0;
    // Eighths of a pixel: 75.3 px × 8 = 602.4 rounds to 602, so sizes within 1/16 px share one
    // image.
    qint64 pixelSize = 0; // 1/8 device pixel
    quint32 glyph = 0;
    QRgb colour = 0;
    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.style, k.weight, k.slant, k.pixelSize, k.glyph, k.colour);
}

struct GlyphImage {
    QImage image; // null for a glyph without ink (a space)
    QPoint origin; // where the glyph's origin lies in the image
};

// Two generations bounded by bytes: a full one becomes the old one, and a glyph used again moves back.
class GlyphCache {
public:
    // 24 MiB per generation; byteCapacity reports twice this.
    static constexpr qint64 generationBytes = qint64(24) << 20;

    // A hit in the old generation is copied into the current one, so glyphs still in use survive
    // the next turnover.
    std::optional<GlyphImage> find(const GlyphKey& key)
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_current.constFind(key); it != m_current.constEnd())
            return *it;
        if (const auto it = m_old.constFind(key); it != m_old.constEnd()) {
            const GlyphImage g = *it;
            insertLocked(key, g);
            return g;
        }
        return std::nullopt;
    }
    void insert(const GlyphKey& key, const GlyphImage& g)
    {
        QMutexLocker lock(&m_mutex);
        insertLocked(key, g);
    }
    qint64 bytes()
    {
        QMutexLocker lock(&m_mutex);
        return m_currentBytes + m_oldBytes;
    }

private:
    void insertLocked(const GlyphKey& key, const GlyphImage& g)
    {
        // 64 bytes for the entry itself, so inkless glyphs with a null, zero-byte image still
        // count toward the bound.
        const qint64 size = g.image.sizeInBytes() + 64;
        // When the next entry would overflow, the current generation becomes the old one and the
        // previous old one is dropped whole.
        if (m_currentBytes + size > generationBytes) {
            m_old = std::move(m_current);
            m_oldBytes = m_currentBytes;
            m_current = {};
            m_currentBytes = 0;
        }
        m_current.insert(key, g);
        m_currentBytes += size;
    }

    QMutex m_mutex;
    QHash<GlyphKey, GlyphImage> m_current;
    QHash<GlyphKey, GlyphImage> m_old;
    qint64 m_currentBytes = 0;
    qint64 m_oldBytes = 0;
};

// A function-local static, initialised once even when first reached from several threads.
GlyphCache& glyphCache()
{
    static GlyphCache cache;
    return cache;
}

// The glyph drawn once, by Qt, at its device size, with room around it for antialiasing.
GlyphImage renderGlyph(const QRawFont& deviceFont, quint32 glyph, const QColor& colour)
{
    const QRectF bounds = deviceFont.boundingRect(glyph);
    if (bounds.isEmpty())
        return {};
    GlyphImage g;
    // A 2-pixel margin before the floored left and top. Bounds of left −1.3, top −40.6 and width
    // 30.2 give origin (4, 43) and width ceil(30.2) + 5 = 36: 2 on each side plus 1 for rounding.
    g.origin = QPoint(2 - int(std::floor(bounds.left())), 2 - int(std::floor(bounds.top())));
    g.image = QImage(int(std::ceil(bounds.width())) + 5, int(std::ceil(bounds.height())) + 5,
                     QImage::Format_ARGB32_Premultiplied);
    g.image.fill(Qt::transparent);
    QPainter painter(&g.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(colour);
    QGlyphRun one;
    one.setRawFont(deviceFont);
    one.setGlyphIndexes({glyph});
    one.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(QPointF(g.origin), one);
    return g;
}

} // namespace

bool LargeTextPainter::draw(QPainter& p, const QRectF& r, const QString& text, const QFont& font,
                            const QTextOption& option, const QColor& colour)
{
    const QTransform t = p.transform();
    QPaintDevice* device = p.device();
    // Only translation and scaling are accepted, with positive x scale and y scale equal to it
    // within 1e-6 relative, because glyph images are drawn upright at a single size.
    if (!device || t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-6 * t.m22())
        return false;
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    const Qt::Alignment align = option.alignment();
    if (align & Qt::AlignJustify)
        return false;
    // The size in device pixels is pt × dpi / 72 × scale. A 48 pt font at 203 dpi gives 135.3 px
    // and is drawn here; 20 pt gives 56.4 px and falls back to Qt.
    if (font.pointSizeF() * device->logicalDpiY() / 72 * t.m22() < smallestLarge)
        return false;

    // The lines as QPainter::drawText makes them: line feeds break lines, each line starts on a whole unit
    // below the one before with the font's leading between, and the block is aligned in the rectangle.
    QString s = text;
    // A line feed becomes a line separator so that QTextLayout breaks there within one paragraph;
    // a carriage return becomes a blank.
    for (QChar& c : s) {
        if (c == u'\r')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    const bool wrap = option.wrapMode() != QTextOption::NoWrap;
    QTextLayout layout(s, font, device);
    // Lines are laid out left-aligned; the requested horizontal alignment is applied afterwards
    // through xoff.
    QTextOption lineOption(Qt::AlignLeft);
    lineOption.setWrapMode(option.wrapMode());
    layout.setTextOption(lineOption);
    layout.setCacheEnabled(true);
    const qreal leading = QFontMetricsF(font, device).leading();
    // Starting at minus the leading places the first line at 0, since leading is added before each
    // line.
    qreal height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Without wrapping, a width of 1e7 lets each line run out on one row.
        line.setLineWidth(wrap ? r.width() : 1e7);
        height += leading;
        // Rounding up starts every line on a whole unit.
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    qreal yoff = 0;
    if (align & Qt::AlignBottom)
        yoff = r.height() - height;
    else if (align & Qt::AlignVCenter)
        yoff = (r.height() - height) / 2;

    struct Placed {
        GlyphImage glyph;
        QPoint at;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal xoff = 0;
        if (align & Qt::AlignRight)
            xoff = r.width() - advance;
        else if (align & Qt::AlignHCenter)
            xoff = (r.width() - advance) / 2;
        const QPointF offset(r.x() + xoff, r.y() + yoff);
        for (const QGlyphRun& run : layout.glyphRuns(line.textStart(), line.textLength())) {
            const QRawFont font600 = run.rawFont();
            // The run's raw font has the layout size; the device size multiplies it by the
            // painter's scale.
            const double pixelSize = font600.pixelSize() * t.m22();
            QRawFont deviceFont;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype j = 0; j < glyphs.size() && j < positions.size(); ++j) {
                const GlyphKey key{font600.familyName(), font600.styleName(),    font600.weight(),
                                   int(font600.style()), std::llround(pixelSize * 8), glyphs[j],
                                   colour.rgba()};
                std::optional<GlyphImage> g = glyphCache().find(key);
                if (!g) {
                    // The device font is built at most once per run, and only when a glyph misses
                    // the cache.
                    if (!deviceFont.isValid()) {
                        deviceFont = font600;
                        deviceFont.setPixelSize(pixelSize);
                    }
                    g = renderGlyph(deviceFont, glyphs[j], colour);
                    glyphCache().insert(key, *g);
                }
                // Inkless glyphs are cached as null images and skipped here.
                if (g->image.isNull())
                    continue;
                // The glyph's point is mapped to device coordinates and rounded to a whole pixel;
                // subtracting the origin gives the image's top-left corner.
                const QPointF at = t.map(offset + positions[j]);
                placed.push_back({*g, QPoint(int(std::lround(at.x())), int(std::lround(at.y()))) - g->origin});
            }
        }
    }
    p.save();
    // With the transform reset, images copy one to one in device pixels instead of being scaled a
    // second time.
    p.resetTransform();
    for (const Placed& g : placed)
        p.drawImage(g.at, g.glyph.image);
    p.restore();
    return true;
}

qint64 LargeTextPainter::cachedBytes()
{
    return glyphCache().bytes();
}

qint64 LargeTextPainter::byteCapacity()
{
    return 2 * GlyphCache::generationBytes;
}

} // namespace report
