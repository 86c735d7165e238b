/*
 * Stores variables in a hash keyed by the lower-cased name, with the name as first given kept
 * beside the value, so lookups ignore case while names() reports the first spelling; unquoted
 * strips one apostrophe-quoted literal.
 */
#include "platform/report/Variables.h"

#include "platform/rtl/Text.h"

namespace report {

void Variables::set(const QString& name, const QVariant& value)
{
    // Setting "Preco" and then "PRECO" keeps the name "Preco" and replaces only the value.
    const QString key = name.toLower();
    auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.insert(key, Entry{name, value});
    else
        it->value = value;
}

std::optional<QVariant> Variables::value(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.constEnd())
        return std::nullopt;
    return it->value;
}

QStringList Variables::names() const
{
    QStringList out;
    out.reserve(m_values.size());
    for (const Entry& e : m_values)
        out << e.name;
    return out;
}

QString unquoted(const QString& text)
{
    // Shorter than two characters or not enclosed in apostrophes: returned unchanged.
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return text;
    // Inside a literal every apostrophe comes doubled; a lone one means the text is not one literal.
    const QStringView inner = QStringView(text).mid(1, text.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] != u'\'')
            continue;
        // In "'a'b'" the apostrophe after a is alone, so the text is returned whole; a pair is
        // skipped by the ++i below.
        if (i + 1 >= inner.size() || inner[i + 1] != u'\'')
            return text;
        ++i;
    }
    return rtl::dequotedStr(text);
}

} // namespace report
