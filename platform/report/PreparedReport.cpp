#include "platform/report/PreparedReport.h"

namespace report {

namespace {

bool samePreparedFont(const FontSpec& a, const FontSpec& b)
{
    return a.family == b.family && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

bool samePreparedFrame(const FrameSpec& a, const FrameSpec& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.width == b.width &&
           a.color == b.color;
}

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

} // namespace

bool samePages(const PreparedReport& a, const PreparedReport& b)
{
    if (&a == &b)
        return true;
    if (a.pages.size() != b.pages.size())
        return false;
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const PreparedPage& pa = a.pages[p];
        const PreparedPage& pb = b.pages[p];
        if (pa.sizeMm != pb.sizeMm || pa.items.size() != pb.items.size())
            return false;
        for (size_t i = 0; i < pa.items.size(); ++i)
            if (!samePreparedItem(pa.items[i], pb.items[i]))
                return false;
    }
    return true;
}

} // namespace report
