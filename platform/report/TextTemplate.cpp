/*
 * Expands bracketed references in a text. Each template is cut once into literal pieces and parsed
 * references (parsedTemplate, cached per thread by parsedOnce), and expandTemplate walks those
 * pieces, resolving each reference against a TemplateScope and formatting it with displayText.
 * parse sorts a bracket's content into a Reference kind; resolve reads the value from the clock,
 * the page and line counters, the Variables or a DataSource found by name, and reports unknown
 * names into scope.problems. Only a reference that parses as Invalid keeps its brackets; one
 * naming something missing yields an empty QVariant and still counts as replaced. referenceValue
 * runs the same parse and resolve for one reference.
 */
#include "platform/report/TextTemplate.h"

#include "platform/report/DataSource.h"
#include "platform/report/DisplayFormat.h"
#include "platform/rtl/DateTime.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace report {

namespace {

// Starts Invalid, so every early return in the parsers yields a reference that prints its own
// brackets.
struct Reference {
    enum class Kind { Invalid, Field, Variable, Date, Time, Page, Line, Sum, Count };
    Kind kind = Kind::Invalid;
    // Set for Field, Sum and Count; name is set for fields, variables and the built-ins alike.
    QString dataset;
    QString name; // field or variable
};

// QChar::isLetter accepts accented letters, so "preço" is an identifier; an empty view is not.
bool isIdentifier(QStringView s)
{
    if (s.isEmpty() || !(s[0].isLetter() || s[0] == u'_'))
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

// A variable's name may also begin with digits ("1localizacao1"), as long as it has a letter: a bracket
// holding a number alone ("[10]") is no reference.
bool isVariableName(QStringView s)
{
    // Identifiers pass first; otherwise every character must still be a letter, digit or
    // underscore and one must be a letter: "1localizacao1" passes, "10" fails.
    if (isIdentifier(s))
        return true;
    bool letra = false;
    for (QChar c : s) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
        letra = letra || c.isLetter();
    }
    return letra;
}

// A quoted field may hold blanks and dots ("preco unit"), an unquoted one must be an identifier;
// the dataset is always an identifier. A quoted empty field ("") or one with an inner quote is
// rejected.
Reference fieldReference(QStringView text)
{
    Reference r;
    // The first dot splits, so the dataset never holds a dot while a quoted field may; a dot at
    // position 0 or none gives Invalid.
    const qsizetype dot = text.indexOf(u'.');
    if (dot <= 0)
        return r;
    const QStringView dataset = text.left(dot).trimmed();
    QStringView field = text.mid(dot + 1).trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2);
    else if (!isIdentifier(field))
        return r;
    if (!isIdentifier(dataset) || field.isEmpty() || field.contains(u'"'))
        return r;
    r.kind = Reference::Kind::Field;
    r.dataset = dataset.toString();
    r.name = field.toString();
    return r;
}

// The order matters: a call is tried before the dot test, so "Sum(ds.x)" is not read as a field
// with dataset "Sum(ds".
Reference parse(QStringView content)
{
    const QStringView c = content.trimmed();
    Reference r;
    if (c.isEmpty())
        return r;
    const qsizetype paren = c.indexOf(u'(');
    // A '(' at position 0 is no call; such content falls through to the dot and name tests.
    if (paren > 0 && c.endsWith(u')')) {
        const QStringView function = c.left(paren).trimmed();
        // The argument drops both parentheses: size - paren - 2 characters after the '('.
        const QStringView argument = c.mid(paren + 1, c.size() - paren - 2).trimmed();
        if (function.compare(u"Sum", Qt::CaseInsensitive) == 0) {
            r = fieldReference(argument);
            if (r.kind == Reference::Kind::Field)
                r.kind = Reference::Kind::Sum;
            return r;
        }
        if (function.compare(u"Count", Qt::CaseInsensitive) == 0 && isIdentifier(argument)) {
            r.kind = Reference::Kind::Count;
            r.dataset = argument.toString();
        }
        // Any other function, or Count of something that is not an identifier, stays Invalid and
        // prints as written.
        return r;
    }
    // "[1.5]" ends here as Invalid, since "1" is not an identifier.
    if (c.contains(u'.'))
        return fieldReference(c);
    if (!isVariableName(c))
        return r;
    r.name = c.toString();
    // Built-ins are matched before variables, case-insensitively, so a variable named "date" or
    // "PAGE" can never be reached through a bracket.
    if (c.compare(u"Date", Qt::CaseInsensitive) == 0)
        r.kind = Reference::Kind::Date;
    else if (c.compare(u"Time", Qt::CaseInsensitive) == 0)
        r.kind = Reference::Kind::Time;
    else if (c.compare(u"Page", Qt::CaseInsensitive) == 0)
        r.kind = Reference::Kind::Page;
    else if (c.compare(u"Line", Qt::CaseInsensitive) == 0)
        r.kind = Reference::Kind::Line;
    else
        r.kind = Reference::Kind::Variable;
    return r;
}

// Each message is kept once; without a problems list, nothing is recorded.
void report(const TemplateScope& scope, const QString& problem)
{
    if (scope.problems && !scope.problems->contains(problem))
        scope.problems->append(problem);
}

