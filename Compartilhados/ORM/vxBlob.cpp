/*
 * Keeps a TBlob's bytes and its base64 text in step: each setter stores the bytes, deflating them
 * first when asked, and then regenerates the lined base64 text. ToStringBytes is the exception and
 * keeps the caller's text as given. BytesDaImagem inflates the bytes back when the caller says
 * they were stored deflated. Free helpers turn a binary SQL field into single-line base64 and
 * guess a picture kind from the leading bytes.
 */
#include "Compartilhados/ORM/vxBlob.h"

#include "Compartilhados/ORM/vxCodificacao.h"
#include "Compartilhados/ORM/vxErro.h"

#include <QFile>

namespace {

bool ehCampoBinario(const QSqlField& field) { return field.metaType().id() == QMetaType::QByteArray; }

} // namespace

void TBlob::SetBlobField(const QSqlField& Value, bool ACompression)
{
    if (!ehCampoBinario(Value))
        throw EvxErro(QStringLiteral("Column [%1] must have blob value").arg(Value.name()));
    const QByteArray bytes = Value.value().toByteArray();
    FBase64Bytes = ACompression ? vxcodificacao::DeflateZlib(bytes) : bytes;
    FBlobField = Value.name();
    // The text is rebuilt from the stored bytes, so it encodes the deflated form whenever
    // compression was asked for.
    FBase64String = ToBytesString();
}

void TBlob::SetBytes(const QByteArray& Value)
{
    FBase64Bytes = Value;
    FBase64String = ToBytesString();
}

void TBlob::LoadFromFile(const QString& AFileName, bool ACompression)
{
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EvxErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(AFileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    SetBytes(ACompression ? vxcodificacao::DeflateZlib(bytes) : bytes);
}

void TBlob::SaveToFile(const QString& FileName) const
{
    QFile f(FileName);
    // The size check catches a partial write as well as a failed open; after a failed write the
    // file has already been truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(FBase64Bytes) != FBase64Bytes.size())
        throw EvxErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(FileName, f.errorString()));
}

QString TBlob::ToBytesString() const { return vxcodificacao::Base64EmLinhas(FBase64Bytes); }

bool TBlob::ToStringBytes(const QString& AString)
{
    FBase64Bytes = vxcodificacao::DecodificaBase64(AString);
    FBase64String = AString;
    // Always returns true, even for text that holds no valid characters.
    return true;
}

QByteArray TBlob::BytesDaImagem(bool ACompression) const
{
    return ACompression ? vxcodificacao::InflateZlib(FBase64Bytes) : FBase64Bytes;
}

QString BlobFieldParaBase64(const QSqlField& field)
{
    if (!field.isValid() || !ehCampoBinario(field) || field.isNull())
        return {};
    const QByteArray bytes = field.value().toByteArray();
    // An empty value gives empty text instead of being encoded.
    return bytes.isEmpty() ? QString() : vxcodificacao::Base64(bytes);
}

TvxTipoImagem TipoImagemPorAssinatura(const QByteArray& b)
{
    // Below 44 bytes nothing is tested, because the metafile check reads bytes 40 to 43.
    if (b.size() < 44)
        return TvxTipoImagem::Nenhum;
    auto u = [&](int i) { return uchar(b[i]); };
    // The first word decides alone for bitmap, JPEG and the two TIFF byte orders.
    if (u(0) == 0x42 && u(1) == 0x4D)
        return TvxTipoImagem::Bitmap;
    if (u(0) == 0xFF && u(1) == 0xD8)
        return TvxTipoImagem::Jpeg;
    if (u(0) == 0x49 && u(1) == 0x49)
        return (u(2) == 0x2A && u(3) == 0x00) ? TvxTipoImagem::Tiff : TvxTipoImagem::Nenhum;
    if (u(0) == 0x4D && u(1) == 0x4D)
        return (u(2) == 0x00 && u(3) == 0x2A) ? TvxTipoImagem::Tiff : TvxTipoImagem::Nenhum;
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return TvxTipoImagem::Png;
    if (u(0) == 0xD7 && u(1) == 0xCD && u(2) == 0xC6 && u(3) == 0x9A)
        return TvxTipoImagem::Metafile;
    if (u(0) == 0x01 && u(1) == 0 && u(2) == 0 && u(3) == 0 && b.mid(40, 4) == QByteArray(" EMF"))
        return TvxTipoImagem::Metafile;
    if (b.startsWith("GIF"))
        return TvxTipoImagem::Gif;
    // Tests only bytes 2 and 3, the loosest check, so it runs last, after every other kind has had
    // its chance to match.
    if (u(2) == 0x01 && u(3) == 0x00)
        return TvxTipoImagem::Icone;
    return TvxTipoImagem::Nenhum;
}
