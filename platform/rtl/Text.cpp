/*
 * Implements the text helpers on QString: quoting with a doubled quote character, trimming of
 * every character up to the space, ASCII-only and full case changes, accent removal, padding,
 * digit filtering, replacing, and 1-based substring and position lookups. The functions are
 * independent of each other. The trim family relies on isBlank from the header. searchKey and
 * containsLoose build on removeAccents after upper-casing. Several functions return the input
 * string itself when nothing would change, which avoids a copy.
 */
#include "platform/rtl/Text.h"

namespace rtl {

namespace {

// Base letters of U+00C0..U+00FF; 0 keeps the character (Æ, Ø, ß, × ...: no plain letter of their own).
constexpr char16_t Latin1Base[64] = {
    u'A', u'A', u'A', u'A', u'A', u'A', 0,    u'C', u'E', u'E', u'E', u'E', u'I', u'I', u'I', u'I',
    0,    u'N', u'O', u'O', u'O', u'O', u'O', 0,    0,    u'U', u'U', u'U', u'U', u'Y', 0,    0,
    u'a', u'a', u'a', u'a', u'a', u'a', 0,    u'c', u'e', u'e', u'e', u'e', u'i', u'i', u'i', u'i',
    0,    u'n', u'o', u'o', u'o', u'o', u'o', 0,    0,    u'u', u'u', u'u', u'u', u'y', 0,    u'y',
};

} // namespace

QString quotedStr(const QString& text, QChar quote)
{
    QString out;
    // Two extra places are reserved for the enclosing quotes; doubled quotes may still grow the
    // string.
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        out += c;
        // Each embedded quote is written twice, so "it's" becomes 'it''s', and dequotedStr can
        // tell it from the closing quote.
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

QString dequotedStr(const QString& text, QChar quote)
{
    if (text.isEmpty() || text[0] != quote)
        return text;
    QString out;
    out.reserve(text.size());
    // Reading starts after the opening quote. A doubled quote gives one quote character, and a
    // single quote ends the text, dropping whatever follows it. Without a closing quote the rest
    // is copied as it stands: "'ab" gives "ab".
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                out += quote;
                ++i;
                continue;
            }
            break; // closing quote
        }
        out += text[i];
    }
    return out;
}

QString trim(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    // The original string is returned when no blank was removed.
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

QString trimLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return start == 0 ? text : text.mid(start);
}

QString trimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return end == text.size() ? text : text.left(end);
}

QString upperCase(const QString& text)
{
    QString out = text;
    // Only a..z move down to A..Z; accented letters such as ç stay as they are, unlike
    // ansiUpperCase, which uses QString::toUpper.
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

QString lowerCase(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

QString ansiUpperCase(const QString& text)
{
    return text.toUpper();
}

QString ansiLowerCase(const QString& text)
{
    return text.toLower();
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int compareText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

QString removeAccents(const QString& text)
{
    qsizetype i = 0;
    // Every character below U+00C0 passes unchanged. A text with no higher character is returned
    // as it is; otherwise the copy starts with the unchanged prefix.
    while (i < text.size() && text[i].unicode() < 0xC0)
        ++i;
    if (i == text.size())
        return text; // the usual case: nothing to change
    QString out = text.left(i);
    out.reserve(text.size());
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0xC0) {
            out += QChar(c);
        } else if (c <= 0xFF) {
            // For U+00C0..U+00FF the table, indexed from U+00C0, gives the base letter; a 0 entry
            // keeps the character itself.
            const char16_t base = Latin1Base[c - 0xC0];
            out += QChar(base ? base : c);
        } else if (QChar(c).category() == QChar::Mark_NonSpacing) {
            // A combining mark typed on its own (decomposed input): dropped.
        } else if (QChar::isHighSurrogate(c)) {
            out += QChar(c);
        } else {
            // Any other character is decomposed (NFD) into its base and combining marks, and the
            // marks are dropped.
            const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
            for (QChar part : decomposed)
                if (part.category() != QChar::Mark_NonSpacing)
                    out += part;
        }
    }
    return out;
}

QString searchKey(const QString& text)
{
    // Upper-casing first gives "ação" and "AÇÃO" the same key, "ACAO".
    return removeAccents(text.toUpper());
}

bool containsLoose(const QString& haystack, const QString& needle)
{
    // Both sides become search keys, so "acucar" is found in "AÇÚCAR CRISTAL". An empty needle
    // matches any haystack.
    return searchKey(haystack).contains(searchKey(needle));
}

QString padLeft(const QString& text, int width, QChar fill)
{
    return text.rightJustified(width, fill);
}

QString padRight(const QString& text, int width, QChar fill)
{
    return text.leftJustified(width, fill);
}

QString onlyDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

bool isDigits(const QString& text)
{
    // An empty text is not taken as digits.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString stringReplace(const QString& text, const QString& from, const QString& to, ReplaceFlag flags)
{
    // An empty search text leaves the text unchanged.
    if (from.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = (int(flags) & int(ReplaceFlag::IgnoreCase)) ? Qt::CaseInsensitive
                                                                                : Qt::CaseSensitive;
    QString out = text;
    if (int(flags) & int(ReplaceFlag::All))
        return out.replace(from, to, cs);
    // Without ReplaceFlag::All, only the first match from the start is replaced.
    const qsizetype at = out.indexOf(from, 0, cs);
    if (at >= 0)
        out.replace(at, from.size(), to);
    return out;
}

QString copy(const QString& text, int index, int count)
{
    // An index below 1 is clipped to 1, and mid clips a count past the end: copy("abcde", 4, 10)
    // gives "de".
    if (index < 1)
        index = 1;
    if (count <= 0 || index > text.size())
        return QString();
    return text.mid(index - 1, count);
}

int pos(const QString& sub, const QString& text)
{
    if (sub.isEmpty())
        return 0;
    // indexOf gives -1 when the text is absent, so the result is 0; a match at index 0 gives 1.
    return int(text.indexOf(sub)) + 1;
}

QString stringOfChar(QChar c, int count)
{
    // A zero or negative count gives an empty string.
    return count > 0 ? QString(count, c) : QString();
}

} // namespace rtl
