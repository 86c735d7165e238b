/*
 * Holds a statement's result in memory as typed columns and serves it as a dataset with a cursor,
 * sorting, filtering and locate. load reads the rows, either through readInParts or in one go with
 * run and loadRows, carries the program's field settings over by name, then rebuilds `sorted` (the
 * live physical rows in key order) and `view` (those passing the filter). The cursor `cur` indexes
 * `view`, and `view` holds physical row numbers into `cols`, so every change of sort or filter has
 * to run rebuildSorted before rebuildView and then place the cursor again. value and isNull read
 * the edit buffer instead of the columns for the row being edited.
 */
#include "platform/db/Query.h"

#include "platform/db/Error.h"
#include "platform/db/Filter.h"
#include "platform/db/PartedRead.h"
#include "platform/db/QueryData.h"
#include "platform/db/Statement.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

#include <QLocale>
#include <QMutex>
#include <QSqlResult>
#include <dlfcn.h>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace db {

namespace {

// Builds a field definition from the driver's type id and Qt's metatype. The PostgreSQL branch
// returns early and keeps Qt's table name as the origin; the MariaDB branch clears it. For
// numerics, precision and scale come from the field's length and precision, clamped at 0 when Qt
// reports them as unknown.
FieldDef defFromField(const QSqlField& f, Driver driver)
{
    FieldDef d;
    d.name = f.name();
    d.originTable = f.tableName();
    d.originColumn = f.name();
    const int id = f.typeID();
    const int meta = f.metaType().id();
    if (driver == Driver::PostgreSQL) {
        switch (id) {
        case 16: d.type = FieldType::Boolean; break;
        case 17: d.type = FieldType::Bytes; break;
        case 20: d.type = FieldType::LargeInt; break;
        case 21:
        case 23:
        case 26: d.type = FieldType::Integer; break;
        case 700:
        case 701: d.type = FieldType::Float; break;
        case 790: d.type = FieldType::Currency; break;
        case 1700:
            d.type = FieldType::Numeric;
            d.precision = std::max(0, f.length());
            d.scale = std::max(0, f.precision());
            break;
        case 1082: d.type = FieldType::Date; break;
        case 1083:
        case 1266: d.type = FieldType::Time; break;
        case 1114:
        case 1184: d.type = FieldType::Timestamp; break;
        case 18:
        case 19:
        case 1042:
        case 1043:
        case 2950:
            d.type = FieldType::Text;
            d.size = std::max(0, f.length());
            break;
        // Any id not listed becomes Bytes when Qt hands it over as a QByteArray, and Memo (free
        // text) otherwise.
        default: d.type = meta == QMetaType::QByteArray ? FieldType::Bytes : FieldType::Memo; break;
        }
        return d;
    }
    // MariaDB: Qt's types plus the server's column type to tell BOOLEAN and TEXT apart.
    switch (id) {
    // A column of this id that is one wide is taken as Boolean; any wider one is an Integer.
    case 1: d.type = f.length() == 1 ? FieldType::Boolean : FieldType::Integer; break;
    case 2:
    case 3:
    case 9:
    case 13: d.type = FieldType::Integer; break;
    case 8: d.type = FieldType::LargeInt; break;
    case 4:
    case 5: d.type = FieldType::Float; break;
    case 0:
    case 246:
        d.type = FieldType::Numeric;
        d.precision = std::max(0, f.length());
        d.scale = std::max(0, f.precision());
        break;
    case 10: d.type = FieldType::Date; break;
    case 11: d.type = FieldType::Time; break;
    case 7:
    case 12: d.type = FieldType::Timestamp; break;
    case 15:
    case 253:
    case 254:
        d.type = meta == QMetaType::QByteArray ? FieldType::Bytes : FieldType::Text;
        // The server counts bytes; the session's utf8mb4 takes four per character.
        d.size = std::max(0, d.type == FieldType::Text ? f.length() / 4 : f.length());
        break;
    // The same one-wide test as above, but the wider case is a LargeInt.
    case 16: d.type = f.length() == 1 ? FieldType::Boolean : FieldType::LargeInt; break;
    default:
        // For ids the switch does not know, the type falls back to the metatype Qt chose; anything
        // still unmatched is Memo.
        switch (meta) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short: d.type = FieldType::Integer; break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: d.type = FieldType::LargeInt; break;
        case QMetaType::Double: d.type = FieldType::Float; break;
        case QMetaType::QByteArray: d.type = FieldType::Bytes; break;
        case QMetaType::QDate: d.type = FieldType::Date; break;
        case QMetaType::QTime: d.type = FieldType::Time; break;
        case QMetaType::QDateTime: d.type = FieldType::Timestamp; break;
        case QMetaType::Bool: d.type = FieldType::Boolean; break;
        default: d.type = FieldType::Memo; break;
        }
    }
    // Qt reports the alias of the table for MariaDB, not the table itself.
    d.originTable.clear();
    return d;
}

// Chooses how a column's values are kept in memory. Booleans, dates, times and timestamps are kept
// as integers, every decimal type (including Currency) as a double, and everything else (Text,
// Memo, Unknown) as dictionary text.
Store storeFor(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp: return Store::Int;
    case FieldType::Float:
    case FieldType::Numeric:
    case FieldType::Currency: return Store::Double;
    case FieldType::Bytes: return Store::Bytes;
    default: return Store::Text;
    }
}

} // namespace

namespace detail {

// Money as the server writes it ("R$1.234,50", "$1,234.50", "-1234.5"): the last separator followed by one
// or two digits is the decimal one.
double parseMoneyText(const QString& text)
{
    // Collects only the digits and remembers how many came before the last ',' or '.'.
    // "R$1.234,50" gives "123450" with the point after 4 digits, so the result is 1234.50.
    QString digits;
    // The sign comes from a '-' or '(' anywhere in the text, so "(12,00)" reads as -12.
    bool negative = text.contains(u'-') || text.contains(u'(');
    int decimalPos = -1;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (c == u',' || c == u'.')
            decimalPos = int(digits.size());
    }
    // Text with no digits at all, such as "" or "R$", reads as 0.
    if (digits.isEmpty())
        return 0;
    // Only one or two trailing digits make a decimal separator. "1.234" has three digits after the
    // point, so it reads as 1234, and "-1234.5" becomes "1234.5" before the sign is applied.
    if (decimalPos >= 0 && digits.size() - decimalPos <= 2 && digits.size() - decimalPos > 0)
        digits.insert(decimalPos, u'.');
    const double v = QLocale::c().toDouble(digits);
    return negative ? -v : v;
}

// Splits a field list on ';' or ',' and trims each name, dropping blanks. "a; b,,c " gives [a, b,
// c].
QStringList splitNames(const QString& text)
{
    QStringList out;
    for (QString part : text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (!part.isEmpty())
            out << part;
    }
    return out;
}

// Quotes an identifier for the driver, doubling any quote character inside it: a"b becomes "a""b"
// for PostgreSQL, and backticks are used for the other driver.
QString quoteColumn(const QString& name, Driver driver)
{
    const QChar q = driver == Driver::PostgreSQL ? u'"' : u'`';
    QString n = name;
    n.replace(q, QString(2, q));
    return q + n + q;
}

} // namespace detail

using detail::parseMoneyText;
using detail::quoteColumn;
using detail::splitNames;

// ---- QueryData helpers -------------------------------------------------------------------------------------

void QueryData::requireActive() const
{
    // Every operation on rows or fields starts here; an Inactive dataset refuses with a usage
    // error.
    if (state == DatasetState::Inactive)
        throwUsage(QStringLiteral("Operação não permitida: o conjunto de dados está fechado"));
}

