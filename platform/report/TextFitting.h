// Fitting a text to its box: how much room it needs at a size (measured at 600 dpi without hinting, as the
// renderer lays it out), the largest size at which it fits, and the longest beginning that fits with "…".
// Measures are kept per text, font, width and wrapping: fitting one text asks the same question at several
// sizes, a text that grows asks it at several heights, and the labels of a batch repeat their texts.
#pragma once

#include "platform/report/LayoutObject.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

class TextFitting {
public:
    // The floor of shrinking when a layout gives none: the smallest size still legible on a 203 dpi thermal
    // label (about 8 dots for a capital), the size the shop's smallest strips were drawn for. A box that should
    // stay larger says so with its own floor.
    static constexpr double defaultMinimumSize = 4.0;

    // Device units per millimetre of the layout grid (600 dpi).
    static constexpr double unitsPerMm = 600 / 25.4;

    // Room the whole text takes at the font's size: wrapped between words within `width` (units), or on its
    // own lines. A word wider than `width` makes the text as wide as that word.
    static QSizeF needed(const QString& text, const FontStyle& font, double width, bool wordWrap);
    // Whether the whole text lies within `box` (units).
    static bool fits(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap);
    // The largest size from the font's own down to `minimum` (whole points above 12, half points below) at
    // which the text fits; `minimum` when none does.
    static double fittingSize(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap, double minimum);
    // The text when it fits, else its longest beginning of whole words that fits followed by "…"; when not
    // even the first word fits, that word's longest beginning that does (only "…" when nothing does).
    static QString elided(const QString& text, const FontStyle& font, QSizeF box, bool wordWrap);
    // The text as it is measured and drawn: lines may end at blanks only, never inside a word or a token such as
    // "C/3" or "1/2KG" (word joiners where Qt would otherwise break).
    static QString wrappedAtBlanks(const QString& text);
    // The text with a place to break a line after each dot inside a word ("WWW.LOJA." / "COM.BR"), for an
    // address that has no blank to wrap at and does not fit on one line; the text itself when it has none.
    static QString breakableAfterDots(const QString& text);
    // Where the ink of a text of a single line may reach when it is drawn into `lines` (units) with `align`, as
    // the renderer draws it (`boxWidth`: the width it was fitted to): its line's box widened by whatever its
    // glyphs reach beyond their advances, above the font's ascent or below its descent. Empty where that is not
    // known: a text of more lines, blanks at its ends, a character the font lacks.
    static QRectF oneLineInk(const QString& text, const FontStyle& font, double boxWidth, bool wordWrap,
                             const QRectF& lines, Qt::Alignment align);
    // The font a text is measured and drawn with: without hinting, so its advances are the same at every
    // resolution and a text that fits at 600 dpi fits on the printer too.
    static QFont font(const FontStyle& fonte);

    // The measures kept, at most `capacity()`; for tests.
    static int cachedMeasures();
    static int capacity();
    static void clearCache();
};

} // namespace report
