/*
 * Gives a Field handle (query plus result column) access to that column's definition and its value
 * at the query's current row, all through the query's QueryData. Definitions live in defs, indexed
 * by result column, and values are read with currentValue. Changes that alter the grid's columns
 * go through fieldsChanged, which surrounds them with aboutToReset and reset so DatasetModel
 * rebuilds its column map. FieldSettingsBatch counts nested batches and holds reset back until the
 * outermost one ends. The as... conversions turn value() by field type, and a null gives a
 * zero-like result. setValue stores a converted value in the edit buffer.
 */
#include "platform/db/Field.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/FieldSettings.h"
#include "platform/db/QueryData.h"
#include "platform/rtl/Numbers.h"

#include <cmath>

namespace db {

namespace {

QueryData& dataOf(const Field& f)
{
    // Each Field method reaches the dataset through here, so a default-constructed handle throws
    // Usage before any pointer is used.
    if (!f.isValid())
        throwUsage(QStringLiteral("Campo inválido"));
    return *f.query()->data();
}

// Settings that change what the grid shows: the model rebuilds its columns.
void fieldsChanged(QueryData& d, const std::function<void()>& change)
{
    // Inside a batch, aboutToReset is sent only at the first change and reset is left to the
    // batch's destructor, so the two signals stay paired once for the whole batch.
    if (d.fieldBatch > 0) {
        if (!d.fieldBatchChanged) {
            emit d.q->aboutToReset();
            d.fieldBatchChanged = true;
        }
        change();
        return;
    }
    // Outside a batch, each change is its own reset.
    emit d.q->aboutToReset();
    change();
    emit d.q->reset();
}

} // namespace

FieldSettingsBatch::FieldSettingsBatch(Query* query) : m_query(query)
{
    // Batches nest through a counter; a batch with a null query counts nothing and sends nothing.
    if (m_query)
        ++m_query->data()->fieldBatch;
}

FieldSettingsBatch::~FieldSettingsBatch()
{
    if (!m_query)
        return;
    QueryData& d = *m_query->data();
    // Only the outermost batch sends reset, and only after a change. Example: two nested batches
    // with one setVisible inside: the counter goes 2→1 and returns, then 1→0 and reset is sent.
    // The flag is cleared first so the next batch starts fresh.
    if (--d.fieldBatch > 0 || !d.fieldBatchChanged)
        return;
    d.fieldBatchChanged = false;
    emit m_query->reset();
}

const FieldDef& Field::def() const { return dataOf(*this).defs.at(size_t(m_column)); }

// Precedence: the origin set by the program, then the server's table.column, then the column name.
QString Field::origin() const
{
    const FieldDef& d = def();
    if (!d.origin.isEmpty())
        return d.origin;
    if (!d.originTable.isEmpty())
        return d.originTable + u'.' + d.originColumn;
    return d.name;
}

// Changed in defs only, without fieldsChanged, so views receive no reset; setReadOnly below does
// the same.
void Field::setOrigin(const QString& origin) { dataOf(*this).defs.at(size_t(m_column)).origin = origin; }

QString Field::displayLabel() const
{
    const FieldDef& d = def();
    return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
}

void Field::setDisplayLabel(const QString& label)
{
    QueryData& d = dataOf(*this);
    fieldsChanged(d, [&] { d.defs.at(size_t(m_column)).displayLabel = label; });
}

void Field::setVisible(bool visible)
{
    QueryData& d = dataOf(*this);
    // Setting the current visibility again returns early and costs no reset.
    if (d.defs.at(size_t(m_column)).visible == visible)
        return;
    fieldsChanged(d, [&] { d.defs.at(size_t(m_column)).visible = visible; });
}

void Field::setDisplayFormat(const QString& mask)
{
    QueryData& d = dataOf(*this);
    fieldsChanged(d, [&] { d.defs.at(size_t(m_column)).displayFormat = mask; });
}

void Field::setReadOnly(bool readOnly) { dataOf(*this).defs.at(size_t(m_column)).readOnly = readOnly; }

int Field::position() const
{
    const QueryData& d = dataOf(*this);
    const auto it = std::find(d.fieldOrder.begin(), d.fieldOrder.end(), m_column);
    return it == d.fieldOrder.end() ? -1 : int(it - d.fieldOrder.begin());
}

void Field::setPosition(int position)
{
    QueryData& d = dataOf(*this);
    const int from = this->position();
    // The target is clamped into the order. Example: order [2, 0, 1] with this field (column 1) at
    // position 2; setPosition(0) erases it to give [2, 0] and inserts it at the front to give [1,
    // 2, 0]. A field missing from the order is left alone.
    const int to = std::clamp(position, 0, int(d.fieldOrder.size()) - 1);
    if (from < 0 || from == to)
        return;
    fieldsChanged(d, [&] {
        d.fieldOrder.erase(d.fieldOrder.begin() + from);
        d.fieldOrder.insert(d.fieldOrder.begin() + to, m_column);
    });
}

bool Field::isNull() const { return dataOf(*this).currentValue(m_column).isNull(); }

QVariant Field::value() const { return dataOf(*this).currentValue(m_column); }

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    switch (type()) {
    case FieldType::Float:
    case FieldType::Numeric:
    // std::llround rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
    case FieldType::Currency: return qint64(std::llround(v.toDouble()));
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::Text:
    case FieldType::Memo:
    // Text is parsed by strToInt64, which can throw rtl::ConvertError on text that is not a
    // number.
    case FieldType::Unknown: return rtl::strToInt64(v.toString());
    default: return v.toLongLong();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isTextType(type()) || type() == FieldType::Unknown)
        return rtl::strToFloat(v.toString());
    if (type() == FieldType::Boolean)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

rtl::Currency Field::asCurrency() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
    case FieldType::Integer:
    // Integer columns go through Currency::fromUnits, floating and numeric ones through
    // fromDouble, and text is parsed; Boolean, date, time and byte columns throw Usage.
    case FieldType::LargeInt: return rtl::Currency::fromUnits(v.toLongLong());
    case FieldType::Float:
    case FieldType::Numeric:
    case FieldType::Currency: return rtl::Currency::fromDouble(v.toDouble());
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Unknown: return rtl::strToCurr(v.toString());
    default: throwUsage(QStringLiteral("O campo '%1' não é numérico").arg(name()));
    }
}

