// Push button with a glyph left of its caption (the original's BitBtn). A kind gives the usual caption and
// glyph in one go ("OK", "Cancelar", "Sim", "Não", "Fechar"...).
#pragma once

#include <QIcon>
#include <QPushButton>

namespace vcl {

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    enum Kind { Custom, OK, Cancel, Yes, No, Close, Help, Abort, Retry, Ignore, All };
    Q_ENUM(Kind)

    explicit PictureButton(QWidget* parent = nullptr);
    PictureButton(const QString& caption, const QIcon& glyph, QWidget* parent = nullptr);

    const QIcon& glyph() const { return m_glyph; }
    void setGlyph(const QIcon& glyph);
    void setGlyph(const QString& resourcePath) { setGlyph(QIcon(resourcePath)); }

    Kind kind() const { return m_kind; }
    // Sets the kind's caption and glyph (Custom leaves both as they are).
    void setKind(Kind kind);
    static QString kindCaption(Kind kind);

private:
    QIcon m_glyph;
    Kind m_kind = Custom;
};

} // namespace vcl
