/*
 * Turns a dataset's local filter text into a row predicate in two stages: the Lexer and the
 * recursive-descent Parser build a FilterExpr tree, and compileNode turns that tree into a chain
 * of closures over QueryData columns. Text columns are tested on folded dictionary text, with
 * results memoised per dictionary id. Integer, temporal and real columns are compared with
 * literals converted once at compile time. Malformed text, unknown fields and values that do not
 * fit a field all throw Error of kind Usage. The returned predicate keeps raw pointers into
 * QueryData, so the data must outlive it.
 */
#include "platform/db/Filter.h"

#include "platform/db/Error.h"
#include "platform/db/QueryData.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

#include <QLocale>
#include <cmath>

namespace db::detail {

namespace {

// Every lexing and parsing failure ends here, quoting the whole filter text with a detail of what
// went wrong.
[[noreturn]] void syntax(const QString& filter, const QString& detail)
{
    throw Error(QStringLiteral("Filtro inválido: %1 (%2)").arg(filter, detail), Error::Kind::Usage);
}

// One lexical unit; text holds the unquoted string, the digits of a number or the bare field name.
struct Token {
    enum class Kind { End, Name, Number, String, Op, LParen, RParen, Comma };
    Kind kind = Kind::End;
    QString text;
};

// Splits a filter into tokens in one left-to-right pass and throws at the first character it
// cannot place.
class Lexer {
public:
    explicit Lexer(const QString& s) : m_s(s) {}

