/*
 * Formats and parses entity-JSON dates by fixed character positions, and writes doubles and
 * currency with '.' as the decimal separator. ParseJsonDate tries the year-first layout before the
 * day-first one, building on peca, hora, data and junta.
 */
#include "Compartilhados/ORM/Json/JsonBrUtils.h"

#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <cmath>

QString FormatJsonDate(rtl::TDateTime value, bool iso)
{
    // A zero serial is treated as no date.
    if (value == 0)
        return {};
    QString texto = iso ? rtl::formatDateTime(QStringLiteral("yyyy-mm-dd"), value) : rtl::dateToStr(value);
    // The time is added only when the serial has a fractional part, so a value at exact midnight
    // writes the date alone.
    if (rtl::frac(value) != 0)
        texto += QLatin1Char(' ') + rtl::formatDateTime(QStringLiteral("hh:nn:ss"), value);
    return texto;
}

namespace {

// A piece at a fixed 1-based position read as an integer; false when it is missing or not a number.
bool peca(const QString& text, int posicao, int tamanho, int& out)
{
    if (text.size() < posicao)
        return false;
    // Plain digits, the usual case, are read in place; anything else goes through the integer conversion.
    const QStringView pedaco = QStringView(text).mid(posicao - 1, tamanho);
    int valor = 0;
    for (QChar c : pedaco) {
        // A piece with a non-digit is handed to rtl::tryStrToInt as a whole, and that call decides
        // the result.
        if (c < u'0' || c > u'9')
            return rtl::tryStrToInt(pedaco.toString(), out);
        valor = valor * 10 + (c.unicode() - u'0');
    }
    if (pedaco.isEmpty())
        return false;
    out = valor;
    return true;
}

bool hora(const QString& text, int inicio, rtl::TDateTime& out)
{
    int h = 0, n = 0, s = 0;
    if (!peca(text, inicio, 2, h) || !peca(text, inicio + 3, 2, n) || !peca(text, inicio + 6, 2, s))
        return false;
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
        return false;
    out = rtl::encodeTime(h, n, s);
    return true;
}

bool data(const QString& text, int posAno, int posMes, int posDia, rtl::TDateTime& out)
{
    int a = 0, m = 0, d = 0;
    return peca(text, posAno, 4, a) && peca(text, posMes, 2, m) && peca(text, posDia, 2, d) &&
           rtl::tryEncodeDate(a, m, d, out);
}

// The sign of a serial covers both parts, so before the epoch the time is subtracted: day -1 at
// 06:00 (0.25) is stored as -1.25.
rtl::TDateTime junta(rtl::TDateTime d, rtl::TDateTime t) { return d >= 0 ? d + t : d - t; }

} // namespace

rtl::TDateTime ParseJsonDate(const QString& text)
{
    rtl::TDateTime d = 0, t = 0;
    // Year-first: year at 1, month at 6, day at 9. Day-first: day at 1, month at 4, year at 7.
    // Both layouts expect the time at 12, after one separator.
    if (data(text, 1, 6, 9, d)) {
        if (hora(text, 12, t))
            return junta(d, t);
        return d;
    }
    if (data(text, 7, 4, 1, d)) {
        if (hora(text, 12, t))
            return junta(d, t);
        return d;
    }
    return 0;
}

QString NumeroParaJson(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null"); // JSON has no NaN or infinity
    return rtl::floatToStr(value, u'.', 15);
}

QString NumeroParaJson(rtl::Currency value)
{
    // Any comma in the currToStr text is replaced with '.', so the decimal point is '.' whatever
    // the locale.
    return rtl::currToStr(value).replace(QLatin1Char(','), QLatin1Char('.'));
}