void QueryData::requireRow() const
{
    requireActive();
    // currentPhysical is negative when the view is empty, which is the only case refused beyond
    // the active check.
    if (currentPhysical() < 0)
        throwUsage(QStringLiteral("Operação não permitida: o conjunto de dados está vazio"));
}

// Looks a field up by its trimmed, lowercased name, matching the keys load writes into fieldIndex;
// returns -1 when the name is unknown.
int QueryData::column(const QString& name) const { return fieldIndex.value(name.trimmed().toLower(), -1); }

// Same lookup as column, but an unknown name raises a usage error that quotes the name as given.
int QueryData::columnOrThrow(const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throwUsage(QStringLiteral("Campo '%1' não encontrado").arg(name.trimmed()));
    return c;
}

QVariant QueryData::value(int row, int col) const
{
    // Only the row under edit, and only while the dataset is in an editing state, reads the
    // uncommitted buffer; every other row reads the loaded columns.
    if (row == editRow && state != DatasetState::Browse && state != DatasetState::Inactive)
        return buffer[size_t(col)];
    return cols[size_t(col)].get(row);
}

bool QueryData::isNull(int row, int col) const
{
    if (row == editRow && state != DatasetState::Browse && state != DatasetState::Inactive)
        return buffer[size_t(col)].isNull();
    return cols[size_t(col)].isNull(row);
}

QVariant QueryData::currentValue(int col) const
{
    requireActive();
    // In Edit or Insert the current row is editRow, which may differ from the cursor's physical
    // row (an inserted row, for instance). In any other state it is the row under the cursor.
    const int row = state == DatasetState::Edit || state == DatasetState::Insert ? editRow : currentPhysical();
    if (row < 0)
        throwUsage(QStringLiteral("Operação não permitida: o conjunto de dados está vazio"));
    return value(row, col);
}

// Turns a value handed in by the program into the canonical QVariant kind the field's type stores,
// raising a usage error that names the value and the field when it cannot. A null or invalid value
// always becomes a null QVariant.
QVariant QueryData::convert(int col, const QVariant& v) const
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    const FieldDef& d = defs[size_t(col)];
    const bool isCurrency = v.metaType() == QMetaType::fromType<rtl::Currency>();
    const bool isText = v.metaType().id() == QMetaType::QString;
    // Typed to return a QVariant so that every branch can write `return bad();`; it raises the
    // usage error.
    auto bad = [&]() -> QVariant {
        throwUsage(QStringLiteral("'%1' não é um valor válido para o campo '%2'").arg(v.toString(), d.name));
    };
    switch (d.type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        if (isText) {
            qint64 out = 0;
            // Text goes through the program's own integer parser; for an Integer field the result
            // is then narrowed to int.
            if (!rtl::tryStrToInt64(v.toString(), out))
                return bad();
            return d.type == FieldType::Integer ? QVariant(int(out)) : QVariant::fromValue(qlonglong(out));
        }
        if (isCurrency) {
            const rtl::Currency c = v.value<rtl::Currency>();
            // A currency amount with any fractional part is refused for an integer field; a whole
            // amount is divided down by the currency's scale.
            if (c.raw() % rtl::Currency::Scale != 0)
                return bad();
            return QVariant::fromValue(qlonglong(c.raw() / rtl::Currency::Scale));
        }
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            const double x = v.toDouble();
            // Floating values must be whole and finite: 2.0 passes as 2, while 2.5, NaN and
            // infinity are refused.
            if (x != std::floor(x) || !std::isfinite(x))
                return bad();
        }
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            return bad();
        return d.type == FieldType::Integer ? QVariant(int(n)) : QVariant::fromValue(n);
    }
    case FieldType::Float:
    case FieldType::Numeric:
    case FieldType::Currency: {
        if (isCurrency)
            return v.value<rtl::Currency>().toDouble();
        if (isText) {
            double out = 0;
            const QString t = v.toString().trimmed();
            // Text is tried with the program's float format first, then as C-locale text such as
            // "1234.5".
            if (rtl::tryStrToFloat(t, out))
                return out;
            bool ok = false;
            out = QLocale::c().toDouble(t, &ok);
            if (!ok)
                return bad();
            return out;
        }
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (!ok)
            return bad();
        return x;
    }
    case FieldType::Boolean: {
        if (isText) {
            const QString t = v.toString().trimmed();
            // Text accepts true/false in any case, or 1/0, after trimming; "yes" is refused.
            // Non-text values go through QVariant::toBool.
            if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
                return true;
            if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
                return false;
            return bad();
        }
        return v.toBool();
    }
    case FieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate();
        // A date-time is moved to local time before its date is taken, so the day is the one seen
        // locally.
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toLocalTime().date();
        if (isText) {
            // ISO text is tried first, and the program's date format only when ISO parsing fails.
            QDate date = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!date.isValid()) {
                rtl::TDateTime s = 0;
                if (!rtl::tryStrToDate(v.toString(), s))
                    return bad();
                date = rtl::toQDate(s);
            }
            return date;
        }
        return bad();
    }
    case FieldType::Time: {
        if (v.metaType().id() == QMetaType::QTime)
            return v.toTime();
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toLocalTime().time();
        if (isText) {
            // The time follows the same order: ISO with milliseconds first, then the program's
            // time format.
            QTime time = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
            if (!time.isValid()) {
                rtl::TDateTime s = 0;
                if (!rtl::tryStrToTime(v.toString(), s))
                    return bad();
                time = rtl::toQTime(s);
            }
            return time;
        }
        return bad();
    }
    case FieldType::Timestamp: {
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toLocalTime();
        // A plain date becomes the start of that day. Every date-time result, whether converted or
        // parsed from text, is given in local time.
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().startOfDay();
        if (isText) {
            QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
            if (!dt.isValid()) {
                rtl::TDateTime s = 0;
                if (!rtl::tryStrToDateTime(v.toString(), s))
                    return bad();
                dt = rtl::toQDateTime(s);
            }
            return dt.toLocalTime();
        }
        return bad();
    }
    case FieldType::Bytes: return v.toByteArray();
    // Text-like fields store currency, doubles and dates in the program's own text formats, so
    // locate and editing compare them as the user sees them.
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Unknown:
        if (isCurrency)
            return v.value<rtl::Currency>().toString();
        if (v.metaType().id() == QMetaType::Double)
            return rtl::floatToStr(v.toDouble());
        if (v.metaType().id() == QMetaType::QDate)
            return rtl::dateToStr(rtl::fromQDate(v.toDate()));
        return v.toString();
    }
    // Reached only by a field type the switch does not name; the value is returned unchanged.
    return v;
}

