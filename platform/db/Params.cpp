/*
 * Keeps a statement's named parameters as a vector of Param, each holding a name, a QVariant value
 * and a FieldType. setValue infers the type from the variant's metatype, while setNull and the
 * typed setters let a null still carry a type. Params looks names up case-insensitively by a
 * linear scan, and redefine rebuilds the list while carrying over the values of names that remain.
 */
#include "platform/db/Params.h"

#include "platform/db/Error.h"

namespace db {

void Param::setValue(const QVariant& value)
{
    m_value = value;
    // Setting a null value leaves m_type untouched, so a parameter keeps whatever type it had
    // before.
    if (value.isNull()) {
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool: m_type = FieldType::Boolean; break;
    // Small integer metatypes all map to Integer. setInteger passes a qint64, so it always ends up
    // as LargeInt, even for a value such as 5.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: m_type = FieldType::Integer; break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: m_type = FieldType::LargeInt; break;
    case QMetaType::Double:
    case QMetaType::Float: m_type = FieldType::Float; break;
    case QMetaType::QDate: m_type = FieldType::Date; break;
    case QMetaType::QTime: m_type = FieldType::Time; break;
    case QMetaType::QDateTime: m_type = FieldType::Timestamp; break;
    case QMetaType::QByteArray: m_type = FieldType::Bytes; break;
    case QMetaType::QString: m_type = FieldType::Text; break;
    // Types not listed here, other than rtl::Currency, are stored with FieldType::Unknown rather
    // than rejected.
    default:
        if (value.metaType() == QMetaType::fromType<rtl::Currency>())
            m_type = FieldType::Currency;
        else
            m_type = FieldType::Unknown;
    }
}

void Param::setNull(FieldType type)
{
    m_value = QVariant();
    m_type = type;
}

void Param::setInteger(qint64 value) { setValue(QVariant::fromValue(value)); }
void Param::setFloat(double value) { setValue(value); }
void Param::setCurrency(rtl::Currency value) { setValue(QVariant::fromValue(value)); }
// A null QString is turned into an empty one, so setText always gives a non-null Text parameter
// instead of falling into setValue's null path.
void Param::setText(const QString& value) { setValue(value.isNull() ? QStringLiteral("") : value); }
void Param::setBoolean(bool value) { setValue(value); }
// Invalid dates, times and timestamps become typed nulls, so the parameter still reports its
// intended type.
void Param::setDate(const QDate& value) { value.isValid() ? setValue(value) : setNull(FieldType::Date); }
void Param::setTime(const QTime& value) { value.isValid() ? setValue(value) : setNull(FieldType::Time); }
void Param::setDateTime(const QDateTime& value)
{
    value.isValid() ? setValue(value) : setNull(FieldType::Timestamp);
}
void Param::setBytes(const QByteArray& value) { setValue(value); }

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name), Error::Kind::Usage);
}

// The const overloads reuse the non-const lookups, which only read m_items.
const Param& Params::byName(const QString& name) const { return const_cast<Params*>(this)->byName(name); }

// The first parameter whose name matches, ignoring case, is returned.
Param* Params::find(const QString& name)
{
    for (Param& p : m_items) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

QStringList Params::names() const
{
    QStringList out;
    for (const Param& p : m_items)
        out << p.name();
    return out;
}

// find searches the old m_items until the final move. A kept parameter is copied whole, so it
// keeps its old spelling: an existing "Id" stays "Id" when the new list says "ID".
void Params::redefine(const QStringList& names)
{
    std::vector<Param> next;
    next.reserve(size_t(names.size()));
    for (const QString& n : names) {
        if (const Param* old = find(n)) {
            Param kept = *old;
            next.push_back(kept);
        } else {
            next.emplace_back(n);
        }
    }
    m_items = std::move(next);
}

// Values are cleared but each parameter keeps its type, since setNull is given the current type.
void Params::clearValues()
{
    for (Param& p : m_items)
        p.setNull(p.type());
}

} // namespace db
