// Large letters on rasters. Qt draws glyphs of 64 device pixels and more as outlines, filled afresh each time:
// a 48 pt description at 203 dpi cost ten times its text shrunk onto one line. Here each large glyph is drawn
// once per font, size and colour and then copied into place; the lines are laid out as QPainter::drawText lays
// them out.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextOption>

class QPainter;

namespace report {

class LargeTextPainter {
public:
    // Draws `text` in `rect` (painter coordinates) as drawText(rect, text, option) would. False, having drawn
    // nothing, where Qt's own drawing is as fast or the copy would not match it: small letters, a painter that
    // turns or shears, underlined text, justified lines.
    static bool draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QTextOption& option, const QColor& colour);

    // Glyph images kept (bytes), at most `byteCapacity()`; for tests.
    static qint64 cachedBytes();
    static qint64 byteCapacity();
};

} // namespace report
