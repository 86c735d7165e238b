/*
 * Push button that keeps its icon as a glyph, plus kinds that set a Portuguese caption and a style
 * icon together; setKind builds on kindCaption and setGlyph.
 */
#include "platform/vcl/PictureButton.h"

#include <QStyle>

namespace vcl {

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {}

PictureButton::PictureButton(const QString& caption, const QIcon& glyph, QWidget* parent) : QPushButton(caption, parent)
{
    setGlyph(glyph);
}

void PictureButton::setGlyph(const QIcon& glyph)
{
    // Stored apart from the icon so that glyph() returns exactly what was last set.
    m_glyph = glyph;
    setIcon(glyph);
}

QString PictureButton::kindCaption(Kind kind)
{
    // Custom has no caption, so it yields an empty string.
    switch (kind) {
    case OK:
        return QStringLiteral("OK");
    case Cancel:
        return QStringLiteral("Cancelar");
    case Yes:
        return QStringLiteral("Sim");
    case No:
        return QStringLiteral("Não");
    case Close:
        return QStringLiteral("Fechar");
    case Help:
        return QStringLiteral("Ajuda");
    case Abort:
        return QStringLiteral("Abortar");
    case Retry:
        return QStringLiteral("Repetir");
    case Ignore:
        return QStringLiteral("Ignorar");
    case All:
        return QStringLiteral("Todos");
    case Custom:
        break;
    }
    return {};
}

void PictureButton::setKind(Kind kind)
{
    // The kind is recorded even for Custom, which changes neither text nor glyph.
    m_kind = kind;
    if (kind == Custom)
        return;
    setText(kindCaption(kind));
    // Starts at the OK icon, which OK and All keep; Yes gets its own, and Retry and Ignore share
    // the reload icon.
    QStyle::StandardPixmap pixmap = QStyle::SP_DialogOkButton;
    switch (kind) {
    case OK:
    case Yes:
    case All:
        pixmap = kind == Yes ? QStyle::SP_DialogYesButton : QStyle::SP_DialogOkButton;
        break;
    case Cancel:
    case Abort:
        pixmap = QStyle::SP_DialogCancelButton;
        break;
    case No:
        pixmap = QStyle::SP_DialogNoButton;
        break;
    case Close:
        pixmap = QStyle::SP_DialogCloseButton;
        break;
    case Help:
        pixmap = QStyle::SP_DialogHelpButton;
        break;
    case Retry:
    case Ignore:
        pixmap = QStyle::SP_BrowserReload;
        break;
    case Custom:
        break;
    }
    // The icon comes from the button's current style, so the same kind can look different under
    // another style.
    setGlyph(style()->standardIcon(pixmap));
}

} // namespace vcl
