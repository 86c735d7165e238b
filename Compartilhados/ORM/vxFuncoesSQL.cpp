/*
 * Text helpers for SQL and storage: quote handling, truncation, case-insensitive search, and gzip
 * text carried as Base64.
 */
#include "Compartilhados/ORM/vxFuncoesSQL.h"

#include "Compartilhados/ORM/vxCodificacao.h"
#include "platform/rtl/Text.h"

QString EscapaTextoSQL(const QString& S)
{
    QString r = S;
    // A quote becomes a space, not a doubled quote: "d'agua" gives "d agua".
    r.replace(QLatin1Char('\''), QLatin1Char(' '));
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return r;
}

QString CortaTexto(const QString& S, int N)
{
    if (N <= 0)
        return {};
    return S.left(N);
}

int UltimaPosicaoTexto(const QString& SubStr, const QString& Text)
{
    if (SubStr.isEmpty())
        return 0;
    const QString sub = rtl::lowerCase(SubStr);
    const QString texto = rtl::lowerCase(Text);
    // The result is 1-based, and 0 when the text is absent: "a" in "Banana" gives 6.
    return int(texto.lastIndexOf(sub)) + 1;
}

QString CompactaTextoGzip(const QString& texto)
{
    return vxcodificacao::Base64(vxcodificacao::DeflateGzip(texto.toUtf8()));
}

QString DescompactaTextoGzip(const QString& texto)
{
    QByteArray bytes;
    if (!vxcodificacao::InflateGzip(vxcodificacao::DecodificaBase64(texto), bytes))
        return texto;
    return QString::fromUtf8(bytes);
}
