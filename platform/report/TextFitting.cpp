#include "platform/report/TextFitting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace report {

namespace {

struct MeasureKey {
    QString text;
    QString family;
    double size = 0;
    int style = 0;       // bold, italic, underline
    qint64 width = 0;    // 1/64 units; 0 when not wrapping, where the width changes nothing
    bool operator==(const MeasureKey&) const = default;
};

size_t qHash(const MeasureKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.family, k.size, k.style, k.width);
}

// Two generations: a full one becomes the old one, and what is used again from the old one moves back, so
// the texts of a running batch stay while the memory stays bounded.
class MeasureCache {
public:
    static constexpr int generation = 4096;

    bool find(const MeasureKey& key, QSizeF* out)
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_current.constFind(key); it != m_current.constEnd()) {
            *out = *it;
            return true;
        }
        if (const auto it = m_old.constFind(key); it != m_old.constEnd()) {
            *out = *it;
            insertLocked(key, *out);
            return true;
        }
        return false;
    }
    void insert(const MeasureKey& key, QSizeF value)
    {
        QMutexLocker lock(&m_mutex);
        insertLocked(key, value);
    }
    int size()
    {
        QMutexLocker lock(&m_mutex);
        return int(m_current.size() + m_old.size());
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_current.clear();
        m_old.clear();
    }

private:
    void insertLocked(const MeasureKey& key, QSizeF value)
    {
        if (m_current.size() >= generation) {
            m_old = std::move(m_current);
            m_current = {};
        }
        m_current.insert(key, value);
    }

    QMutex m_mutex;
    QHash<MeasureKey, QSizeF> m_current;
    QHash<MeasureKey, QSizeF> m_old;
};

MeasureCache& measureCache()
{
    static MeasureCache cache;
    return cache;
}

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
        return img;
    }();
    return device;
}

// A place a line may break that prints nothing.
constexpr QChar zeroWidthSpace(0x200B);

// The measure allows half a unit over the box, as the renderer lays texts out half a unit wider.
constexpr double slack = 0.5;

// A font's metrics and glyphs as needed() and oneLineInk() read them, kept per font (per thread): a font made
// again finds its engine again, and the texts of a batch repeat their letters; asking the font engine for each
// one's box and advance cost as much as the clip they spare.
struct GlyphInk {
    bool inFont = false;
    QRectF ink;
    double advance = 0;
};

struct FontInk {
    explicit FontInk(const FontStyle& face) : metrics(TextFitting::font(face), const_cast<QImage*>(&measuringDevice()))
    {
        height = metrics.height();
        ascent = metrics.ascent();
    }
    const GlyphInk& glyph(QChar c)
    {
        // Latin letters, digits and signs by their place, the rest by a look-up.
        const char16_t u = c.unicode();
        if (u < latin.size()) {
            if (!latinKnown[u]) {
                latin[u] = measured(c);
                latinKnown[u] = true;
            }
            return latin[u];
        }
        auto it = glyphs.find(u);
        if (it == glyphs.end())
            it = glyphs.insert(u, measured(c));
        return *it;
    }
    QFontMetricsF metrics;
    double height = 0, ascent = 0;

private:
    GlyphInk measured(QChar c) const
    {
        return {metrics.inFont(c), metrics.boundingRect(c), metrics.horizontalAdvance(c)};
    }
    std::array<GlyphInk, 256> latin{};
    std::array<bool, 256> latinKnown{};
    QHash<char16_t, GlyphInk> glyphs;
};

FontInk& fontInk(const FontStyle& face)
{
    const int style = (face.bold ? 1 : 0) | (face.italic ? 2 : 0) | (face.underline ? 4 : 0);
    // The last font asked, without hashing: a label's texts ask theirs a few times each.
    thread_local std::shared_ptr<FontInk> last;
    thread_local MeasureKey lastKey;
    if (last && lastKey.size == face.size && lastKey.style == style && lastKey.family == face.family)
        return *last;
    thread_local QHash<MeasureKey, std::shared_ptr<FontInk>> fonts;
    const MeasureKey key{QString(), face.family, face.size, style, 0};
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() >= 256)
            fonts.clear();
        it = fonts.insert(key, std::make_shared<FontInk>(face));
    }
    last = *it;
    lastKey = key;
    return *last;
}

} // namespace

QSizeF TextFitting::needed(const QString& text, const FontStyle& font, double width, bool wordWrap)
{
    MeasureKey key{text, font.family, font.size, (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0),
                   wordWrap ? std::llround(width * 64) : 0};
    QSizeF size;
    if (measureCache().find(key, &size))
        return size;
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0);
    const QFontMetricsF& fm = fontInk(font).metrics;
    size = fm.boundingRect(QRectF(0, 0, wordWrap ? width : 1e6, 1e6), flags, wrappedAtBlanks(text)).size();
    measureCache().insert(key, size);
    return size;
}

bool TextFitting::fits(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap)
{
    const QSizeF need = needed(text, font, box.width(), wordWrap);
    return need.width() <= box.width() + slack && need.height() <= box.height() + slack;
}