// The program's text form of a stored value, with null as an empty string. Booleans become
// "True"/"False", and bytes are read as Latin-1, one character per byte.
QString QueryData::asString(int col, const QVariant& v) const
{
    if (v.isNull())
        return QString();
    switch (defs[size_t(col)].type) {
    case FieldType::Integer:
    case FieldType::LargeInt: return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::Numeric:
    case FieldType::Currency: return rtl::floatToStr(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: return rtl::dateToStr(rtl::fromQDate(v.toDate()));
    case FieldType::Time: return rtl::timeToStr(rtl::fromQTime(v.toTime()));
    case FieldType::Timestamp: return rtl::dateTimeToStr(rtl::fromQDateTime(v.toDateTime()));
    case FieldType::Bytes: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

// Numbers, dates and times use the field's displayFormat only when one is set, and fall back to
// asString otherwise. Integers with a format are formatted through a double. Currency always goes
// through the money format, and bytes always show "(BLOB)".
QString QueryData::displayText(int col, const QVariant& v) const
{
    if (v.isNull())
        return QString();
    const FieldDef& d = defs[size_t(col)];
    switch (d.type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Numeric:
        if (!d.displayFormat.isEmpty())
            return rtl::formatFloat(d.displayFormat, v.toDouble());
        break;
    case FieldType::Currency:
        if (!d.displayFormat.isEmpty())
            return rtl::formatCurr(d.displayFormat, rtl::Currency::fromDouble(v.toDouble()));
        return rtl::formatMoney(rtl::Currency::fromDouble(v.toDouble()));
    case FieldType::Date:
        if (!d.displayFormat.isEmpty())
            return rtl::formatDateTime(d.displayFormat, rtl::fromQDate(v.toDate()));
        break;
    case FieldType::Time:
        if (!d.displayFormat.isEmpty())
            return rtl::formatDateTime(d.displayFormat, rtl::fromQTime(v.toTime()));
        break;
    case FieldType::Timestamp:
        if (!d.displayFormat.isEmpty())
            return rtl::formatDateTime(d.displayFormat, v.toDateTime());
        break;
    case FieldType::Bytes: return QStringLiteral("(BLOB)");
    default: break;
    }
    return asString(col, v);
}

void QueryData::setBufferValue(int col, const QVariant& canonical)
{
    // Marks the column as touched so that only assigned values are written, then repaints the
    // cursor's view row if the dataset has one.
    buffer[size_t(col)] = canonical;
    bufferTouched[size_t(col)] = true;
    if (cur >= 0)
        emit q->rowChanged(cur);
}

std::function<bool(int)> QueryData::compileFilter() const
{
    // An empty function means there is no filtering. detail::compileFilter takes a mutable
    // QueryData, hence the const_cast, and it throws for a field the data lacks, which load and
    // applyFilterChange both catch.
    if (!filterOn || !filterExpr)
        return {};
    return detail::compileFilter(*filterExpr, const_cast<QueryData&>(*this), filterOpts);
}

void QueryData::rebuildSorted()
{
    // Starts from every physical row except deleted and dropped ones, in row order; that order is
    // the tie-break every sort below keeps.
    sorted.clear();
    sorted.reserve(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const quint8 s = status[size_t(r)];
        if (s != RowDeleted && s != RowDropped)
            sorted.push_back(r);
    }
    if (sortKeys.empty())
        return;
    // One integer or double key array per sort field, so the comparisons touch no strings.
    struct Key {
        // Each key is a copy of the column's numbers, so the comparator reads flat arrays. nulls
        // points into the column and is valid only while this call runs.
        std::vector<qint64> ints;
        std::vector<double> reals;
        const std::vector<bool>* nulls;
        bool isReal;
        bool desc;
    };
    std::vector<Key> keys;
    for (const SortKey& sk : sortKeys) {
        ColumnData& c = cols[size_t(sk.column)];
        Key k;
        k.nulls = &c.nulls;
        k.desc = sk.descending;
        k.isReal = c.store == Store::Double;
        switch (c.store) {
        case Store::Int: k.ints = c.ints; break;
        case Store::Double: k.reals = c.reals; break;
        case Store::Text: {
            // A text key becomes its dictionary id's rank in the sorted dictionary, so comparing
            // ranks orders the rows by text.
            const std::vector<quint32>& rank = c.sortRank();
            k.ints.resize(c.ids.size());
            // A null's id means nothing and may lie past an empty dictionary (a column of nulls only).
            for (size_t r = 0; r < c.ids.size(); ++r)
                k.ints[r] = c.ids[r] < rank.size() ? rank[c.ids[r]] : 0;
            break;
        }
        // Bytes have no order: every key is 0, so such a key never reorders rows and ties fall to
        // the next key or to row order.
        case Store::Bytes: k.ints.assign(c.nulls.size(), 0); break;
        }
        keys.push_back(std::move(k));
    }
    // With a single integer key, sorting (key, row) pairs needs no per-comparison loop over keys.
    // Descending uses the bitwise complement, which reverses order: ~5 is -6 and ~3 is -4, so 5
    // comes before 3. Equal keys keep row order because the pair compares rows second.
    if (keys.size() == 1 && !keys[0].isReal) {
        // One integer key (codes, text ranks): the pairs sorted directly, nulls first (last descending), ties
        // in row order as below.
        const Key& k = keys[0];
        std::vector<std::pair<qint64, int>> pairs;
        std::vector<int> nullRows;
        pairs.reserve(sorted.size());
        for (int r : sorted) {
            if ((*k.nulls)[size_t(r)])
                nullRows.push_back(r);
            else
                pairs.emplace_back(k.desc ? ~k.ints[size_t(r)] : k.ints[size_t(r)], r);
        }
        // A result already in key order, such as one read by its key, skips the sort.
        if (!std::is_sorted(pairs.begin(), pairs.end()))
            std::sort(pairs.begin(), pairs.end());
        sorted.clear();
        // Ascending puts the nulls first and descending puts them last, the same as the general
        // comparator below, where the flip for descending also moves nulls.
        if (!k.desc)
            sorted = std::move(nullRows);
        for (const auto& p : pairs)
            sorted.push_back(p.second);
        if (k.desc)
            sorted.insert(sorted.end(), nullRows.begin(), nullRows.end());
        return;
    }
    // Compares key by key and stops at the first difference; rows equal on every key keep their
    // row order, so a sort is repeatable.
    std::sort(sorted.begin(), sorted.end(), [&keys](int a, int b) {
        for (const Key& k : keys) {
            const bool na = (*k.nulls)[size_t(a)];
            const bool nb = (*k.nulls)[size_t(b)];
            int c = 0;
            if (na || nb) {
                // With a descending key, c > 0 is what puts a first, so a null (c = -1 against a
                // value) ends up after the values.
                c = na == nb ? 0 : (na ? -1 : 1); // nulls first
            } else if (k.isReal) {
                const double x = k.reals[size_t(a)], y = k.reals[size_t(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                const qint64 x = k.ints[size_t(a)], y = k.ints[size_t(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            }
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return a < b;
    });
}

void QueryData::rebuildView()
{
    // Any error from compiling the filter leaves this call before `view` is touched.
    const std::function<bool(int)> pred = compileFilter();
    if (!pred) {
        // With no filter, the view is exactly the sorted rows.
        view = sorted;
        return;
    }
    view.clear();
    view.reserve(sorted.size());
    for (int r : sorted) {
        if (pred(r))
            view.push_back(r);
    }
}

void QueryData::setCursor(int viewRow, bool notify)
{
    const int n = int(view.size());
    // Clamps to the view: with 5 rows, 9 gives 4 and -3 gives 0, and an empty view gives -1.
    const int next = n == 0 ? -1 : std::clamp(viewRow, 0, n - 1);
    const bool changed = next != cur;
    cur = next;
    // A notification is sent only when the row actually changes, and only when asked for.
    if (notify && changed)
        emit q->currentRowChanged(cur);
}

// Unlike setCursor, this always notifies, even when the row is unchanged, for callers that rebuilt
// the view under the cursor.
void QueryData::emitCurrent() { emit q->currentRowChanged(cur); }

// ---- Query --------------------------------------------------------------------------------------------------

Query::Query(Connection* connection, QObject* parent) : QObject(parent), d(std::make_unique<QueryData>(this))
{
    // QueryData was given this Query at construction as the object that sends its signals.
    d->connection = connection;
}

Query::~Query() = default;

Connection* Query::connection() const { return d->connection; }

void Query::setConnection(Connection* connection)
{
    // Changing connection is refused while the dataset is open.
    if (d->active())
        throwUsage(QStringLiteral("Feche o conjunto de dados antes de trocar a conexão"));
    d->connection = connection;
    // The parse depends on the driver's parameter syntax, so it is dropped and redone by load for
    // the new connection.
    d->parsed = {};
}

QString Query::sql() const { return d->sqlText; }

void Query::setSql(const QString& sql)
{
    // An open dataset is closed before its statement changes.
    if (d->active())
        close();
    // A different statement must not size its columns from the old one's row count; load then
    // falls back to the process-wide count for the new text.
    if (sql != d->sqlText)
        d->lastLoadedRows = 0;
    d->sqlText = sql;
    // Without a connection the text is parsed as PostgreSQL; setConnection drops that parse again.
    const Driver driver = d->connection ? d->connection->driver() : Driver::PostgreSQL;
    d->parsed = detail::parseParameters(sql, driver);
    // Brings the parameter list in line with the names the statement now uses.
    d->params.redefine(d->parsed.names);
}

Params& Query::params() { return d->params; }
const Params& Query::params() const { return d->params; }
Param& Query::paramByName(const QString& name) { return d->params.byName(name); }

// The text every open and execSql runs is the stored statement unchanged.
QString Query::statementText() const { return d->sqlText; }

bool Query::isActive() const { return d->active(); }
DatasetState Query::state() const { return d->state; }
qint64 Query::rowsAffected() const { return d->affected; }

namespace {

// libpq, reached through the library the Qt driver already loaded: column origins (Qt does not pass them on)
// and the values of the current row as the server sent them, read without a QVariant each.
struct Pq {
    using Ftable = unsigned (*)(const void*, int);
    using Ftablecol = int (*)(const void*, int);
    using Count = int (*)(const void*);
    using GetValue = const char* (*)(const void*, int, int);
    using GetInt = int (*)(const void*, int, int);
    // Each function pointer stays null when libpq is not loaded or lacks that symbol.
    Ftable ftable = nullptr;
    Ftablecol ftablecol = nullptr;
    Count ntuples = nullptr;
    Count nfields = nullptr;
    GetValue getvalue = nullptr;
    GetInt getlength = nullptr;
    GetInt getisnull = nullptr;

    // Reading values directly needs all five value functions. The origin functions are checked
    // apart, by pgColumnSources.
    bool hasValues() const { return ntuples && nfields && getvalue && getlength && getisnull; }
};

const Pq& pq()
{
    // Resolved once, on first use; the static's initialisation is thread-safe.
    static const Pq p = [] {
        Pq o;
        // RTLD_NOLOAD returns a handle only when the library is already loaded, so this never
        // loads libpq itself; under the other driver every pointer stays null.
        if (void* h = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD)) {
            o.ftable = reinterpret_cast<Pq::Ftable>(dlsym(h, "PQftable"));
            o.ftablecol = reinterpret_cast<Pq::Ftablecol>(dlsym(h, "PQftablecol"));
            o.ntuples = reinterpret_cast<Pq::Count>(dlsym(h, "PQntuples"));
            o.nfields = reinterpret_cast<Pq::Count>(dlsym(h, "PQnfields"));
            o.getvalue = reinterpret_cast<Pq::GetValue>(dlsym(h, "PQgetvalue"));
            o.getlength = reinterpret_cast<Pq::GetInt>(dlsym(h, "PQgetlength"));
            o.getisnull = reinterpret_cast<Pq::GetInt>(dlsym(h, "PQgetisnull"));
        }
        return o;
    }();
    return p;
}

// The driver's PGresult for the current row, or null when the driver is not libpq's.
const void* pgResult(const QSqlQuery& qq)
{
    // The result handle is a QVariant holding a pointer; its type name tells whether it is libpq's
    // result, under either spelling.
    const QVariant handle = qq.result() ? qq.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0)
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

QList<QPair<quint32, int>> pgColumnSources(const QSqlQuery& qq, int n)
{
    // For each column, the pair of source table id and column number from libpq; the list is empty
    // when the functions or the result are missing.
    QList<QPair<quint32, int>> out;
    if (!pq().ftable || !pq().ftablecol)
        return out;
    const void* res = pgResult(qq);
    if (!res)
        return out;
    for (int i = 0; i < n; ++i)
        out << qMakePair(quint32(pq().ftable(res, i)), pq().ftablecol(res, i));
    return out;
}

// How a column is read from the server's text. Anything the parsers below do not take as plain (infinite
// dates, NaN, money, time zones, bytea) goes through the Qt driver's own conversion.
enum class Read : quint8 { Driver, Int, Bool, Real, Date, Text };

Read directRead(const QSqlField& f, const ColumnData& c)
{
    // Chooses, per column, a reader of the server's text, or the driver's conversion when the Qt
    // type differs from what the reader produces.
    const int meta = f.metaType().id();
    switch (c.type) {
    // Time, Timestamp, Currency and Bytes always fall to the default and stay with the driver.
    case FieldType::Integer:
    case FieldType::LargeInt: return Read::Int;
    case FieldType::Boolean: return meta == QMetaType::Bool ? Read::Bool : Read::Driver;
    case FieldType::Float:
    case FieldType::Numeric: return Read::Real;
    case FieldType::Date: return meta == QMetaType::QDate ? Read::Date : Read::Driver;
    case FieldType::Text:
    case FieldType::Memo: return meta == QMetaType::QString ? Read::Text : Read::Driver;
    default: return Read::Driver;
    }
}

// An ASCII-only digit test, for the server's bytes rather than Unicode characters.
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Stores one value from the server's text; false leaves the column untouched for the driver's conversion.
bool appendDirect(ColumnData& c, Read how, const char* s, int len)
{
    switch (how) {
    // The whole text must be an integer: "12x" and "" fail, and the value is then read by the
    // driver.
    case Read::Int: {
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(s, s + len, v);
        if (ec != std::errc() || end != s + len)
            return false;
        c.appendInt(v);
        return true;
    }
    case Read::Bool:
        // Only the server's single-letter forms 't' and 'f' are taken; anything else goes to the
        // driver.
        if (len != 1 || (s[0] != 't' && s[0] != 'f'))
            return false;
        c.appendInt(s[0] == 't' ? 1 : 0);
        return true;
    case Read::Real: {
        // Plain decimal text only: "NaN" and "Infinity" keep the driver's reading.
        if (len == 0 || !(isDigit(s[0]) || (s[0] == '-' && len > 1 && isDigit(s[1]))))
            return false;
        // Up to 15 digits (prices, stock): the digits as an integer over a power of ten, both exact, so the
        // one division rounds as the full conversion would.
        if (len <= 17) {
            // A long enough table of powers of ten for up to 15 decimals.
            static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const bool negative = s[0] == '-';
            qint64 digits = 0;
            int count = 0, decimals = -1;
            bool plain = true;
            // Example: "-1234.56" gives digits 123456, count 6 and decimals 2, so the value is
            // -(123456 / 1e2), that is -1234.56; "5." gives decimals 0, so the value is 5.
            for (int k = negative ? 1 : 0; k < len; ++k) {
                if (isDigit(s[k])) {
                    digits = digits * 10 + (s[k] - '0');
                    ++count;
                    if (decimals >= 0)
                        ++decimals;
                } else if (s[k] == '.' && decimals < 0) {
                    decimals = 0;
                } else {
                    // Any other character (an exponent such as "1e5", or a second point) stops the
                    // fast path and leaves the text to from_chars below.
                    plain = false;
                    break;
                }
            }
            // More than 15 digits might not be exact as a double, so such values take the full
            // conversion.
            if (plain && count > 0 && count <= 15) {
                const double v = double(digits) / powers[std::max(decimals, 0)];
                c.appendReal(negative ? -v : v);
                return true;
            }
        }
        // The full conversion reads exponents and long digit runs; text it cannot read whole goes
        // back to the driver.
        double v = 0;
        const auto [end, ec] = std::from_chars(s, s + len, v);
        if (ec != std::errc() || end != s + len)
            return false;
        c.appendReal(v);
        return true;
    }
    case Read::Date: {
        // Only the plain "YYYY-MM-DD" shape, exactly 10 characters, is read here; dates of any
        // other length, such as era-suffixed or five-digit-year ones, go to the driver.
        if (len != 10 || s[4] != '-' || s[7] != '-')
            return false;
        for (int k : {0, 1, 2, 3, 5, 6, 8, 9}) {
            if (!isDigit(s[k]))
                return false;
        }
        auto num = [s](int from, int count) {
            int v = 0;
            for (int k = from; k < from + count; ++k)
                v = v * 10 + (s[k] - '0');
            return v;
        };
        // A date that has the right shape but cannot exist, such as month 13, is left to the
        // driver.
        const QDate date(num(0, 4), num(5, 2), num(8, 2));
        if (!date.isValid())
            return false;
        // Dates are stored as their Julian day number in the integer store.
        c.appendInt(date.toJulianDay());
        return true;
    }
    // Text is taken as UTF-8 bytes and is never refused.
    case Read::Text: c.appendUtf8(s, len); return true;
    case Read::Driver: return false;
    }
    return false;
}

} // namespace

// Reads every row of an executed statement into typed columns. `keepCapacity` keeps spare room for
// parts appended later, and `readOrigins` asks the server for each column's source table and
// column afterwards, which is only done under PostgreSQL.
detail::Loaded detail::loadRows(QSqlQuery& qq, Connection& connection, int expectedRows, bool readOrigins,
                                bool keepCapacity)
{
    const Driver driver = connection.driver();
    detail::Loaded out;
    const QSqlRecord rec = qq.record();
    const int n = rec.count();
    const QList<QPair<quint32, int>> sources =
        driver == Driver::PostgreSQL && readOrigins ? pgColumnSources(qq, n) : QList<QPair<quint32, int>>();
    out.defs.reserve(size_t(n));
    out.cols.resize(size_t(n));
    // Currency columns are remembered so that money sent as text can be parsed by parseMoneyText.
    std::vector<bool> money(size_t(n), false);
    std::vector<Read> how(size_t(n), Read::Driver);
    // Direct reading needs the libpq driver with all value functions; otherwise every column goes
    // through qq.value.
    const bool direct = driver == Driver::PostgreSQL && pq().hasValues();
    for (int i = 0; i < n; ++i) {
        const QSqlField field = rec.field(i);
        out.defs.push_back(defFromField(field, driver));
        ColumnData& c = out.cols[size_t(i)];
        c.type = out.defs.back().type;
        c.store = storeFor(c.type);
        money[size_t(i)] = c.type == FieldType::Currency;
        if (direct)
            how[size_t(i)] = directRead(field, c);
    }
    // A little room over the last count, so a few new rows do not double every column.
    const int hint = qq.size() >= 0 ? qq.size() : expectedRows + expectedRows / 32;
    if (hint > 0) {
        for (ColumnData& c : out.cols)
            c.reserve(size_t(hint));
    }
    const Pq& api = pq();
    while (qq.next()) {
        // A forward-only statement gets one result per row from the driver; a buffered one holds them all.
        const void* res = direct ? pgResult(qq) : nullptr;
        int pgRow = 0;
        if (res) {
            const int tuples = api.ntuples(res);
            // One tuple per result means a row-by-row result, read at tuple 0; otherwise the row
            // is at the query's position.
            pgRow = tuples == 1 ? 0 : qq.at();
            // A position outside the result, or a field count that disagrees with the record,
            // turns direct reading off for this row.
            if (pgRow < 0 || pgRow >= tuples || api.nfields(res) != n)
                res = nullptr;
        }
        for (int i = 0; i < n; ++i) {
            ColumnData& c = out.cols[size_t(i)];
            if (res && how[size_t(i)] != Read::Driver) {
                // A null has no length: only an empty value needs asking which it is.
                const int length = api.getlength(res, pgRow, i);
                if (length == 0 && api.getisnull(res, pgRow, i)) {
                    c.appendNull();
                    continue;
                }
                // When the fast reader refuses a value, it falls through to the driver's QVariant
                // for that cell.
                if (appendDirect(c, how[size_t(i)], api.getvalue(res, pgRow, i), length))
                    continue;
            }
            const QVariant v = qq.value(i);
            // Money the driver leaves as text, with its currency symbol and separators, is parsed
            // into a double.
            if (money[size_t(i)] && !v.isNull() && v.metaType().id() == QMetaType::QString)
                c.append(parseMoneyText(v.toString()));
            else
                c.append(v);
        }
        ++out.rows;
    }
    // Ends the load of every column; with keepCapacity the reserved room is kept for parts
    // appended later.
    for (ColumnData& c : out.cols)
        c.finishLoading(keepCapacity);
    // Origins are asked only for a result read to its end without error.
    if (!sources.isEmpty() && !qq.lastError().isValid()) {
        // Asked once all rows are in: the driver reads a result row by row and allows no other statement meanwhile.
        qq.finish();
        const QList<QPair<QString, QString>> names = connection.columnOrigins(sources);
        for (int i = 0; i < n && i < names.size(); ++i) {
            out.defs[size_t(i)].originTable = names[i].first;
            // When the server names no source table, the origin column falls back to the field's
            // own name.
            out.defs[size_t(i)].originColumn = names[i].first.isEmpty() ? out.defs[size_t(i)].name : names[i].second;
        }
    }
    return out;
}

namespace {

// Rows the statement returned at its last open in this program, for a new dataset over it (the main window's
// list after a reconnect, a picker opened again): its columns are sized once instead of growing row by row.
class RowCounts {
public:
    // Returns 0 for a statement not seen before, which means no reservation.
    int get(const QString& statement)
    {
        const QMutexLocker lock(&m_mutex);
        return m_rows.value(statement, 0);
    }
    void set(const QString& statement, int rows)
    {
        const QMutexLocker lock(&m_mutex);
        // The cache is bounded at 256 statements: a new statement beyond that clears the whole
        // cache first, while an update to a known statement never clears it.
        if (m_rows.size() >= 256 && !m_rows.contains(statement))
            m_rows.clear();
        m_rows.insert(statement, rows);
    }

private:
    QMutex m_mutex;
    QHash<QString, int> m_rows;
};

// A single table shared by every Query in the process, keyed by the parsed statement text.
RowCounts& rowCounts()
{
    static RowCounts counts;
    return counts;
}

} // namespace

// Takes effect at the next open or refresh; an open dataset keeps the rows it already has.
void Query::setPartedRead(const PartedRead& how) { d->parted = how; }

const PartedRead& Query::partedRead() const { return d->parted; }

void Query::open()
{
    // Opening an open dataset does nothing; refreshing goes through load directly.
    if (d->active())
        return;
    load(false);
}

// `refreshing` only suppresses the stateChanged signal, since the state stays Browse.
void Query::load(bool refreshing)
{
    if (!d->connection)
        throwUsage(QStringLiteral("O conjunto de dados não tem conexão"));
    const QString text = statementText();
    if (text.trimmed().isEmpty())
        throwUsage(QStringLiteral("O conjunto de dados não tem instrução SQL"));
    const Driver driver = d->connection->driver();
    // The cached parse is reused only when the statement is the stored one and a parse exists;
    // otherwise the text is parsed again for this driver.
    const detail::ParsedStatement parsed =
        text == d->sqlText && !d->parsed.text.isEmpty() ? d->parsed : detail::parseParameters(text, driver);

    // This dataset's own last count comes first, then the process-wide count for the same text,
    // and 0 when neither is known.
    const int expectedRows = d->lastLoadedRows > 0 ? d->lastLoadedRows : rowCounts().get(parsed.text);
    detail::Loaded loaded;
    // readInParts returns false for anything it will not or cannot part, and the statement is then
    // read in one go, which raises the statement's own errors.
    if (!detail::readInParts(*d->connection, text, parsed, d->params, d->parted, expectedRows, loaded)) {
        QSqlQuery qq = detail::run(*d->connection, parsed, d->params, true);
        if (!qq.isSelect())
            throwUsage(QStringLiteral("A instrução não retorna registros; use execSql"));
        loaded = detail::loadRows(qq, *d->connection, expectedRows);
        if (qq.lastError().isValid())
            detail::raise(*d->connection, qq.lastError());
        qq.finish();
    }
    // Recorded even for zero rows, so a later open of the statement reserves nothing.
    rowCounts().set(parsed.text, loaded.rows);

    // Keep the program's field settings by name across reopening and changed statements.
    std::vector<FieldDef> defs = std::move(loaded.defs);
    std::vector<int> order;
    QHash<QString, int> index;
    for (int i = 0; i < int(defs.size()); ++i) {
        const QString key = defs[size_t(i)].name.toLower();
        // With duplicate names, only the first column of that name can be found by name.
        if (!index.contains(key))
            index.insert(key, i);
    }
    if (!d->defs.empty()) {
        std::vector<bool> placed(defs.size(), false);
        // Walks the old field order and gives each new column of the same name (in any case) its
        // old label, format, visibility, read-only flag and origin, in the old position. New
        // columns follow in result order: an old order [b, a] against a result [a, b, c] gives [1,
        // 0, 2].
        for (int oldColumn : d->fieldOrder) {
            const FieldDef& old = d->defs[size_t(oldColumn)];
            const int c = index.value(old.name.toLower(), -1);
            if (c < 0 || placed[size_t(c)])
                continue;
            FieldDef& nd = defs[size_t(c)];
            nd.displayLabel = old.displayLabel;
            nd.displayFormat = old.displayFormat;
            nd.visible = old.visible;
            nd.readOnly = old.readOnly;
            nd.origin = old.origin;
            placed[size_t(c)] = true;
            order.push_back(c);
        }
        for (int c = 0; c < int(defs.size()); ++c) {
            if (!placed[size_t(c)])
                order.push_back(c);
        }
    } else {
        order.resize(defs.size());
        std::iota(order.begin(), order.end(), 0);
    }

    // Sort fields must exist in the new result; otherwise the order is dropped rather than failing the open.
    std::vector<QueryData::SortKey> sortKeys;
    // The saved sort is applied again by field name; only "desc" as a second word makes a key
    // descending.
    if (!d->indexText.isEmpty()) {
        for (QString part : splitNames(d->indexText)) {
            const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
            const int c = index.value(words.value(0).toLower(), -1);
            // One missing field drops the whole sort, rather than keeping a partial one.
            if (c < 0) {
                sortKeys.clear();
                break;
            }
            sortKeys.push_back({c, words.size() > 1 && words.at(1).compare(u"desc", Qt::CaseInsensitive) == 0});
        }
    }

    // Views are told before any of the data they read is replaced, and reset only after the cursor
    // is placed.
    emit aboutToReset();
    d->defs = std::move(defs);
    d->fieldOrder = std::move(order);
    d->fieldIndex = std::move(index);
    d->cols = std::move(loaded.cols);
    d->rowCount = loaded.rows;
    d->lastLoadedRows = loaded.rows;
    // Every loaded row starts unchanged, and any pending edits, originals and assigned values are
    // dropped.
    d->status.assign(size_t(loaded.rows), RowUnchanged);
    d->pending.clear();
    d->originals.clear();
    d->assigned.clear();
    d->editRow = -1;
    d->buffer.clear();
    d->bufferTouched.clear();
    // Server defaults are fetched again on demand, since the statement may now read other columns.
    d->defaultsLoaded = false;
    d->serverDefaults.clear();
    d->sortKeys = std::move(sortKeys);
    d->state = DatasetState::Browse;
    d->affected = loaded.rows;
    d->rebuildSorted();
    try {
        d->rebuildView();
    } catch (const Error&) {
        // A filter naming a field this statement lacks: the rows show unfiltered, as the filter cannot apply.
        d->filterOn = false;
        d->rebuildView();
    }
    // The cursor starts at the first row with bof set; eof is set only when no row shows.
    d->cur = d->view.empty() ? -1 : 0;
    d->bofFlag = true;
    d->eofFlag = d->view.empty();
    emit reset();
    emit currentRowChanged(d->cur);
    if (!refreshing)
        emit stateChanged(d->state);
}

void Query::close()
{
    if (!d->active())
        return;
    // defs and fieldOrder are kept, so the program's field settings survive a close and the next
    // open.
    emit aboutToReset();
    d->cols.clear();
    d->rowCount = 0;
    d->status.clear();
    d->sorted.clear();
    d->view.clear();
    d->pending.clear();
    d->originals.clear();
    d->assigned.clear();
    d->editRow = -1;
    d->buffer.clear();
    d->cur = -1;
    d->bofFlag = d->eofFlag = true;
    d->state = DatasetState::Inactive;
    emit reset();
    emit currentRowChanged(-1);
    emit stateChanged(d->state);
}

qint64 Query::execSql()
{
    // Runs the statement without loading rows and returns the row count reported; any open rows
    // are closed first.
    if (!d->connection)
        throwUsage(QStringLiteral("O conjunto de dados não tem conexão"));
    if (d->active())
        close();
    const Driver driver = d->connection->driver();
    // Uses the cached parse when there is one, or parses the current text for this driver.
    const detail::ParsedStatement parsed =
        d->parsed.text.isEmpty() ? detail::parseParameters(statementText(), driver) : d->parsed;
    QSqlQuery qq = detail::run(*d->connection, parsed, d->params, true);
    // For a statement that returns rows, this is the driver's size, which it reports as -1 when it
    // cannot tell.
    d->affected = qq.isSelect() ? qq.size() : qq.numRowsAffected();
    return d->affected;
}

// ---- Fields -------------------------------------------------------------------------------------------------

int Query::fieldCount() const { return int(d->fieldOrder.size()); }

Field Query::field(int position) const
{
    // A position counts within fieldOrder, the program's order, and maps to the physical column
    // behind it.
    if (position < 0 || position >= int(d->fieldOrder.size()))
        throwUsage(QStringLiteral("Índice de campo fora do intervalo: %1").arg(position));
    return Field(const_cast<Query*>(this), d->fieldOrder[size_t(position)]);
}

QList<Field> Query::fields() const
{
    QList<Field> out;
    for (int c : d->fieldOrder)
        out << Field(const_cast<Query*>(this), c);
    return out;
}

QList<Field> Query::visibleFields() const
{
    // Fields are kept in fieldOrder, skipping those whose definition is marked not visible.
    QList<Field> out;
    for (int c : d->fieldOrder) {
        if (d->defs[size_t(c)].visible)
            out << Field(const_cast<Query*>(this), c);
    }
    return out;
}

Field Query::fieldByName(const QString& name) const
{
    // Raises a usage error for an unknown name; findField gives an empty Field instead.
    return Field(const_cast<Query*>(this), d->columnOrThrow(name));
}

Field Query::findField(const QString& name) const
{
    const int c = d->column(name);
    return c < 0 ? Field() : Field(const_cast<Query*>(this), c);
}

// Takes a physical column, not a position in fieldOrder; at() throws for a column out of range.
const FieldDef& Query::fieldDef(int column) const { return d->defs.at(size_t(column)); }

// ---- Cursor -------------------------------------------------------------------------------------------------

namespace {
void browseMode(Query& q)
{
    // Any move posts a pending edit or insert first, so a failing post stops the move.
    if (q.state() == DatasetState::Edit || q.state() == DatasetState::Insert)
        q.post();
}
} // namespace

void Query::first()
{
    d->requireActive();
    browseMode(*this);
    d->setCursor(0);
    d->bofFlag = true;
    // eof goes with bof only when the view is empty.
    d->eofFlag = d->view.empty();
}

void Query::last()
{
    d->requireActive();
    browseMode(*this);
    // On an empty view this gives -1, which setCursor keeps as no row.
    d->setCursor(int(d->view.size()) - 1);
    d->eofFlag = true;
    d->bofFlag = d->view.empty();
}

void Query::next()
{
    d->requireActive();
    browseMode(*this);
    // Past the last row the cursor stays where it is and only eof is raised; prior does the same
    // at the first row with bof.
    if (d->view.empty() || d->cur >= int(d->view.size()) - 1) {
        d->eofFlag = true;
        return;
    }
    d->setCursor(d->cur + 1);
    d->bofFlag = false;
    d->eofFlag = false;
}

void Query::prior()
{
    d->requireActive();
    browseMode(*this);
    if (d->view.empty() || d->cur <= 0) {
        d->bofFlag = true;
        return;
    }
    d->setCursor(d->cur - 1);
    d->bofFlag = false;
    d->eofFlag = false;
}

// Both flags read true on a closed dataset, so a loop over eof runs no rows.
bool Query::eof() const { return !d->active() || d->eofFlag; }
bool Query::bof() const { return !d->active() || d->bofFlag; }
bool Query::isEmpty() const { return d->view.empty(); }
// One-based, so 0 means there is no current row.
int Query::recNo() const { return d->cur + 1; }
int Query::recordCount() const { return int(d->view.size()); }
int Query::currentRow() const { return d->cur; }

void Query::setRecNo(int recNo)
{
    d->requireActive();
    browseMode(*this);
    if (d->view.empty())
        return;
    // Numbers out of range are clamped to the first or the last row, and both flags are cleared.
    d->setCursor(recNo - 1);
    d->bofFlag = d->eofFlag = false;
}

// ---- Locate -------------------------------------------------------------------------------------------------

namespace {

// Does the decimal text of v begin with the digits of `prefix` (value p, length len)?
bool intHasPrefix(qint64 v, const QString& prefix, qint64 p, int len)
{
    // Negative numbers and prefixes are compared as text; "-" matches every negative value.
    if (v < 0 || prefix.startsWith(u'-'))
        return QString::number(v).startsWith(prefix);
    // An empty prefix matches every value.
    if (len == 0)
        return true;
    int digits = 1;
    for (qint64 x = v; x >= 10; x /= 10)
        ++digits;
    if (digits < len)
        return false;
    qint64 x = v;
    // Drops trailing digits until only len are left. With 12345 and "123", digits is 5, and
    // dividing twice gives 123, which equals p; with 12 and "123", digits is 2, so there is no
    // match.
    for (int k = digits; k > len; --k)
        x /= 10;
    return x == p;
}

} // namespace

bool Query::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    // The single-field form is the list form with one value.
    return locate(field, QVariantList{value}, options);
}

bool Query::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    // Builds one test per field and moves the cursor to the first view row that passes them all;
    // when none does, the cursor and the edit state are left alone.
    d->requireActive();
    const QStringList names = splitNames(fields);
    if (names.isEmpty() || names.size() != values.size())
        throwUsage(QStringLiteral("Localizar: informe um valor para cada campo (%1)").arg(fields));
    const bool partial = options.testFlag(LocateOption::PartialKey);
    // AccentInsensitive implies the looser fold even when CaseInsensitive is also set.
    const Fold fold = options.testFlag(LocateOption::AccentInsensitive) ? Fold::Loose
                      : options.testFlag(LocateOption::CaseInsensitive) ? Fold::Upper
                                                                         : Fold::None;
    std::vector<std::function<bool(int)>> tests;
    for (int i = 0; i < names.size(); ++i) {
        const int column = d->columnOrThrow(names.at(i));
        ColumnData* c = &d->cols[size_t(column)];
        const QVariant& raw = values.at(i);
        // A null or invalid value searches for null cells.
        if (raw.isNull() || !raw.isValid()) {
            tests.push_back([c](int row) { return bool(c->nulls[size_t(row)]); });
            continue;
        }
        if (c->store == Store::Text) {
            // A double searched in a text column is first written in the program's float form, so
            // it can match the stored text; the key is folded the same way as the cells.
            const QString key = foldText(raw.metaType().id() == QMetaType::Double ? rtl::floatToStr(raw.toDouble())
                                                                                 : raw.toString(),
                                         fold);
            // One answer per distinct text: typing over 200,000 rows tests each description once.
            auto memo = std::make_shared<std::vector<qint8>>(c->dict.size(), qint8(0));
            // The memo holds one answer per dictionary id: 0 untested, 1 match, -1 no match.
            tests.push_back([c, key, fold, partial, memo](int row) {
                if (c->nulls[size_t(row)])
                    return false;
                const quint32 id = c->ids[size_t(row)];
                auto test = [&] {
                    const QString& s = c->foldedText(id, fold);
                    return partial ? s.startsWith(key) : s == key;
                };
                // Ids outside the memo, sized to the dictionary at the start of the locate, are
                // tested each time.
                if (id >= memo->size())
                    return test();
                qint8& m = (*memo)[id];
                if (m == 0)
                    m = test() ? 1 : -1;
                return m > 0;
            });
            continue;
        }
        if (partial) {
            QString prefix = raw.toString();
            const FieldType t = d->defs[size_t(column)].type;
            if ((t == FieldType::Integer || t == FieldType::LargeInt)) {
                bool ok = false;
                const qint64 p = prefix.toLongLong(&ok);
                // The prefix must be digits only, or empty, or a lone "-"; other prefixes return
                // false at once, and no row is tested.
                const bool digitsOnly = ok && !prefix.isEmpty() &&
                                        std::all_of(prefix.begin(), prefix.end(), [](QChar ch) { return ch.isDigit(); });
                if (!digitsOnly && !prefix.isEmpty() && prefix != u"-")
                    return false; // "12a" begins no number
                const int len = int(prefix.size());
                tests.push_back([c, prefix, p, len](int row) {
                    return !c->nulls[size_t(row)] && intHasPrefix(c->ints[size_t(row)], prefix, p, len);
                });
                continue;
            }
            // Other types (floats, dates, booleans) match on the start of their asString text,
            // folded like the key.
            prefix = foldText(prefix, fold);
            QueryData* data = d.get();
            tests.push_back([data, c, column, prefix, fold](int row) {
                return !c->nulls[size_t(row)] &&
                       foldText(data->asString(column, c->get(row)), fold).startsWith(prefix);
            });
            continue;
        }
        QVariant key;
        try {
            // An exact key is converted to the field's canonical form first, so "12" finds 12 in
            // an integer column.
            key = d->convert(column, raw);
        } catch (const Error&) {
            return false; // a value the field cannot hold matches no row
        }
        const QVariant canonical = key;
        switch (c->store) {
        case Store::Int: {
            ColumnData probe;
            probe.type = c->type;
            probe.store = Store::Int;
            // Appending to a probe column gives the key the same integer the column stores (for a
            // date, its day number), so one integer comparison decides.
            probe.append(canonical);
            const qint64 k = probe.ints[0];
            tests.push_back([c, k](int row) { return !c->nulls[size_t(row)] && c->ints[size_t(row)] == k; });
            break;
        }
        case Store::Double: {
            const double k = canonical.toDouble();
            tests.push_back([c, k](int row) {
                // Doubles match within a relative tolerance: for k = 1000 the margin is 1e-6, and
                // below 1 it stays at 1e-9.
                return !c->nulls[size_t(row)] && std::abs(c->reals[size_t(row)] - k) <= 1e-9 * std::max(1.0, std::abs(k));
            });
            break;
        }
        case Store::Bytes: {
            const QByteArray k = canonical.toByteArray();
            tests.push_back([c, k](int row) { return !c->nulls[size_t(row)] && c->bytes[size_t(row)] == k; });
            break;
        }
        case Store::Text: break;
        }
    }
    // The row being edited is compared by its stored values; post first, as moving would anyway.
    const int n = int(d->view.size());
    for (int i = 0; i < n; ++i) {
        const int row = d->view[size_t(i)];
        bool all = true;
        for (const auto& t : tests) {
            if (!t(row)) {
                all = false;
                break;
            }
        }
        if (all) {
            // Browse mode is entered only when a row is found, just before the move.
            browseMode(*this);
            d->setCursor(i);
            d->bofFlag = d->eofFlag = false;
            return true;
        }
    }
    return false;
}

// ---- Sort and filter ------------------------------------------------------------------------------------------

QString Query::indexFieldNames() const { return d->indexText; }

namespace {

void keepPosition(QueryData& d, Query& q, const std::function<void()>& change)
{
    // Remembers the physical row under the cursor and finds it again after the change: a row at
    // view row 10 that the new sort puts at 3 keeps the cursor at 3.
    const int row = d.currentPhysical();
    emit q.aboutToReset();
    try {
        change();
    } catch (...) {
        // A failing change still sends reset to balance aboutToReset, then throws on.
        emit q.reset();
        throw;
    }
    int next = -1;
    if (row >= 0) {
        const auto it = std::find(d.view.begin(), d.view.end(), row);
        if (it != d.view.end())
            next = int(it - d.view.begin());
    }
    // A row that no longer shows, or no row at all, puts the cursor on the first row; bof is set
    // whenever the cursor lands on the first row this way.
    d.cur = d.view.empty() ? -1 : std::max(0, next);
    d.bofFlag = next <= 0;
    d.eofFlag = d.view.empty();
    emit q.reset();
    // Always notifies, because the same view row may now hold a different record.
    d.emitCurrent();
}

} // namespace

void Query::setIndexFieldNames(const QString& names)
{
    std::vector<QueryData::SortKey> keys;
    for (const QString& part : splitNames(names)) {
        const QStringList words = part.split(u' ', Qt::SkipEmptyParts);
        bool desc = false;
        // Besides the field name, only asc, desc and cis are accepted, in any case; desc anywhere
        // makes the key descending.
        for (int w = 1; w < words.size(); ++w) {
            const QString& word = words.at(w);
            if (word.compare(u"desc", Qt::CaseInsensitive) == 0)
                desc = true;
            else if (word.compare(u"asc", Qt::CaseInsensitive) != 0 && word.compare(u"cis", Qt::CaseInsensitive) != 0)
                throwUsage(QStringLiteral("Ordenação inválida: '%1'").arg(part));
        }
        // On an open dataset, every name is resolved before anything changes, so an unknown field
        // leaves the old order in place.
        if (d->active())
            keys.push_back({d->columnOrThrow(words.at(0)), desc});
    }
    if (!d->active()) {
        // A closed dataset only keeps the text; load checks it against the result's fields, and
        // drops it when a field is missing.
        d->indexText = names;
        return;
    }
    browseMode(*this);
    keepPosition(*d, *this, [&] {
        d->indexText = names;
        d->sortKeys = std::move(keys);
        d->rebuildSorted();
        d->rebuildView();
    });
}

QString Query::filter() const { return d->filterText; }
bool Query::filtered() const { return d->filterOn; }
FilterOptions Query::filterOptions() const { return d->filterOpts; }

namespace {
void applyFilterChange(QueryData& d, Query& q, const std::function<void()>& set)
{
    // A closed dataset only stores the change; the filter compiles at the next load.
    if (!d.active()) {
        set();
        return;
    }
    browseMode(q);
    // Compile before touching the view, so a bad field name leaves everything as it was.
    const auto savedText = d.filterText;
    const auto savedExpr = d.filterExpr;
    const bool savedOn = d.filterOn;
    const auto savedOpts = d.filterOpts;
    set();
    try {
        d.compileFilter();
    } catch (...) {
        d.filterText = savedText;
        d.filterExpr = savedExpr;
        d.filterOn = savedOn;
        d.filterOpts = savedOpts;
        throw;
    }
    // The filter is only re-applied to `sorted`: the sort itself is not rebuilt.
    keepPosition(d, q, [&] { d.rebuildView(); });
}
} // namespace

void Query::setFilter(const QString& filter)
{
    std::shared_ptr<detail::FilterExpr> expr;
    // The text is parsed before any state changes, so a syntax error leaves the filter as it was;
    // blank text means no expression and no filtering.
    if (!filter.trimmed().isEmpty())
        expr = detail::parseFilter(filter);
    applyFilterChange(*d, *this, [&] {
        d->filterText = filter;
        d->filterExpr = expr;
    });
}

void Query::setFiltered(bool on)
{
    // An unchanged flag does nothing, and so sends no reset.
    if (on == d->filterOn)
        return;
    applyFilterChange(*d, *this, [&] { d->filterOn = on; });
}

void Query::setFilterOptions(FilterOptions options)
{
    // Unchanged options do nothing as well.
    if (options == d->filterOpts)
        return;
    applyFilterChange(*d, *this, [&] { d->filterOpts = options; });
}

// ---- Values for the model -------------------------------------------------------------------------------------

QVariant Query::valueAt(int row, int column) const
{
    // Takes a view row, as the model counts rows; out of range gives a null value.
    if (row < 0 || row >= int(d->view.size()))
        return QVariant();
    return d->value(d->view[size_t(row)], column);
}

QString Query::displayTextAt(int row, int column) const
{
    if (row < 0 || row >= int(d->view.size()))
        return QString();
    // Display text for a view row, formatted through the field's display rules; out of range gives
    // an empty string.
    return d->displayText(column, d->value(d->view[size_t(row)], column));
}

bool Query::isNullAt(int row, int column) const
{
    // A row out of range reads as null.
    if (row < 0 || row >= int(d->view.size()))
        return true;
    return d->isNull(d->view[size_t(row)], column);
}

} // namespace db
