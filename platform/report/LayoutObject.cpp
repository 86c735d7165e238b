/*
 * Implements the LayoutObject setters whose values come in pairs: a text or barcode value with the
 * flag that says whether it is a template, and a picture with its file and a pending flag. A
 * picture is loaded from a file now (setPictureFile), given directly with no file (setPicture), or
 * remembered as a path to load later (setPicturePath, then loadPendingPicture). Each picture
 * setter writes all three picture fields, so they always agree.
 */
#include "platform/report/LayoutObject.h"

#include "platform/report/ReportError.h"

#include <QFileInfo>
#include <QImageReader>

namespace report {

LayoutObject::LayoutObject(ObjectKind kind, const QString& name) : m_kind(kind), m_name(name) {}

void LayoutObject::setText(const QString& value)
{
    m_text = value;
    m_textIsTemplate = false;
}

void LayoutObject::setTextTemplate(const QString& templ)
{
    m_text = templ;
    m_textIsTemplate = true;
}

void LayoutObject::setPictureFile(const QString& path)
{
    // A blank or whitespace-only path clears the picture instead of trying to read it.
    if (path.trimmed().isEmpty()) {
        m_picture = QImage();
        m_pictureFile.clear();
        m_picturePending = false;
        return;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // Throws before any member is assigned, so the object keeps its previous picture.
    if (image.isNull()) {
        const QString why = QFileInfo::exists(path) ? QStringLiteral("o arquivo não é uma imagem válida")
                                                    : QStringLiteral("o arquivo não existe");
        throw Error(QStringLiteral("Não foi possível carregar a imagem \"%1\": %2.").arg(path, why));
    }
    m_picture = std::move(image);
    m_pictureFile = path;
    m_picturePending = false;
}

void LayoutObject::setPicture(const QImage& image)
{
    m_picture = image;
    m_pictureFile.clear();
    m_picturePending = false;
}

void LayoutObject::setPicturePath(const QString& path)
{
    m_picture = QImage();
    // A blank path is stored as empty and leaves nothing pending; any other path is kept
    // untrimmed.
    m_pictureFile = path.trimmed().isEmpty() ? QString() : path;
    m_picturePending = !m_pictureFile.isEmpty();
}

void LayoutObject::loadPendingPicture()
{
    // When the read throws, m_picturePending stays true, so a later call tries the file again.
    if (m_picturePending)
        setPictureFile(m_pictureFile);
}

void LayoutObject::takePicture(const LayoutObject& other)
{
    // The pending flag is copied too, so a path not yet loaded stays pending in this object.
    m_picture = other.m_picture;
    m_pictureFile = other.m_pictureFile;
    m_picturePending = other.m_picturePending;
}

void LayoutObject::setBarcodeData(const QString& value)
{
    m_barcodeData = value;
    m_barcodeIsTemplate = false;
}

void LayoutObject::setBarcodeExpression(const QString& templ)
{
    m_barcodeData = templ;
    m_barcodeIsTemplate = true;
}

} // namespace report