    // Each branch consumes one token and advances i past it. The vector always ends with an End
    // token, which is the parser's stop marker.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        const qsizetype n = m_s.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_s.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == u'\'') {
                // A quoted string runs to the next lone quote; reaching the end of the text
                // without one throws.
                QString text;
                qsizetype j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (m_s.at(j) == u'\'') {
                        // A doubled quote stands for one quote character, so 'it''s' yields the
                        // text it's.
                        if (j + 1 < n && m_s.at(j + 1) == u'\'') {
                            text += u'\'';
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    text += m_s.at(j++);
                }
                if (!closed)
                    syntax(m_s, QStringLiteral("aspas sem fechamento"));
                out.push_back({Token::Kind::String, text});
                i = j;
            } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i + 1 < n && m_s.at(i + 1).isDigit() &&
                                       (out.empty() || out.back().kind == Token::Kind::Op ||
                                        out.back().kind == Token::Kind::LParen ||
                                        out.back().kind == Token::Kind::Comma ||
                                        (out.back().kind == Token::Kind::Name && isKeyword(out.back().text))))) {
                // A sign or dot starts a number only where a value can begin: at the start, after
                // an operator, '(' or ',' or after a keyword. So "a-1" lexes as the name a
                // followed by a failing '-', while "a = -1" yields the number -1. Digits and dots
                // are taken greedily, so "1.2.3" becomes one token that literal() later rejects.
                qsizetype j = i + 1;
                while (j < n && (m_s.at(j).isDigit() || m_s.at(j) == u'.'))
                    ++j;
                out.push_back({Token::Kind::Number, m_s.mid(i, j - i)});
                i = j;
            } else if (c.isLetter() || c == u'_') {
                qsizetype j = i + 1;
                // Dots are part of a name, so a qualified name such as t.campo is one token.
                while (j < n && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == u'_' || m_s.at(j) == u'.'))
                    ++j;
                out.push_back({Token::Kind::Name, m_s.mid(i, j - i)});
                i = j;
            } else if (c == u'[' || c == u'"') {
                // A bracketed or double-quoted name may hold spaces or symbols; it ends at the
                // first matching closer, with no escaping.
                const QChar close = c == u'[' ? u']' : u'"';
                const qsizetype j = m_s.indexOf(close, i + 1);
                if (j < 0)
                    syntax(m_s, QStringLiteral("nome de campo sem fechamento"));
                out.push_back({Token::Kind::Name, m_s.mid(i + 1, j - i - 1)});
                i = j + 1;
            } else if (c == u'(') {
                out.push_back({Token::Kind::LParen, QStringLiteral("(")});
                ++i;
            } else if (c == u')') {
                out.push_back({Token::Kind::RParen, QStringLiteral(")")});
                ++i;
            } else if (c == u',') {
                out.push_back({Token::Kind::Comma, QStringLiteral(",")});
                ++i;
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
                // Two-character operators are "<=", ">=", "==", "!=" and "<>"; any other pair is
                // lexed as two separate operators.
                QString op(c);
                if (i + 1 < n && (m_s.at(i + 1) == u'=' || (c == u'<' && m_s.at(i + 1) == u'>')))
                    op += m_s.at(i + 1);
                if (op == u"!")
                    syntax(m_s, QStringLiteral("operador '!'"));
                const qsizetype len = op.size();
                // "!=" is stored as "<>", so later code only has to check "<>" for inequality.
                out.push_back({Token::Kind::Op, op == u"!=" ? QStringLiteral("<>") : op});
                i += len;
            } else {
                syntax(m_s, QStringLiteral("caractere '%1'").arg(c));
            }
        }
        out.push_back({Token::Kind::End, {}});
        return out;
    }

    // Keywords are matched case-insensitively. A plain name spelled like one of them cannot be
    // used as a field name unless it is bracketed.
    static bool isKeyword(const QString& w)
    {
        static const char* const words[] = {"and", "or", "not", "between", "like", "containing", "in", "is"};
        for (const char* k : words)
            if (w.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

private:
    // Holds a reference, not a copy: the lexer must not outlive the string it was built on.
    const QString& m_s;
};

// Recursive-descent parser over the token vector. The grammar is OR over AND over NOT, then
// parentheses or one field condition.
class Parser {
public:
    Parser(const QString& text, std::vector<Token> tokens) : m_text(text), m_t(std::move(tokens)) {}

    // After the top-level expression, any token other than End (for example a stray ')') is an
    // error, so trailing text is never ignored.
    std::shared_ptr<FilterExpr> parse()
    {
        auto e = parseOr();
        if (peek().kind != Token::Kind::End)
            syntax(m_text, QStringLiteral("'%1' inesperado").arg(peek().text));
        return e;
    }

private:
    const Token& peek() const { return m_t[m_pos]; }
    Token take() { return m_t[m_pos++]; }
    bool isWord(const char* w) const
    {
        return peek().kind == Token::Kind::Name && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expectWord(const char* w)
    {
        if (!isWord(w))
            syntax(m_text, QStringLiteral("esperado '%1'").arg(QLatin1String(w)));
        ++m_pos;
    }

    // OR binds loosest and groups to the left: "a=1 or b=2 or c=3" becomes Or(Or(a=1, b=2), c=3).
    std::shared_ptr<FilterExpr> parseOr()
    {
        auto left = parseAnd();
        while (isWord("or")) {
            ++m_pos;
            auto e = std::make_shared<FilterExpr>();
            e->kind = FilterExpr::Kind::Or;
            e->children = {left, parseAnd()};
            left = e;
        }
        return left;
    }

    std::shared_ptr<FilterExpr> parseAnd()
    {
        auto left = parseNot();
        while (isWord("and")) {
            ++m_pos;
            auto e = std::make_shared<FilterExpr>();
            e->kind = FilterExpr::Kind::And;
            e->children = {left, parseNot()};
            left = e;
        }
        return left;
    }

    // NOT recurses into itself so that "not not x" nests. A parenthesised group restarts at
    // parseOr, which is how brackets override precedence.
    std::shared_ptr<FilterExpr> parseNot()
    {
        if (isWord("not")) {
            ++m_pos;
            auto e = std::make_shared<FilterExpr>();
            e->kind = FilterExpr::Kind::Not;
            e->children = {parseNot()};
            return e;
        }
        if (peek().kind == Token::Kind::LParen) {
            ++m_pos;
            auto e = parseOr();
            if (take().kind != Token::Kind::RParen)
                syntax(m_text, QStringLiteral("falta ')'"));
            return e;
        }
        return parseCondition();
    }

    // Reads one value token. Only quoted text, numbers and the words null, true and false count as
    // values; anything else throws.
    FilterLiteral literal()
    {
        const Token t = take();
        FilterLiteral l;
        switch (t.kind) {
        case Token::Kind::String:
            l.kind = FilterLiteral::Kind::Text;
            l.text = t.text;
            return l;
        case Token::Kind::Number: {
            bool ok = false;
            l.number = QLocale::c().toDouble(t.text, &ok);
            if (!ok)
                syntax(m_text, QStringLiteral("número '%1'").arg(t.text));
            l.kind = FilterLiteral::Kind::Number;
            // A leading '+' is dropped from the kept text, so "+5" is shown and compared as "5".
            l.text = t.text.startsWith(u'+') ? t.text.mid(1) : t.text;
            return l;
        }
        case Token::Kind::Name:
            // Returns the default-constructed literal, whose kind is Null.
            if (t.text.compare(u"null", Qt::CaseInsensitive) == 0)
                return l;
            if (t.text.compare(u"true", Qt::CaseInsensitive) == 0 || t.text.compare(u"false", Qt::CaseInsensitive) == 0) {
                l.kind = FilterLiteral::Kind::Boolean;
                l.boolean = t.text.compare(u"true", Qt::CaseInsensitive) == 0;
                l.text = l.boolean ? QStringLiteral("True") : QStringLiteral("False");
                return l;
            }
            break;
        default: break;
        }
        syntax(m_text, QStringLiteral("valor esperado em vez de '%1'").arg(t.text));
    }

    // Parses "field [not] like|containing|between|in ..." or "field is [not] null" or "field op
    // value". A leading NOT is only accepted before LIKE, CONTAINING, BETWEEN and IN; "x not = 1"
    // and "x not is null" fall through to the error.
    std::shared_ptr<FilterExpr> parseCondition()
    {
        const Token name = take();
        if (name.kind != Token::Kind::Name || Lexer::isKeyword(name.text))
            syntax(m_text, QStringLiteral("nome de campo esperado em vez de '%1'").arg(name.text));
        auto e = std::make_shared<FilterExpr>();
        e->field = name.text;
        bool negated = false;
        if (isWord("not")) {
            ++m_pos;
            negated = true;
        }
        if (isWord("like")) {
            ++m_pos;
            e->kind = FilterExpr::Kind::Like;
            const FilterLiteral v = literal();
            if (v.kind != FilterLiteral::Kind::Text)
                syntax(m_text, QStringLiteral("LIKE pede um texto entre aspas"));
            e->values.push_back(v);
        } else if (isWord("containing")) {
            // A text typed by a user, found as it stands: its quotes, '%', '_' and '*' are characters.
            ++m_pos;
            e->kind = FilterExpr::Kind::Like;
            // The literal flag later makes the compiler search for the whole text as a substring
            // and skip wildcard analysis.
            e->literal = true;
            const FilterLiteral v = literal();
            if (v.kind != FilterLiteral::Kind::Text)
                syntax(m_text, QStringLiteral("CONTAINING pede um texto entre aspas"));
            e->values.push_back(v);
        } else if (isWord("between")) {
            ++m_pos;
            e->kind = FilterExpr::Kind::Between;
            // The two bounds are kept in order and the lower one comes first; "between 10 and 20"
            // consumes the inner AND itself, so it never reaches parseAnd.
            e->values.push_back(literal());
            expectWord("and");
            e->values.push_back(literal());
        } else if (isWord("in")) {
            ++m_pos;
            e->kind = FilterExpr::Kind::In;
            if (take().kind != Token::Kind::LParen)
                syntax(m_text, QStringLiteral("IN pede uma lista entre parênteses"));
            e->values.push_back(literal());
            while (peek().kind == Token::Kind::Comma) {
                ++m_pos;
                e->values.push_back(literal());
            }
            if (take().kind != Token::Kind::RParen)
                syntax(m_text, QStringLiteral("falta ')'"));
        } else if (!negated && isWord("is")) {
            // The NOT in "is not null" is read only here, after IS, and sets the same negated flag
            // that "not like" uses.
            ++m_pos;
            e->kind = FilterExpr::Kind::IsNull;
            if (isWord("not")) {
                ++m_pos;
                negated = true;
            }
            expectWord("null");
        } else if (!negated && peek().kind == Token::Kind::Op) {
            e->kind = FilterExpr::Kind::Compare;
            e->op = take().text;
            const FilterLiteral v = literal();
            // A null value is turned into an IsNull node. "x = null" tests for null; "x <> null"
            // becomes the negated form, and other operators with null throw.
            if (v.kind == FilterLiteral::Kind::Null) {
                // "campo = null" means IS NULL, as the original's filters read it.
                if (e->op != u"=" && e->op != u"<>")
                    syntax(m_text, QStringLiteral("comparação com null"));
                e->kind = FilterExpr::Kind::IsNull;
                negated = e->op == u"<>";
            } else {
                e->values.push_back(v);
            }
        } else {
            syntax(m_text, QStringLiteral("operador esperado depois de '%1'").arg(name.text));
        }
        e->negated = negated;
        return e;
    }

    const QString& m_text;
    std::vector<Token> m_t;
    size_t m_pos = 0;
};

// --- compiling --------------------------------------------------------------------------------------------

using Pred = std::function<bool(int)>;

// Maps a three-way result c (negative, zero or positive) to the truth of op. Anything not listed
// earlier falls to ">=", so op must be one the lexer can produce.
int cmpResult(const QString& op, int c)
{
    if (op == u"=")
        return c == 0;
    if (op == u"<>")
        return c != 0;
    if (op == u"<")
        return c < 0;
    if (op == u"<=")
        return c <= 0;
    if (op == u">")
        return c > 0;
    return c >= 0; // ">="
}

[[noreturn]] void badValue(const FilterLiteral& v, const FieldDef& def)
{
    throw Error(QStringLiteral("Filtro inválido: '%1' não é um valor válido para o campo '%2'").arg(v.text, def.name),
                Error::Kind::Usage);
}

// Converts a literal for a numeric column. Booleans give 1 or 0, text is tried first as a C-locale
// number and then through rtl::tryStrToFloat, and null or unparsable text throws via badValue.
double toNumber(const FilterLiteral& v, const FieldDef& def)
{
    switch (v.kind) {
    case FilterLiteral::Kind::Number: return v.number;
    case FilterLiteral::Kind::Boolean: return v.boolean ? 1 : 0;
    case FilterLiteral::Kind::Text: {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.text.trimmed(), &ok);
        if (ok)
            return d;
        double br = 0;
        if (rtl::tryStrToFloat(v.text, br))
            return br;
        badValue(v, def);
    }
    case FilterLiteral::Kind::Null: break;
    }
    badValue(v, def);
}

// The stored integer form of a date/time literal ('30/01/2024', '2024-01-30', '10:30', ...).
qint64 toStoredTime(const FilterLiteral& v, const FieldDef& def)
{
    // Only quoted text is accepted as a date or time; numbers and booleans throw.
    if (v.kind != FilterLiteral::Kind::Text)
        badValue(v, def);
    const QString t = v.text.trimmed();
    // Time fields try ISO first and then rtl::tryStrToTime, and yield milliseconds since midnight:
    // '10:30' gives 37800000.
    if (def.type == FieldType::Time) {
        QTime time = QTime::fromString(t, Qt::ISODateWithMs);
        if (!time.isValid()) {
            rtl::TDateTime s = 0;
            if (!rtl::tryStrToTime(t, s))
                badValue(v, def);
            time = rtl::toQTime(s);
        }
        return time.msecsSinceStartOfDay();
    }
    // When the full ISO parse fails, a plain ISO date is taken at the start of its day; the rtl
    // parsers are tried last.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid()) {
        rtl::TDateTime s = 0;
        if (!rtl::tryStrToDateTime(t, s) && !rtl::tryStrToDate(t, s))
            badValue(v, def);
        dt = rtl::toQDateTime(s);
    }
    // Worked values: '2024-01-30' is Julian day 2460340 for a Date field, while a Timestamp
    // '2024-01-30 10:30' gives 2460340*86400000 + 37800000. The keys are compared directly with
    // the column's stored ints, so they only match when the column stores this same encoding.
    if (def.type == FieldType::Date)
        return dt.date().toJulianDay();
    return dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay();
}

