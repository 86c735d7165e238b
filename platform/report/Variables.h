// Named values of a layout, found without regard to letter case. A value is data: it is printed as it stands
// and never evaluated, whatever characters it holds.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace report {

class Variables {
public:
    // Sets the value, adding the variable when the layout does not declare it.
    void set(const QString& name, const QVariant& value);
    std::optional<QVariant> value(const QString& name) const;
    bool contains(const QString& name) const { return m_values.contains(name.toLower()); }
    void remove(const QString& name) { m_values.remove(name.toLower()); }
    void clear() { m_values.clear(); }
    // Names as first given.
    QStringList names() const;

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    QHash<QString, Entry> m_values; // key: lower-cased name
};

// Undoes the quoting of the original's report expressions, so callers may keep passing texts the way the old
// code did: "'abc'" -> abc, "'it''s'" -> it's. A text that is not exactly one quoted literal comes back
// unchanged: it is data, not an expression.
QString unquoted(const QString& text);

} // namespace report
