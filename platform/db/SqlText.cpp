/*
 * Scans SQL text the way PostgreSQL or MariaDB reads it. skipQuotedOrComment() is the shared step:
 * given an index, it jumps over a quoted string, quoted name, dollar-quoted body or comment
 * starting there, or stays put. The statement splitter, parseParameters() and
 * isReadOnlyStatement() walk the text with it, so only the statement's own code is examined.
 * parseParameters() rewrites ":name" parameters into server placeholders, and
 * isReadOnlyStatement() reads the first keyword.
 */
#include "platform/db/SqlText.h"

#include <QHash>

namespace db::detail {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Returns the index just past the closing quote, or the text's end when it never closes. A doubled
// quote stays inside: for 'it''s' at index 0 the scan passes the pair at 3 and 4 and returns 7.
qsizetype skipQuote(const QString& s, qsizetype pos, QChar quote, bool backslashEscapes)
{
    const qsizetype n = s.size();
    qsizetype i = pos + 1;
    while (i < n) {
        const QChar c = s.at(i);
        if (backslashEscapes && c == u'\\') {
            i += 2;
            continue;
        }
        if (c == quote) {
            if (i + 1 < n && s.at(i + 1) == quote) { // doubled quote inside
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// "$tag$" at pos: returns the tag length including both dollars, 0 when it is not a dollar quote.
qsizetype dollarTag(const QString& s, qsizetype pos)
{
    // Examples: "$$" gives 2, "$fn$" gives 4, and "$fn" without a closing dollar gives 0.
    const qsizetype n = s.size();
    if (pos > 0 && (isIdentChar(s.at(pos - 1)) || s.at(pos - 1) == u'$'))
        return 0; // "a$b" is an identifier, not a quote
    qsizetype i = pos + 1;
    if (i < n && s.at(i) == u'$')
        return 2;
    if (i >= n || !isIdentStart(s.at(i)))
        return 0; // "$1" is a positional parameter
    while (i < n && (isIdentChar(s.at(i))))
        ++i;
    if (i < n && s.at(i) == u'$')
        return i - pos + 1;
    return 0;
}

} // namespace

qsizetype skipQuotedOrComment(const QString& s, qsizetype pos, Driver driver)
{
    const qsizetype n = s.size();
    if (pos >= n)
        return pos;
    const QChar c = s.at(pos);
    const QChar next = pos + 1 < n ? s.at(pos + 1) : QChar();
    const bool pg = driver == Driver::PostgreSQL;

    if (c == u'\'') {
        // E'...' keeps backslash escapes on PostgreSQL; MariaDB always has them.
        const bool escaped = !pg || (pos > 0 && (s.at(pos - 1) == u'E' || s.at(pos - 1) == u'e') &&
                                     (pos < 2 || !isIdentChar(s.at(pos - 2))));
        // The E must stand alone: in "E'a\'b'" the backslash escapes, while in "NAME'x'" the E
        // belongs to an identifier and the string has standard quoting.
        return skipQuote(s, pos, c, escaped);
    }
    if (c == u'"')
        return skipQuote(s, pos, c, !pg);
    if (!pg && c == u'`')
        return skipQuote(s, pos, c, false);
    if (c == u'-' && next == u'-') {
        // MariaDB needs a blank (or the end) after "--" for a comment.
        if (!pg && pos + 2 < n && !s.at(pos + 2).isSpace())
            return pos;
        // The index returned is past the newline, so the comment and its line break are skipped
        // together.
        const qsizetype eol = s.indexOf(u'\n', pos);
        return eol < 0 ? n : eol + 1;
    }
    if (!pg && c == u'#') {
        const qsizetype eol = s.indexOf(u'\n', pos);
        return eol < 0 ? n : eol + 1;
    }
    if (c == u'/' && next == u'*') {
        int depth = 1;
        qsizetype i = pos + 2;
        while (i < n && depth > 0) {
            if (s.at(i) == u'*' && i + 1 < n && s.at(i + 1) == u'/') {
                --depth;
                i += 2;
            } else if (pg && s.at(i) == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
                ++depth; // PostgreSQL comments nest
                i += 2;
            } else {
                ++i;
            }
        }
        return i;
    }
    if (pg && c == u'$') {
        const qsizetype len = dollarTag(s, pos);
        if (len == 0)
            return pos;
        const QStringView tag = QStringView(s).mid(pos, len);
        // The body ends at the next occurrence of the same tag, so "$fn$ ... $$ ... $fn$" keeps
        // the inner "$$" inside the body.
        const qsizetype close = s.indexOf(tag, pos + len);
        return close < 0 ? n : close + len;
    }
    return pos;
}

ParsedStatement parseParameters(const QString& sql, Driver driver)
{
    ParsedStatement out;
    out.text.reserve(sql.size());
    QHash<QString, int> indexOf; // case-folded name -> its index in out.names
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(sql, i, driver);
        if (skipped != i) {
            out.text += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == u':') {
            if (i + 1 < n && sql.at(i + 1) == u':') { // a cast
                out.text += u"::";
                i += 2;
                continue;
            }
            // Names match case-insensitively but keep the spelling of their first use. E.g. ":a,
            // :b, :A" gives "$1, $2, $1" with bindOrder [0, 1] on PostgreSQL, and "?, ?, ?" with
            // bindOrder [0, 1, 0] on MariaDB.
            if (i + 1 < n && isIdentStart(sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isIdentChar(sql.at(j)))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                // Looked up by hash: a bulk insert names tens of thousands of parameters.
                const auto found = indexOf.constFind(name.toCaseFolded());
                int index = found != indexOf.cend() ? *found : -1;
                if (index < 0) {
                    out.names << name;
                    index = int(out.names.size()) - 1;
                    indexOf.insert(name.toCaseFolded(), index);
                }
                if (driver == Driver::PostgreSQL) {
                    // The same name reuses its $n, so the value is sent once (the bind order is set below).
                    out.text += u'$' + QString::number(index + 1);
                } else {
                    out.text += u'?';
                    out.bindOrder << index;
                }
                i = j;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    if (driver == Driver::PostgreSQL) {
        // $n numbers follow first occurrence, so binding goes in name order.
        out.bindOrder.clear();
        for (int k = 0; k < out.names.size(); ++k)
            out.bindOrder << k;
    }
    return out;
}

bool isReadOnlyStatement(const QString& sql, Driver driver)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        // Opening parentheses are passed over, so "(SELECT ...) UNION ..." counts as a read.
        if (sql.at(i).isSpace() || sql.at(i) == u'(') {
            ++i;
            continue;
        }
        const qsizetype after = skipQuotedOrComment(sql, i, driver);
        // A quote stops the loop rather than being skipped, because a word after a string is not
        // the first keyword. The word read there is then empty, and the result is false.
        if (after == i || sql.at(i) == u'\'' || sql.at(i) == u'"' || sql.at(i) == u'`')
            break; // code, or a quoted text where a keyword should stand
        i = after;
    }
    qsizetype end = i;
    while (end < n && isIdentChar(sql.at(end)))
        ++end;
    const QStringView word = QStringView(sql).mid(i, end - i);
    for (const char* keyword : {"SELECT", "SHOW", "VALUES"}) {
        if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isPlainIdentifier(const QString& name)
{
    // At most one dot is allowed, and each part must be 1 to 63 characters: an ASCII letter or '_'
    // first, then ASCII letters, digits or '_'. "public.produto" passes, while "a.b.c", "x." and
    // names with accented letters fail.
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 63)
            return false;
        if (!(part.at(0).isLetter() && part.at(0).unicode() < 128) && part.at(0) != u'_')
            return false;
        for (QChar c : part) {
            if (!((c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_'))
                return false;
        }
    }
    return true;
}

} // namespace db::detail