double TextFitting::fittingSize(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap, double minimum)
{
    if (text.isEmpty())
        return font.size;
    minimum = std::min(minimum, font.size);
    // Most texts fit at their own size: asked first, before the smaller sizes are listed.
    if (font.size > minimum && fits(text, font, box, wordWrap))
        return font.size;
    // Whole points above 12, half points below: the sizes a person would pick.
    std::vector<double> sizes;
    for (double s = font.size; s > minimum; s = std::max(minimum, s - (s > 12 ? 1.0 : 0.5)))
        sizes.push_back(s);
    FontStyle f = font;
    auto fitsAt = [&](size_t i) {
        f.size = sizes[i];
        return fits(text, f, box, wordWrap);
    };
    if (sizes.empty())
        return minimum;
    if (fitsAt(0))
        return sizes[0];
    // A text that fits at a size fits at every smaller one: the largest fitting size by halving.
    size_t low = 1, high = sizes.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (fitsAt(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low < sizes.size() ? sizes[low] : minimum;
}

QString TextFitting::elided(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap)
{
    if (fits(text, font, box, wordWrap))
        return text;
    const QChar ellipsis(0x2026);
    const auto fitsWith = [&](qsizetype n) { return fits(text.left(n).trimmed() + ellipsis, font, box, wordWrap); };
    // The longest beginning that fits with the ellipsis, cut after a whole word: "CAMISETA BÁSICA GOLA…", not
    // "CAMISETA BÁSICA GOLA RE…". A longer beginning never fits where a shorter one fails.
    std::vector<qsizetype> wordEnds;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isSpace() && !text[i - 1].isSpace())
            wordEnds.push_back(i);
    if (!wordEnds.empty() && fitsWith(wordEnds.front())) {
        size_t low = 0, high = wordEnds.size() - 1;
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (fitsWith(wordEnds[mid]))
                low = mid;
            else
                high = mid - 1;
        }
        return text.left(wordEnds[low]).trimmed() + ellipsis;
    }
    // Not even the first word fits: its beginning, letter by letter.
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fitsWith(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low).trimmed() + ellipsis;
}

QRectF TextFitting::oneLineInk(const QString& text, const FontStyle& font, double boxWidth, bool wordWrap,
                              const QRectF& lines, Qt::Alignment align)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return {};
    FontInk& fi = fontInk(font);
    const QSizeF need = needed(text, font, boxWidth, wordWrap);
    if (need.height() > fi.height * 1.5)
        return {};
    // Each glyph's ink against its advance: the line's first glyph may reach before the line's start and its
    // last one past its end; any other lies at least half the first glyph's advance after the start (half the
    // last one's before the end: room for kerning) and reaches only by what it reaches beyond its own advance.
    double above = 0, below = 0;
    // Kept between texts (per thread): asked of every text drawn.
    thread_local std::vector<std::pair<QRectF, double>> glyphs; // ink, advance
    glyphs.clear();
    for (const QChar c : text) {
        if (c.isSurrogate() || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph ||
            c.category() == QChar::Other_Control)
            return {};
        const GlyphInk& g = fi.glyph(c);
        if (!g.inFont)
            return {};
        glyphs.emplace_back(g.ink, g.advance);
        above = std::min(above, g.ink.top());
        below = std::max(below, g.ink.bottom());
    }
    const auto& [firstInk, firstAdvance] = glyphs.front();
    const auto& [lastInk, lastAdvance] = glyphs.back();
    double before = firstInk.isEmpty() ? 0.0 : firstInk.left();
    double after = lastInk.isEmpty() ? 0.0 : lastInk.right() - lastAdvance;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto& [ink, advance] = glyphs[i];
        if (ink.isEmpty())
            continue;
        if (i > 0)
            before = std::min(before, firstAdvance / 2 + std::min(0.0, ink.left()));
        if (i + 1 < glyphs.size())
            after = std::max(after, -lastAdvance / 2 + std::max(0.0, ink.right() - advance));
    }
    double x = lines.left();
    if (align & Qt::AlignRight)
        x = lines.right() - need.width();
    else if (align & Qt::AlignHCenter)
        x = lines.left() + (lines.width() - need.width()) / 2;
    double y = lines.top();
    if (align & Qt::AlignBottom)
        y = lines.bottom() - need.height();
    else if (align & Qt::AlignVCenter)
        y = lines.top() + (lines.height() - need.height()) / 2;
    const double baseline = y + fi.ascent;
    return QRectF(QPointF(x + before, std::min(y, baseline + above)),
                  QPointF(x + need.width() + after, std::max(y + need.height(), baseline + below)));
}

QString TextFitting::wrappedAtBlanks(const QString& text)
{
    // Letters, digits and blanks alone break at the blanks only (most descriptions): nothing to join.
    if (std::all_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return u == u' ' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                   (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7);
        }))
        return text;
    // Qt also breaks lines after "/", "-" and the like ("C/" over "3 UND"); a word joiner at every such place
    // leaves the blanks as the only places a line may end.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        if (text[at - 1].isSpace() || text[at].isSpace() || text[at - 1] == QChar::LineSeparator ||
            text[at - 1] == u'\n' || text[at - 1] == zeroWidthSpace)
            continue;
        if (out.isEmpty())
            out.reserve(text.size() + 8);
        out += QStringView(text).mid(from, at - from);
        out += QChar(0x2060);
        from = at;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

QString TextFitting::breakableAfterDots(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // A dot between letters only: "1.5L" and "R$ 1.234,50" stay whole.
        if (text[i] == u'.' && i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() && text[i + 1].isLetter())
            out += zeroWidthSpace;
    }
    return out;
}

int TextFitting::cachedMeasures()
{
    return measureCache().size();
}

int TextFitting::capacity()
{
    return 2 * MeasureCache::generation;
}

void TextFitting::clearCache()
{
    measureCache().clear();
}

QFont TextFitting::font(const FontStyle& fonte)
{
    QFont q(fonte.family);
    q.setPointSizeF(fonte.size);
    q.setBold(fonte.bold);
    q.setItalic(fonte.italic);
    q.setUnderline(fonte.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

} // namespace report