// nullopt only for Invalid; every failure to find a value returns an empty QVariant, so
// expandTemplate prints its display text instead of the brackets.
std::optional<QVariant> resolve(const Reference& r, const TemplateScope& scope)
{
    switch (r.kind) {
    case Reference::Kind::Invalid:
        return std::nullopt;
    case Reference::Kind::Date:
        // With scope.now unset, the clock is read on each call, so two references in one text may
        // differ.
        return QVariant(rtl::toQDate(scope.now ? rtl::dateOf(*scope.now) : rtl::date()));
    case Reference::Kind::Time:
        return QVariant(rtl::toQTime(scope.now ? rtl::timeOf(*scope.now) : rtl::time()));
    case Reference::Kind::Page:
        return QVariant(scope.page);
    case Reference::Kind::Line:
        return QVariant(scope.line);
    case Reference::Kind::Variable: {
        if (scope.variables)
            if (auto v = scope.variables->value(r.name))
                return v;
        report(scope, QStringLiteral("variável \"%1\" não definida").arg(r.name));
        return QVariant();
    }
    case Reference::Kind::Field:
    case Reference::Kind::Sum:
    case Reference::Kind::Count:
        break;
    }

    // The dataSource function may be empty; it is tested before it is called.
    DataSource* ds = scope.dataSource ? scope.dataSource(r.dataset) : nullptr;
    if (!ds) {
        report(scope, QStringLiteral("dataset \"%1\" não ligado ao layout").arg(r.dataset));
        return QVariant();
    }
    // Count of a closed dataset is 0 and reports nothing.
    if (r.kind == Reference::Kind::Count)
        return QVariant(ds->isOpen() ? ds->rowCount() : 0);
    // A closed dataset prints its fields empty, as a slot nobody filled.
    if (!ds->isOpen())
        return QVariant();
    const int field = ds->fieldIndex(r.name);
    if (field < 0) {
        report(scope, QStringLiteral("campo \"%1\" não existe em \"%2\"").arg(r.name, r.dataset));
        return QVariant();
    }
    if (r.kind == Reference::Kind::Field) {
        // The band's row is used only for the band's own dataset (name compared
        // case-insensitively) while bandRow is set; other datasets answer at their current row.
        const bool inBand = scope.bandRow >= 0 && r.dataset.compare(scope.bandDataset, Qt::CaseInsensitive) == 0;
        return ds->value(inBand ? scope.bandRow : ds->currentRow(), field);
    }
    // Sum runs over every row whatever the band's position; values for which numericValue gives
    // nothing are skipped, and no rows give 0.0.
    double sum = 0;
    for (int row = 0, rows = ds->rowCount(); row < rows; ++row)
        if (auto n = numericValue(ds->value(row, field)))
            sum += *n;
    return QVariant(sum);
}

} // namespace

std::optional<QVariant> referenceValue(const QString& reference, const TemplateScope& scope)
{
    return resolve(parse(reference), scope);
}

namespace {

// A template cut into its text and its references, as expandTemplate reads it: each piece of text before a
// reference, the reference, and what stands for it where it has no value (its own brackets).
struct Parsed {
    // For "Preço: [ds.preco] un" the piece holds before "Preço: ", a Field reference to ds/preco
    // and unresolved "[ds.preco]"; after holds " un".
    struct Piece {
        QString before;
        Reference reference;
        QString unresolved;
    };
    std::vector<Piece> pieces;
    QString after;
};

// A '[' with no ']' after it ends the scan, and everything from pos on becomes the trailing text.
Parsed parsedTemplate(const QString& templ)
{
    Parsed parsed;
    qsizetype pos = 0;
    qsizetype open = templ.indexOf(u'[');
    while (open >= 0) {
        const qsizetype close = templ.indexOf(u']', open + 1);
        if (close < 0)
            break;
        // "[[x]" keeps its first bracket as text: the reference starts at the last '[' before the ']'.
        const qsizetype inner = templ.lastIndexOf(u'[', close);
        parsed.pieces.push_back({templ.mid(pos, inner - pos), parse(QStringView(templ).mid(inner + 1, close - inner - 1)),
                                 templ.mid(inner, close - inner + 1)});
        pos = close + 1;
        open = templ.indexOf(u'[', pos);
    }
    parsed.after = templ.mid(pos);
    return parsed;
}

// The templates of a batch's labels are the layout's few, read again at every label: each is cut up once (per
// thread, a few hundred at most).
std::shared_ptr<const Parsed> parsedOnce(const QString& templ)
{
    // Per thread, so no lock is needed; at 512 templates the whole table is dropped, while callers
    // holding a shared_ptr keep their Parsed alive.
    thread_local QHash<QString, std::shared_ptr<const Parsed>> known;
    if (const auto it = known.constFind(templ); it != known.constEnd())
        return *it;
    if (known.size() >= 512)
        known.clear();
    return *known.insert(templ, std::make_shared<const Parsed>(parsedTemplate(templ)));
}

} // namespace

QString expandTemplate(const QString& templ, const QString& format, const TemplateScope& scope, int* references,
                       int* filled)
{
    // A text without '[' never touches the per-thread table.
    if (!templ.contains(u'['))
        return templ;
    const std::shared_ptr<const Parsed> parsed = parsedOnce(templ);
    QString out;
    out.reserve(templ.size() + 16);
    for (const Parsed::Piece& piece : parsed->pieces) {
        out += piece.before;
        // Has a value even when resolve returned an empty QVariant, so missing names are counted
        // in references.
        if (const auto value = resolve(piece.reference, scope)) {
            const QString text = displayText(*value, format);
            out += text;
            if (references)
                ++*references;
            // A blank date's or time's mask ("  /  /    ", "  :  ") holds no value either.
            if (filled && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                ++*filled;
        } else
            out += piece.unresolved;
    }
    out += parsed->after;
    return out;
}

} // namespace report
