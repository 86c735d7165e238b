/*
 * Builds SQL text pieces that do not depend on the regional settings: quoted literals, ISO dates
 * and times, numbers with a chosen decimal mark, and the check for names spliced into statements.
 * The number texts come from the rtl formatters, and their ',' is swapped for the requested
 * separator. ArredondaPrecisao reads such a text back through the locale-free parser.
 */
#include "Compartilhados/ORM/vxValorSQL.h"

#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/Numbers.h"

#include <cmath>

namespace vxsql {

QString TextoSQL(const QString& texto, bool IsPG)
{
    QString s;
    s.reserve(texto.size() + 2);
    s += QLatin1Char('\'');
    for (const QChar c : texto) {
        // Example: it's becomes 'it''s'. On MySQL a\b becomes 'a\\b'; on PostgreSQL it stays
        // 'a\b'.
        if (c == QLatin1Char('\''))
            s += QLatin1String("''");
        else if (c == QLatin1Char('\\') && !IsPG)
            s += QLatin1String("\\\\");
        else
            s += c;
    }
    s += QLatin1Char('\'');
    return s;
}

static QString doisDigitos(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString DataISO(rtl::TDateTime serial)
{
    int a = 0, m = 0, d = 0;
    rtl::decodeDate(serial, a, m, d);
    // The year is padded to four digits, so year 987 reads "0987".
    return QString::number(a).rightJustified(4, QLatin1Char('0')) + QLatin1Char('-') + doisDigitos(m) +
           QLatin1Char('-') + doisDigitos(d);
}

QString HoraISO(rtl::TDateTime serial)
{
    int h = 0, n = 0, s = 0, z = 0;
    rtl::decodeTime(serial, h, n, s, z);
    return doisDigitos(h) + QLatin1Char(':') + doisDigitos(n) + QLatin1Char(':') + doisDigitos(s);
}

QString DataHoraISO(rtl::TDateTime serial)
{
    return DataISO(serial) + QLatin1Char(' ') + HoraISO(serial);
}

static QString comSeparador(QString texto, QChar separador)
{
    // The text's ',' is taken as the decimal mark. Any other separator replaces each ',' in it.
    if (separador != QLatin1Char(','))
        texto.replace(QLatin1Char(','), separador);
    return texto;
}

QString NumeroTexto(double valor, int precisao, QChar separador)
{
    if (precisao > 0)
        return comSeparador(rtl::formatFixed(valor, precisao), separador);
    return rtl::floatToStr(valor, separador, 16);
}

QString NumeroTexto(rtl::Currency valor, int precisao, QChar separador)
{
    if (precisao > 0)
        return comSeparador(rtl::formatFixed(valor, precisao), separador);
    return comSeparador(rtl::currToStr(valor), separador);
}

double ArredondaPrecisao(double valor, int precisao)
{
    // A precision outside 1..15, NaN and infinities come back untouched.
    if (precisao < 1 || precisao > 15 || !std::isfinite(valor))
        return valor;
    return rtl::formatFixed(valor, precisao).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

static bool parteIdentificador(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool letra = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digito = c >= u'0' && c <= u'9';
        // A digit is accepted only from the second character on, so "a1" passes and "1a" fails.
        // Letters beyond ASCII fail too.
        if (!letra && !(digito && i > 0))
            return false;
    }
    return true;
}

bool IdentificadorValido(const QString& nome)
{
    const qsizetype ponto = nome.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return parteIdentificador(nome);
    // Only the first dot splits. "t.col" passes, but "a.b.c" fails because its right part still
    // holds a dot, and ".col" or "t." fail on their empty part.
    return parteIdentificador(QStringView(nome).left(ponto)) && parteIdentificador(QStringView(nome).mid(ponto + 1));
}

const QString& ExigeIdentificador(const QString& nome)
{
    if (!IdentificadorValido(nome))
        throw EvxErro(QStringLiteral("Nome de coluna inválido: \"%1\"").arg(nome));
    // The same reference comes back, so the call can sit inside the statement text it guards.
    return nome;
}

} // namespace vxsql
