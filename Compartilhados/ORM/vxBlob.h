// A binary value held both as bytes and as base64 text (76-character lines separated by CR LF), optionally
// zlib-deflated. Entities carry pictures and other binary columns this way; JSON writes the base64 text.
#pragma once

#include <QByteArray>
#include <QSqlField>
#include <QString>

class TBlob {
public:
    // Loads the field's bytes (deflated when asked). A field that is not binary raises
    // "Column [name] must have blob value" and changes nothing.
    void SetBlobField(const QSqlField& Value, bool ACompression);
    void SetBytes(const QByteArray& Value);
    // Reads the whole file (deflated when asked); file errors raise EvxErro with the file name.
    void LoadFromFile(const QString& AFileName, bool ACompression);
    // Writes the bytes as held (still deflated when they are), replacing the file.
    void SaveToFile(const QString& FileName) const;

    const QByteArray& ToBytes() const { return FBase64Bytes; }
    // The bytes in base64 with line breaks.
    QString ToBytesString() const;
    // Holds the decoding of AString (characters outside the alphabet skipped) and keeps the text as given.
    bool ToStringBytes(const QString& AString);
    const QString& ToString() const { return FBase64String; }
    int ToSize() const { return int(FBase64Bytes.size()); }
    // Name of the field last loaded by SetBlobField.
    const QString& BlobField() const { return FBlobField; }

    // The bytes as the picture loaders want them: inflated when they were stored deflated.
    QByteArray BytesDaImagem(bool ACompression) const;

    bool operator==(const TBlob& other) const { return FBase64Bytes == other.FBase64Bytes; }

private:
    QString FBase64String;
    QByteArray FBase64Bytes;
    QString FBlobField;
};

// The bytes of a binary field as one line of base64; empty for a null, empty or non-binary field. Never throws.
QString BlobFieldParaBase64(const QSqlField& field);

// Picture kind by its leading bytes (at least 44 of them): the kinds the picture loaders accept.
enum class TvxTipoImagem { Nenhum, Bitmap, Jpeg, Tiff, Png, Metafile, Gif, Icone };
TvxTipoImagem TipoImagemPorAssinatura(const QByteArray& bytes);