QString literalText(const FilterLiteral& v) { return v.text; }

// A test on a text value, memoised per dictionary entry so each distinct text is examined once.
Pred textPredicate(ColumnData& col, Fold fold, std::function<bool(const QString&)> test)
{
    // Memo slots hold 0 (not yet tested), 1 (match) or -1 (no match). They are indexed by
    // dictionary id and sized to the dictionary at compile time.
    auto memo = std::make_shared<std::vector<qint8>>(col.dict.size(), qint8(0));
    ColumnData* c = &col;
    // The closure keeps a raw pointer to the column and a shared memo; copies of the predicate
    // share one memo. A null row never matches.
    return [c, fold, test = std::move(test), memo](int row) {
        if (c->nulls[size_t(row)])
            return false;
        const quint32 id = c->ids[size_t(row)];
        // Ids added to the dictionary after compiling fall outside the memo and are tested afresh
        // on every call.
        if (id < memo->size()) {
            qint8& m = (*memo)[id];
            if (m == 0)
                m = test(c->foldedText(id, fold)) ? 1 : -1;
            return m > 0;
        }
        return test(c->foldedText(id, fold));
    };
}

Pred compileNode(const FilterExpr& e, QueryData& data, FilterOptions options);

// Builds the predicate for one leaf condition. The field name is resolved once here, and all
// literal conversion happens now rather than per row. An unknown field or a value the field cannot
// take throws.
Pred compileCondition(const FilterExpr& e, QueryData& data, FilterOptions options)
{
    const int column = data.columnOrThrow(e.field);
    ColumnData& col = data.cols[size_t(column)];
    const FieldDef& def = data.defs[size_t(column)];
    // Accent-insensitive folding wins when both options are set. The pattern and the keys are
    // folded the same way as the row text they are compared with.
    const Fold fold = options.testFlag(FilterOption::AccentInsensitive) ? Fold::Loose
                      : options.testFlag(FilterOption::CaseInsensitive) ? Fold::Upper
                                                                         : Fold::None;
    ColumnData* c = &col;

    // The plain IsNull test; a negated one is inverted by compileNode.
    if (e.kind == FilterExpr::Kind::IsNull)
        return [c](int row) { return bool(c->nulls[size_t(row)]); };

    if (e.kind == FilterExpr::Kind::Like) {
        // Classifying the pattern: '*abc*' gives lead, trail and core "abc", a substring search;
        // 'abc%' is a prefix test; '*abc' is a suffix test. A lone '*' has lead only and an empty
        // core, so it matches every non-null row.
        const QString pattern = foldText(e.values[0].text, fold);
        // The forms the program writes: '*x*', 'x%', '*x' and plain text, without a general glob.
        const bool lead = pattern.startsWith(u'*') || pattern.startsWith(u'%');
        const bool trail = pattern.size() > (lead ? 1 : 0) && (pattern.endsWith(u'*') || pattern.endsWith(u'%'));
        const QString core = pattern.mid(lead ? 1 : 0, pattern.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
        const bool simple = !core.contains(u'*') && !core.contains(u'%') && !core.contains(u'_');
        std::function<bool(const QString&)> test;
        // CONTAINING searches for the whole folded text, so '%', '_', '*' and quotes inside it are
        // plain characters.
        if (e.literal) {
            auto matcher = std::make_shared<QStringMatcher>(pattern, Qt::CaseSensitive);
            test = [matcher](const QString& s) { return matcher->indexIn(s) >= 0; };
        } else if (simple && lead && trail) {
            auto matcher = std::make_shared<QStringMatcher>(core, Qt::CaseSensitive);
            test = [matcher](const QString& s) { return matcher->indexIn(s) >= 0; };
        } else if (simple && trail) {
            test = [core](const QString& s) { return s.startsWith(core); };
        } else if (simple && lead) {
            test = [core](const QString& s) { return s.endsWith(core); };
        } else if (simple) {
            test = [core](const QString& s) { return s == core; };
        } else {
            // Wildcards inside the core fall back to the general glob on the folded pattern.
            test = [pattern](const QString& s) { return likeMatch(s, pattern); };
        }
        if (col.store == Store::Text)
            return textPredicate(col, fold, std::move(test));
        // Numbers and dates are matched by their text, as shown.
        QueryData* d = &data;
        // Non-text columns are formatted per row through asString and then folded; nothing is
        // memoised here.
        return [d, c, column, test, fold](int row) {
            if (c->nulls[size_t(row)])
                return false;
            return test(foldText(d->asString(column, c->get(row)), fold));
        };
    }

    // Comparisons, BETWEEN and IN reduce to "compare the row's value with literal k".
    std::vector<FilterLiteral> lits = e.values;
    // cmp(row, k) compares the row with literal k. combine only reads e while it builds; the
    // closures it returns copy op and count. The FilterExpr tree can therefore be freed after
    // compiling, but QueryData cannot.
    auto combine = [&e](auto cmp) -> Pred {
        // cmp(row, k) -> -1/0/1, or 2 when the row's value is null
        if (e.kind == FilterExpr::Kind::Compare) {
            const QString op = e.op;
            return [cmp, op](int row) {
                const int r = cmp(row, 0);
                return r != 2 && cmpResult(op, r);
            };
        }
        if (e.kind == FilterExpr::Kind::Between) {
            // Both bounds are inclusive: for BETWEEN 10 AND 20, a row of 20 gives a = 1 and
            // cmp(row, 1) = 0, so it matches.
            return [cmp](int row) {
                const int a = cmp(row, 0);
                return a != 2 && a >= 0 && cmp(row, 1) <= 0;
            };
        }
        const size_t count = e.values.size(); // IN
        // IN stops at the first equal literal. A null row returns false at the first check.
        return [cmp, count](int row) {
            for (size_t k = 0; k < count; ++k) {
                const int r = cmp(row, int(k));
                if (r == 2)
                    return false;
                if (r == 0)
                    return true;
            }
            return false;
        };
    };

    switch (col.store) {
    case Store::Text: {
        // Equality goes through textPredicate, so each distinct dictionary text is compared with
        // the folded key at most once.
        if (e.kind == FilterExpr::Kind::Compare && (e.op == u"=" || e.op == u"<>")) {
            // Equality needs no ordering: unequal lengths settle most rows at once (a search by one barcode
            // among a shop's every barcode).
            const QString key = foldText(literalText(lits.front()), fold);
            const bool igual = e.op == u"=";
            return textPredicate(col, fold, [key, igual](const QString& s) { return (s == key) == igual; });
        }
        std::vector<QString> keys;
        for (const FilterLiteral& l : lits)
            keys.push_back(foldText(literalText(l), fold));
        // Text tests depend on the text alone: memoise per dictionary entry.
        const Pred inner = combine([c, fold, keys](int row, int k) {
            if (c->nulls[size_t(row)])
                return 2;
            const int r = c->foldedText(c->ids[size_t(row)], fold).compare(keys[size_t(k)]);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        });
        // Ordering comparisons use QString::compare on the folded text, which orders by UTF-16
        // code units. The result depends only on the dictionary id, so it is memoised like
        // textPredicate.
        auto memo = std::make_shared<std::vector<qint8>>(col.dict.size(), qint8(0));
        return [c, inner, memo](int row) {
            if (c->nulls[size_t(row)])
                return false;
            const quint32 id = c->ids[size_t(row)];
            // As in textPredicate, ids added after compiling are evaluated without the memo.
            if (id >= memo->size())
                return inner(row);
            qint8& m = (*memo)[id];
            if (m == 0)
                m = inner(row) ? 1 : -1;
            return m > 0;
        };
    }
    case Store::Int: {
        // Date, Time and Timestamp values in Int storage are compared as 64-bit integers against
        // keys from toStoredTime.
        const bool temporal = def.type == FieldType::Date || def.type == FieldType::Time ||
                              def.type == FieldType::Timestamp;
        if (temporal) {
            std::vector<qint64> keys;
            for (const FilterLiteral& l : lits)
                keys.push_back(toStoredTime(l, def));
            return combine([c, keys](int row, int k) {
                if (c->nulls[size_t(row)])
                    return 2;
                const qint64 v = c->ints[size_t(row)];
                const qint64 key = keys[size_t(k)];
                return v < key ? -1 : (v > key ? 1 : 0);
            });
        }
        // For Boolean fields the quoted texts 'true' and 'false' (any case) become 1 and 0; every
        // other literal goes through toNumber.
        std::vector<double> keys;
        for (const FilterLiteral& l : lits)
            keys.push_back(def.type == FieldType::Boolean && l.kind == FilterLiteral::Kind::Text
                               ? (l.text.compare(u"true", Qt::CaseInsensitive) == 0 ? 1.0
                                  : l.text.compare(u"false", Qt::CaseInsensitive) == 0
                                      ? 0.0
                                      : toNumber(l, def))
                               : toNumber(l, def));
        return combine([c, keys](int row, int k) {
            if (c->nulls[size_t(row)])
                return 2;
            const double v = double(c->ints[size_t(row)]);
            const double key = keys[size_t(k)];
            return v < key ? -1 : (v > key ? 1 : 0);
        });
    }
    case Store::Double: {
        std::vector<double> keys;
        for (const FilterLiteral& l : lits)
            keys.push_back(toNumber(l, def));
        return combine([c, keys](int row, int k) {
            if (c->nulls[size_t(row)])
                return 2;
            // Tolerance example: with key 0.1, a stored 0.1000000000004 differs by 4e-13 and
            // counts as equal. With key 1e6 the tolerance widens to 1e-3.
            const double v = c->reals[size_t(row)];
            const double key = keys[size_t(k)];
            // Stored numerics are doubles: equal to the literal within rounding noise.
            if (std::abs(v - key) <= 1e-9 * std::max(1.0, std::abs(key)))
                return 0;
            return v < key ? -1 : 1;
        });
    }
    // Byte columns accept only IS NULL; any comparison, BETWEEN, IN or LIKE on them throws here.
    case Store::Bytes:
        throw Error(QStringLiteral("Filtro inválido: o campo '%1' não pode ser comparado").arg(def.name),
                    Error::Kind::Usage);
    }
    // Reached only for a store value that none of the cases handle, which yields an empty
    // std::function.
    return {};
}

// Compiles a node bottom-up. Children are compiled before their parent's closure is built, so a
// bad field anywhere throws before any row is tested.
Pred compileNode(const FilterExpr& e, QueryData& data, FilterOptions options)
{
    switch (e.kind) {
    case FilterExpr::Kind::And: {
        Pred a = compileNode(*e.children[0], data, options);
        Pred b = compileNode(*e.children[1], data, options);
        // && and || short-circuit, so the right child is not evaluated for rows the left child
        // already decides.
        return [a, b](int row) { return a(row) && b(row); };
    }
    case FilterExpr::Kind::Or: {
        Pred a = compileNode(*e.children[0], data, options);
        Pred b = compileNode(*e.children[1], data, options);
        return [a, b](int row) { return a(row) || b(row); };
    }
    case FilterExpr::Kind::Not: {
        Pred a = compileNode(*e.children[0], data, options);
        // Plain inversion: "not (x = 1)" matches rows where x is null, because the comparison
        // returned false for them.
        return [a](int row) { return !a(row); };
    }
    default: break;
    }
    Pred p = compileCondition(e, data, options);
    // An IsNull node is simply inverted. The other negated forms also reject null rows, so "x not
    // in (1)" does not match a null x, unlike "not (x in (1))".
    if (e.negated) {
        if (e.kind == FilterExpr::Kind::IsNull)
            return [p](int row) { return !p(row); };
        // NOT LIKE / NOT IN / NOT BETWEEN: a null value still matches nothing.
        const int column = data.columnOrThrow(e.field);
        ColumnData* c = &data.cols[size_t(column)];
        // The column is looked up again by name; it resolves to the same column compileCondition
        // used.
        return [p, c](int row) { return !c->nulls[size_t(row)] && !p(row); };
    }
    return p;
}

} // namespace

// Matches characters exactly, with no folding or escape character. On a mismatch after a star, the
// star is made to absorb one more text character and matching resumes just after it.
bool likeMatch(QStringView text, QStringView pattern)
{
    // Iterative glob with backtracking to the last star.
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    // Trace of "abcbd" against "a*bd": 'a' matches, the star records t=1, and 'b' matches. 'c'
    // fails against 'd', so the star retries from t=2 and then t=3, where "bd" matches to the end.
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            // Backtracking only ever returns to the most recent star, which is enough because any
            // earlier star can already absorb whatever this one skipped.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern match the empty remainder, so an empty text
    // matches "%" but not "_".
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

// The lexer and the parser both keep references to text, so they are used only within this call;
// the returned tree holds its own copies.
std::shared_ptr<FilterExpr> parseFilter(const QString& text)
{
    Lexer lexer(text);
    Parser parser(text, lexer.run());
    return parser.parse();
}

// The predicate takes a physical row index and reads QueryData on each call; it must not be used
// after that data is destroyed or its columns move.
std::function<bool(int)> compileFilter(const FilterExpr& expr, QueryData& data, FilterOptions options)
{
    return compileNode(expr, data, options);
}

} // namespace db::detail
