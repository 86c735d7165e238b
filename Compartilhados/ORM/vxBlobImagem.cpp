/*
 * Turns the bytes held in a TBlob into a QImage. An empty blob gives a null image. Otherwise the
 * image bytes, prepared according to ACompression, are loaded: ToPicture picks the Qt format from
 * the leading-byte signature, and ToBitmap always reads BMP. The out parameter is assigned only
 * after a successful load.
 */
#include "Compartilhados/ORM/vxBlobImagem.h"

#include "Compartilhados/ORM/vxErro.h"

void ToPicture(const TBlob& blob, QImage& APicture, bool ACompression)
{
    if (blob.ToBytes().isEmpty()) {
        APicture = QImage();
        return;
    }
    const QByteArray bytes = blob.BytesDaImagem(ACompression);
    const char* formato = nullptr;
    // Metafile and unrecognised data raise before any load is tried. Every other case sets a
    // format name that is passed to loadFromData, so Qt does not have to guess the format.
    switch (TipoImagemPorAssinatura(bytes)) {
    case TvxTipoImagem::Bitmap:
        formato = "BMP";
        break;
    case TvxTipoImagem::Jpeg:
        formato = "JPEG";
        break;
    case TvxTipoImagem::Tiff:
        formato = "TIFF";
        break;
    case TvxTipoImagem::Png:
        formato = "PNG";
        break;
    case TvxTipoImagem::Gif:
        formato = "GIF";
        break;
    case TvxTipoImagem::Icone:
        formato = "ICO";
        break;
    case TvxTipoImagem::Metafile:
        throw EvxErro(QStringLiteral("Imagem em formato metafile não é suportada"));
    case TvxTipoImagem::Nenhum:
        throw EvxErro(QStringLiteral("Invalid image"));
    }
    QImage imagem;
    if (!imagem.loadFromData(bytes, formato))
        throw EvxErro(QStringLiteral("Não foi possível carregar a imagem %1").arg(QLatin1String(formato)));
    APicture = imagem;
}

void ToBitmap(const TBlob& blob, QImage& ABitmap, bool ACompression)
{
    if (blob.ToBytes().isEmpty()) {
        ABitmap = QImage();
        return;
    }
    QImage imagem;
    if (!imagem.loadFromData(blob.BytesDaImagem(ACompression), "BMP"))
        throw EvxErro(QStringLiteral("Imagem bitmap inválida"));
    ABitmap = imagem;
}
