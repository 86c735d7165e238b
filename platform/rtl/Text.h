// Text helpers with the original's rules (blanks, quoting, upper-casing) and accent-free matching.
#pragma once

#include <QString>
#include <QStringView>

namespace rtl {

// 'it''s' quoting for SQL-looking texts and messages: "it's" -> "'it''s'".
QString quotedStr(const QString& text, QChar quote = u'\'');
// Reverses quotedStr when the text starts with the quote; otherwise returns the text unchanged.
QString dequotedStr(const QString& text, QChar quote = u'\'');

// What Trim removes: every character <= ' ', control characters included.
inline bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// True when trimming would leave nothing.
inline bool isAllBlank(QStringView text)
{
    for (const QChar c : text)
        if (!isBlank(c))
            return false;
    return true;
}

// Remove every blank at the ends.
QString trim(const QString& text);
QString trimLeft(const QString& text);
QString trimRight(const QString& text);

// ASCII-only case change (accents untouched), as UpperCase/LowerCase.
QString upperCase(const QString& text);
QString lowerCase(const QString& text);
// Full case change, accents included: "ação" -> "AÇÃO".
QString ansiUpperCase(const QString& text);
QString ansiLowerCase(const QString& text);
// Case-insensitive comparisons (accents compared by their upper-case form).
bool sameText(const QString& a, const QString& b);
int compareText(const QString& a, const QString& b);

// Latin letters without their marks: "AÇÚCAR" -> "ACUCAR", "pão" -> "pao"; other characters unchanged.
QString removeAccents(const QString& text);
// Key for accent- and case-insensitive searches: removeAccents(ansiUpperCase(text)).
QString searchKey(const QString& text);
// True when `needle` occurs in `haystack` ignoring case and accents ("acucar" in "AÇÚCAR CRISTAL").
bool containsLoose(const QString& haystack, const QString& needle);

// Filled on the left (right) with `fill` up to `width`; a longer text is returned unchanged.
QString padLeft(const QString& text, int width, QChar fill = u' ');
QString padRight(const QString& text, int width, QChar fill = u' ');
// Only the ASCII digits of the text: "789-1234 5" -> "78912345".
QString onlyDigits(const QString& text);
// True when the text is not empty and every character is an ASCII digit.
bool isDigits(const QString& text);

enum class ReplaceFlag { None = 0, All = 1, IgnoreCase = 2 };
inline ReplaceFlag operator|(ReplaceFlag a, ReplaceFlag b) { return ReplaceFlag(int(a) | int(b)); }
// Replace the first occurrence (or all with ReplaceFlag::All), optionally ignoring case.
QString stringReplace(const QString& text, const QString& from, const QString& to,
                      ReplaceFlag flags = ReplaceFlag::All);

// 1-based substring as Copy(s, index, count): out-of-range parts are clipped, never an error.
QString copy(const QString& text, int index, int count);
// 1-based position of `sub` in `text`, 0 when absent, as Pos.
int pos(const QString& sub, const QString& text);
// Text repeated `count` times (StringOfChar / DupeString).
QString stringOfChar(QChar c, int count);

} // namespace rtl
