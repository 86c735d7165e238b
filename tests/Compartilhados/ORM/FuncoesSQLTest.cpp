// SQL text helpers and the gzip-base64 text of entity JSON, checked against the gzip and base64 tools.
#include "Compartilhados/ORM/vxCodificacao.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(FuncoesSQL, EscapeCutAndLastPosition)
{
    // The apostrophe becomes a blank, the backslash is doubled, and ç passes through.
    EXPECT_EQ(EscapaTextoSQL(QStringLiteral("CAIXA D'AGUA c:\\x ç")), QStringLiteral("CAIXA D AGUA c:\\\\x ç"));

    // CortaTexto keeps the first n characters; an n beyond the length gives the whole text, and
    // zero or a negative n gives an empty one.
    EXPECT_EQ(CortaTexto("abcdef", 3), "abc");
    EXPECT_EQ(CortaTexto("abcdef", 10), "abcdef");
    EXPECT_EQ(CortaTexto("abcdef", 0), "");
    EXPECT_EQ(CortaTexto("abcdef", -2), "");

    struct Caso { const char* sub; const char* texto; int posicao; };
    // UltimaPosicaoTexto returns the 1-based position of the last match, ignoring case, and 0 when
    // there is none. In "aaa" the matches of "aa" overlap, at 1 and 2, so the result is 2. " order
    // by " in "select * from t ORDER BY a" starts at index 15, giving 16. The case "order by(a)"
    // has no blank after "by", so it gives 0.
    const Caso casos[] = {
        {"aa", "aaa", 2},
        {"", "abc", 0},
        {" order by ", "select * from t ORDER BY a", 16},
        {" order by ", "select * from (select a from t order by a) x order by b", 45},
        {" order by ", "select a from t order by(a)", 0},
        {" group by ", "select a from t", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(UltimaPosicaoTexto(QLatin1String(c.sub), QLatin1String(c.texto)), c.posicao) << c.texto;
}

TEST(GzipTexto, RoundTripsAndFormat)
{
    const QString textos[] = {QString(), QStringLiteral("{\"nome\":\"Pão de açúcar\"}"),
                              QStringLiteral("linha 1\r\nlinha 2 € 漢字"), QString(5000, QChar(u'x')) + "fim"};
    for (const QString& t : textos) {
        // Every output, even for empty text, starts with the same base64 prefix, stays on one
        // line, and decompresses back to the input.
        const QString gz = CompactaTextoGzip(t);
        EXPECT_TRUE(gz.startsWith("H4sIAAAAAAAC")) << "gzip header 1F 8B 08, no flags, time 0, best compression";
        EXPECT_FALSE(gz.contains('\n') || gz.contains('\r')) << "one line";
        EXPECT_EQ(DescompactaTextoGzip(gz), t);
    }

    // Line breaks every 76 characters, as mail-style base64 has them, are ignored.
    const QString gz = CompactaTextoGzip(QString(3000, QChar(u'é')) + QStringLiteral("abc123") .repeated(200));
    QString quebrado;
    // Splits the text into 76-character lines with CRLF, as mail-style base64 has them.
    for (int i = 0; i < gz.size(); i += 76)
        quebrado += gz.mid(i, 76) + "\r\n";
    EXPECT_EQ(DescompactaTextoGzip(quebrado), DescompactaTextoGzip(gz));
}

TEST(GzipTexto, AnythingButAnIntactGzipTextComesBackUnchanged)
{
    // Anything that is not a complete, valid gzip text is returned as it was given, never partly
    // decoded.
    const QString json = QStringLiteral("{\"codigo\":123,\"descricao\":\"ARROZ TIPO 1 5KG\",\"ativo\":true}");
    const QString gz = CompactaTextoGzip(json);
    const QString zlib = vxcodificacao::Base64(vxcodificacao::DeflateZlib(json.toUtf8()));
    QByteArray corrompido = vxcodificacao::DecodificaBase64(gz);
    // A gzip stream ends with a CRC-32 and a 4-byte size, so the byte 6 from the end lies inside
    // the CRC.
    corrompido[corrompido.size() - 6] = char(corrompido[corrompido.size() - 6] ^ 0x55); // inside the CRC-32
    const QString casos[] = {
        json,
        QStringLiteral("{}"),
        QString(),
        zlib,
        gz.left(gz.size() / 2),                 // stream cut short: never a partial text
        gz.left(gz.size() - 8),                 // trailer cut off
        vxcodificacao::Base64(corrompido),      // wrong CRC
    };
    for (const QString& c : casos)
        EXPECT_EQ(DescompactaTextoGzip(c), c) << c.toStdString();
}

namespace {

// Runs a shell command, feeds it the input and returns its standard output.
QByteArray executa(const QString& comando, const QByteArray& entrada)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), comando});
    p.waitForStarted();
    p.write(entrada);
    // Closing the write channel signals end of input; without it, gzip and base64 would keep
    // waiting for more.
    p.closeWriteChannel();
    p.waitForFinished();
    // A non-zero exit code is reported together with the command's standard error.
    EXPECT_EQ(p.exitCode(), 0) << comando.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace

TEST(GzipTexto, ReadsAndIsReadByTheGzipAndBase64Tools)
{
    const QString texto = QStringLiteral("[{\"codigobarra\":\"7891234567895\",\"status\":\"ativo\"}, ") .repeated(50) +
                          QStringLiteral("{\"descricao\":\"Feijão\"}]");
    const QByteArray utf8 = texto.toUtf8();

    // Ours, read by the tools.
    EXPECT_EQ(executa("base64 -d | gzip -dc", CompactaTextoGzip(texto).toLatin1()), utf8);

    // The tools' output at level 9 without name or time, read by ours; zlib at level 9 writes the same bytes.
    const QByteArray daFerramenta = executa("gzip -9 -n -c | base64 -w0", utf8);
    EXPECT_EQ(DescompactaTextoGzip(QString::fromLatin1(daFerramenta)), texto);
    EXPECT_EQ(QString::fromLatin1(daFerramenta), CompactaTextoGzip(texto));
}
