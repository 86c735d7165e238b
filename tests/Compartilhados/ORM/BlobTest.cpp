// Blob values: the base64 text with its line breaks, zlib compression, dataset fields and picture signatures.
#include "Compartilhados/ORM/vxBlobImagem.h"
#include "Compartilhados/ORM/vxCodificacao.h"
#include "Compartilhados/ORM/vxErro.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A full 76-character line is followed by CR LF.
TEST(Blob, Base64BreaksLinesAfterEvery76Characters)
{
    TBlob b;
    // 57 bytes encode to exactly 76 characters; adding CR LF gives 78.
    b.SetBytes(QByteArray(57, 'x'));
    EXPECT_EQ(b.ToString().size(), 78);
    EXPECT_TRUE(b.ToString().endsWith("\r\n")) << "a line that is exactly full is still followed by CR LF";

    // 58 bytes give 80 characters: one full line plus a 4-character line padded with "==". The
    // split yields two elements, so the partial last line has no trailing CR LF.
    b.SetBytes(QByteArray(58, 'x'));
    const QStringList linhas = b.ToString().split("\r\n");
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].size(), 76);
    EXPECT_EQ(linhas[1].size(), 4);
    EXPECT_TRUE(linhas[1].endsWith("=="));
    // ToSize counts decoded bytes, not text characters.
    EXPECT_EQ(b.ToSize(), 58);

    b.SetBytes(QByteArray(200, 'y'));
    EXPECT_EQ(b.ToString(), b.ToBytesString());
}

TEST(Blob, ToStringBytesKeepsTheTextAndDecodesIgnoringBreaks)
{
    // Five copies make the data longer than one 57-byte line, so the encoded text must contain
    // breaks.
    const QByteArray bytes = QByteArray::fromHex("00ff10203040506070808090a0b0c0d0e0f0") .repeated(5);
    TBlob comQuebras, semQuebras;
    const QString texto = vxcodificacao::Base64EmLinhas(bytes);
    ASSERT_TRUE(texto.contains("\r\n"));
    EXPECT_TRUE(comQuebras.ToStringBytes(texto));
    // The same text without its breaks must decode to identical bytes.
    semQuebras.ToStringBytes(QString(texto).remove("\r\n"));
    EXPECT_EQ(comQuebras.ToBytes(), bytes);
    EXPECT_EQ(semQuebras.ToBytes(), bytes);
    EXPECT_EQ(comQuebras.ToString(), texto) << "the text is kept as given";
}

TEST(Blob, CompressionIsAZlibStreamAtTheDefaultLevel)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("dados.bin");
    const QByteArray conteudo = QByteArray("etiqueta ").repeated(300);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    TBlob b;
    // The true argument compresses the file's content while loading it.
    b.LoadFromFile(arquivo, true);
    // 78 9C: zlib header of window 32 KiB at the default level.
    EXPECT_EQ(b.ToBytes().left(2).toHex(), "789c");
    EXPECT_LT(b.ToSize(), conteudo.size());
    // BytesDaImagem(true) inflates back to the original content.
    EXPECT_EQ(b.BytesDaImagem(true), conteudo);

    const QString copia = pasta.filePath("copia.bin");
    b.SaveToFile(copia);
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), b.ToBytes()) << "saved as held, still deflated";

    TBlob cru;
    cru.LoadFromFile(arquivo, false);
    // Asking to inflate bytes that were loaded uncompressed throws rather than returning garbage.
    EXPECT_THROW(cru.BytesDaImagem(true), EvxErro) << "raw bytes are no zlib stream";
    EXPECT_THROW(cru.LoadFromFile(pasta.filePath("nao-existe"), false), EvxErro);
}

TEST(Blob, DatasetFields)
{
    QSqlField binario("foto", QMetaType(QMetaType::QByteArray));
    binario.setValue(QByteArray("abc"));
    TBlob b;
    // A byte-typed field is accepted, and BlobField then reports that field's name.
    b.SetBlobField(binario, false);
    EXPECT_EQ(b.ToBytes(), "abc");
    EXPECT_EQ(b.BlobField(), "foto");

    QSqlField texto("nome", QMetaType(QMetaType::QString));
    texto.setValue(QStringLiteral("x"));
    try {
        // A string-typed field is rejected with this exact message, and the bytes held earlier are
        // kept.
        b.SetBlobField(texto, false);
        FAIL();
    } catch (const EvxErro& e) {
        EXPECT_EQ(e.Message(), "Column [nome] must have blob value");
    }
    EXPECT_EQ(b.ToBytes(), "abc") << "unchanged after the error";

    // The three bytes "abc" encode to the four characters "YWJj".
    EXPECT_EQ(BlobFieldParaBase64(binario), "YWJj");
    QSqlField nulo("foto", QMetaType(QMetaType::QByteArray));
    QSqlField vazio("foto", QMetaType(QMetaType::QByteArray));
    vazio.setValue(QByteArray(""));
    // A null field, an empty value, a text-typed field and a default-constructed field all give an
    // empty string.
    for (const QSqlField& f : {nulo, vazio, texto, QSqlField()})
        EXPECT_TRUE(BlobFieldParaBase64(f).isEmpty()) << f.name().toStdString();
}