QString Field::asString() const
{
    const QueryData& d = dataOf(*this);
    return d.asString(m_column, d.currentValue(m_column));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    if (isTextType(type())) {
        // After trimming, only "true" or "t" (in any case) or "1" read as true; any other text is
        // false.
        const QString t = v.toString().trimmed();
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" || t.compare(u"t", Qt::CaseInsensitive) == 0;
    }
    if (isNumericType(type()))
        return v.toDouble() != 0;
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == FieldType::Timestamp)
        return v.toDateTime().date();
    if (type() == FieldType::Date)
        return v.toDate();
    // Types other than Date and Timestamp go through the dataset's conversion for this column
    // before toDate.
    return dataOf(*this).convert(m_column, v).toDate();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == FieldType::Timestamp)
        return v.toDateTime().time();
    return v.toTime();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // The day's first moment: where summer time begins at midnight (Brazil's did) that is 01:00, as midnight is none.
    if (type() == FieldType::Date)
        return v.toDate().startOfDay();
    if (type() == FieldType::Time)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (type() == FieldType::Bytes)
        return v.toByteArray();
    return asString().toUtf8();
}

QString Field::displayText() const
{
    const QueryData& d = dataOf(*this);
    return d.displayText(m_column, d.currentValue(m_column));
}

QVariant Field::oldValue() const
{
    const QueryData& d = dataOf(*this);
    d.requireActive();
    // While editing or inserting, the row being edited is used; otherwise the current physical
    // row.
    const int row = d.editRow >= 0 && d.state != DatasetState::Browse ? d.editRow : d.currentPhysical();
    if (row < 0)
        return {};
    // originals holds a row's values from before its pending change. Without an entry, an inserted
    // row has no old value and any other row reads its stored column value.
    const auto it = d.originals.find(row);
    if (it != d.originals.end())
        return it->second[size_t(m_column)];
    if (d.state == DatasetState::Insert)
        return {};
    return d.cols[size_t(m_column)].get(row);
}

void Field::setValue(const QVariant& value)
{
    QueryData& d = dataOf(*this);
    // The state is checked before read-only, and the conversion runs before setBufferValue, so a
    // conversion that throws leaves the buffer unchanged.
    if (d.state != DatasetState::Edit && d.state != DatasetState::Insert)
        throwUsage(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"));
    if (def().readOnly)
        throwUsage(QStringLiteral("O campo '%1' não pode ser modificado").arg(name()));
    d.setBufferValue(m_column, d.convert(m_column, value));
}

// Goes through setValue, so the same state and read-only checks apply.
void Field::clear() { setValue(QVariant()); }

void Field::setCurrency(rtl::Currency value) { setValue(QVariant::fromValue(value)); }

} // namespace db
