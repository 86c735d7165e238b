/*
 * Decides whether two prepared results print alike, and hashes what a page prints. samePages walks
 * pages and items in order, comparing each item field by field through small helpers for fonts,
 * frames and pictures. pageDigest folds the same kinds of fields into a chained seed, so a page
 * can be recognised later without being kept.
 */
#include "platform/report/PreparedReport.h"

#include <QHashFunctions>

namespace report {

namespace {

bool samePreparedFont(const FontStyle& a, const FontStyle& b)
{
    return a.family == b.family && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

bool samePreparedFrame(const FrameSpec& a, const FrameSpec& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width &&
           a.color == b.color;
}

// Matching cache keys mean both share one image's data, which spares comparing pixels; otherwise
// the pixels decide.
bool samePreparedPicture(const QImage& a, const QImage& b)
{
    return a.cacheKey() == b.cacheKey() || a == b;
}

// Every field, whatever the kind: a field the renderer does not read for this kind is left as prepare()
// leaves it, alike on both sides. The barcode drawing follows from its symbology, data, digits and box.
bool samePreparedItem(const PreparedItem& a, const PreparedItem& b)
{
    return a.kind == b.kind && a.name == b.name && a.rectMm == b.rectMm && a.rotation == b.rotation &&
           a.color == b.color && a.fill == b.fill && samePreparedFrame(a.frame, b.frame) && a.text == b.text &&
           samePreparedFont(a.font, b.font) && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.wordWrap == b.wordWrap && a.symbology == b.symbology && a.barcodeData == b.barcodeData &&
           a.barcodeError == b.barcodeError && a.showText == b.showText && bool(a.barcode) == bool(b.barcode) &&
           a.keepAspect == b.keepAspect && samePreparedPicture(a.picture, b.picture) && a.lineMm == b.lineMm &&
           a.lineWidthMm == b.lineWidthMm;
}

size_t digestOf(const QRectF& r, size_t seed)
{
    return qHashMulti(seed, r.x(), r.y(), r.width(), r.height());
}

size_t digestOf(const FontStyle& f, size_t seed)
{
    return qHashMulti(seed, f.family, f.size, f.bold, f.italic, f.underline);
}

size_t digestOf(const FrameSpec& f, size_t seed)
{
    // The frame's width goes in as millimetres and its colour as an RGBA value, so the hash takes
    // plain numbers.
    return qHashMulti(seed, f.left, f.top, f.right, f.bottom, f.width.toMm(), f.color.rgba());
}

// The fields samePreparedItem compares; a picture by its image (shared from the layout, not copied).
size_t digestOf(const PreparedItem& i, size_t seed)
{
    // Each field folds into the seed in turn, so the result depends on the order as well as the
    // values; enums go in as int.
    seed = qHashMulti(seed, int(i.kind), i.name, i.rotation, i.color.rgba(), i.fill.rgba(), i.fill.isValid(), i.text,
                      int(i.hAlign), int(i.vAlign), i.wordWrap, int(i.symbology), i.barcodeData, i.barcodeError,
                      i.showText, bool(i.barcode), i.keepAspect, i.picture.cacheKey(), i.lineWidthMm);
    // The line's two ends go in coordinate by coordinate.
    seed = qHashMulti(seed, i.lineMm.x1(), i.lineMm.y1(), i.lineMm.x2(), i.lineMm.y2());
    // The rectangle, then the font, then the frame, each taking the seed that the one before it
    // returned.
    return digestOf(i.frame, digestOf(i.font, digestOf(i.rectMm, seed)));
}

} // namespace

size_t pageDigest(const PreparedPage& page, size_t seed)
{
    // Size and item count go in first, so the same items on another page size, or one extra empty
    // item, give another seed. Items then fold in order, so the same items in another order digest
    // differently.
    seed = qHashMulti(seed, page.sizeMm.width(), page.sizeMm.height(), page.items.size());
    for (const PreparedItem& item : page.items)
        seed = digestOf(item, seed);
    return seed;
}

bool samePages(const PreparedReport& a, const PreparedReport& b)
{
    // A result compared with itself is alike without walking its pages.
    if (&a == &b)
        return true;
    if (a.pages.size() != b.pages.size())
        return false;
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const PreparedPage& pa = a.pages[p];
        const PreparedPage& pb = b.pages[p];
        // A page of another size, or with another item count, fails before any item is compared.
        // Items are matched by position, so the same items in another order do not compare alike.
        if (pa.sizeMm != pb.sizeMm || pa.items.size() != pb.items.size())
            return false;
        for (size_t i = 0; i < pa.items.size(); ++i)
            if (!samePreparedItem(pa.items[i], pb.items[i]))
                return false;
    }
    return true;
}

} // namespace report
