// One object of a layout (text, picture, barcode, line, rectangle) with the properties code may change for a
// job. Values set from code are data: a text or barcode value set with setText/setBarcodeData is printed as it
// stands, never read as a template.
#pragma once

#include "platform/report/Barcode.h"
#include "platform/report/Distance.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace report {

enum class ObjectKind { Text, Picture, Barcode, Line, Rectangle, Ellipse };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct FrameSpec {
    bool left = false, top = false, right = false, bottom = false;
    Distance width = Distance::mm(0.2);
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
};

class LayoutObject {
public:
    LayoutObject(ObjectKind kind, const QString& name);

    const QString& name() const { return m_name; }
    ObjectKind kind() const { return m_kind; }

    // Position and size in millimetres, relative to the band that holds the object.
    const BoxMm& box() const { return m_box; }
    void setBox(const BoxMm& box) { m_box = box; }
    Distance left() const { return m_box.left; }
    void setLeft(Distance left) { m_box.left = left; }
    Distance top() const { return m_box.top; }
    void setTop(Distance top) { m_box.top = top; }
    Distance width() const { return m_box.width; }
    void setWidth(Distance width) { m_box.width = width; }
    Distance height() const { return m_box.height; }
    void setHeight(Distance height) { m_box.height = height; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Degrees, counter-clockwise as on paper, about the centre of the box.
    double rotation() const { return m_rotation; }
    void setRotation(double degrees) { m_rotation = degrees; }

    // Text and line colour; fill (invalid = transparent); frame.
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    const QColor& fill() const { return m_fill; }
    void setFill(const QColor& fill) { m_fill = fill; }
    const FrameSpec& frame() const { return m_frame; }
    void setFrame(const FrameSpec& frame) { m_frame = frame; }

    // ---- Text ----
    const QString& text() const { return m_text; }
    bool textIsTemplate() const { return m_textIsTemplate; }
    // A value printed exactly as given.
    void setText(const QString& value);
    // A template with [dataset."field"], [variable], [Date] ... references, as in the layout file.
    void setTextTemplate(const QString& templ);
    // "%2.2m", "%2.2n", "dd/mm" ... applied to each number or date the text refers to; empty = none.
    const QString& displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format) { m_format = format; }
    const FontStyle& font() const { return m_font; }
    void setFont(const FontStyle& font) { m_font = font; }
    double fontSize() const { return m_font.size; }
    void setFontSize(double points) { m_font.size = points; }
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign align) { m_hAlign = align; }
    VAlign vAlign() const { return m_vAlign; }
    void setVAlign(VAlign align) { m_vAlign = align; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap) { m_wordWrap = wrap; }
    // Lower the font size until the whole text fits the box (wrapping when word wrap is on).
    bool shrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool shrink) { m_shrinkToFit = shrink; }
    // The smallest size shrinking may reach (0: no floor of the layout's own). A text that does not fit even
    // there keeps the lines the box holds and ends in "…", rather than becoming too small to read.
    double minFontSize() const { return m_minFontSize; }
    void setMinFontSize(double points) { m_minFontSize = points; }
    // A text that grows downwards (at most this much) until it fits, moving the objects under it down by as
    // much; 0: the box keeps its height. Shrinking, when on, then works in the grown box.
    double growMm() const { return m_growMm; }
    void setGrowMm(double mm) { m_growMm = mm; }

    // ---- Picture ----
    const QImage& picture() const { return m_picture; }
    const QString& pictureFile() const { return m_pictureFile; }
    // Loads the picture now. An empty path means no picture; a file that cannot be read throws report::Error
    // naming the file, and the object keeps its previous picture.
    void setPictureFile(const QString& path);
    void setPicture(const QImage& image);
    // Remembers a path to load when the layout is next prepared (layout files name pictures this way, so a
    // layout whose logo is missing still opens and the job says which file it could not read).
    void setPicturePath(const QString& path);
    bool picturePending() const { return m_picturePending; }
    // Loads a pending path now; throws report::Error naming the file.
    void loadPendingPicture();
    // The picture (loaded or pending) and its file as `other` has them.
    void takePicture(const LayoutObject& other);
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool keep) { m_keepAspect = keep; }

    // ---- Barcode ----
    Symbology symbology() const { return m_symbology; }
    void setSymbology(Symbology symbology) { m_symbology = symbology; }
    const QString& barcodeData() const { return m_barcodeData; }
    bool barcodeDataIsTemplate() const { return m_barcodeIsTemplate; }
    // The value to encode, taken as it stands.
    void setBarcodeData(const QString& value);
    // A template: "[frxDBDataset1.\"codigobarra\"]", "[codigo]" ...
    void setBarcodeExpression(const QString& templ);
    bool showText() const { return m_showText; }
    void setShowText(bool show) { m_showText = show; }

    // ---- Line ----
    Distance lineWidth() const { return m_lineWidth; }
    void setLineWidth(Distance width) { m_lineWidth = width; }

private:
    ObjectKind m_kind;
    QString m_name;
    BoxMm m_box;
    bool m_visible = true;
    double m_rotation = 0;
    QColor m_color = Qt::black;
    QColor m_fill;
    FrameSpec m_frame;

    QString m_text;
    bool m_textIsTemplate = true;
    QString m_format;
    FontStyle m_font;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    bool m_wordWrap = true;
    bool m_shrinkToFit = false;
    double m_minFontSize = 0;
    double m_growMm = 0;

    QImage m_picture;
    QString m_pictureFile;
    bool m_picturePending = false;
    bool m_keepAspect = true;

    Symbology m_symbology = Symbology::Ean13;
    QString m_barcodeData;
    bool m_barcodeIsTemplate = true;
    bool m_showText = true;

    Distance m_lineWidth = Distance::mm(0.2);
};

} // namespace report