TEST(Blob, PictureKindByLeadingBytes)
{
    // Pads each signature with filler bytes up to 44 bytes by default, so only the leading bytes
    // tell the cases apart.
    auto com = [](const QByteArray& inicio, int tamanho = 44) {
        QByteArray b = inicio;
        b.append(QByteArray(qMax(0, tamanho - int(inicio.size())), '\x07'));
        return b;
    };
    QByteArray emf = com(QByteArray::fromHex("01000000"));
    // Places the " EMF" mark at offset 40; without it the same leading bytes give Nenhum.
    emf.replace(40, 4, " EMF");
    struct Caso { QByteArray bytes; TvxTipoImagem tipo; const char* descricao; };
    const Caso casos[] = {
        {com("BM"), TvxTipoImagem::Bitmap, "bitmap"},
        {com(QByteArray::fromHex("ffd8")), TvxTipoImagem::Jpeg, "jpeg"},
        {com(QByteArray::fromHex("49492a00")), TvxTipoImagem::Tiff, "tiff II"},
        {com(QByteArray::fromHex("4d4d002a")), TvxTipoImagem::Tiff, "tiff MM"},
        {com(QByteArray::fromHex("49490100")), TvxTipoImagem::Nenhum, "II with another word is not tried further"},
        {com(QByteArray::fromHex("89504e470d0a1a0a")), TvxTipoImagem::Png, "png"},
        {com(QByteArray::fromHex("89504e470d0a1a0a"), 40), TvxTipoImagem::Nenhum, "png shorter than 44 bytes"},
        {com(QByteArray::fromHex("d7cdc69a")), TvxTipoImagem::Metafile, "placeable metafile"},
        {emf, TvxTipoImagem::Metafile, "enhanced metafile"},
        {com(QByteArray::fromHex("01000000")), TvxTipoImagem::Nenhum, "no EMF mark"},
        {com("GIF89a"), TvxTipoImagem::Gif, "gif"},
        {com(QByteArray::fromHex("00000100")), TvxTipoImagem::Icone, "icon"},
        {com("hello"), TvxTipoImagem::Nenhum, "text"},
    };
    // The short PNG case shows that a signature alone is not enough under 44 bytes.
    for (const auto& c : casos)
        EXPECT_EQ(TipoImagemPorAssinatura(c.bytes), c.tipo) << c.descricao;
}

TEST(Blob, PicturesLoadIntoACopy)
{
    QImage origem(8, 6, QImage::Format_RGB32);
    origem.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(origem.save(&buffer, "PNG"));

    TBlob b;
    // The PNG is stored deflated, and ToPicture with true inflates it before decoding.
    b.SetBytes(vxcodificacao::DeflateZlib(png));
    QImage imagem;
    ToPicture(b, imagem, true);
    EXPECT_EQ(imagem.size(), QSize(8, 6));
    EXPECT_EQ(imagem.pixelColor(3, 3), QColor(Qt::red));

    TBlob lixo;
    lixo.SetBytes(QByteArray(60, 'z'));
    try {
        // Bytes that do not decode as a picture throw "Invalid image" and leave the target picture
        // untouched.
        ToPicture(lixo, imagem, false);
        FAIL();
    } catch (const EvxErro& e) {
        EXPECT_EQ(e.Message(), "Invalid image");
    }
    EXPECT_EQ(imagem.size(), QSize(8, 6)) << "the picture is unchanged after the error";
    EXPECT_THROW(ToBitmap(lixo, imagem, false), EvxErro);

    // An empty blob does not throw; it resets the picture to null.
    ToPicture(TBlob(), imagem, false);
    EXPECT_TRUE(imagem.isNull()) << "an empty value clears the picture";
}
