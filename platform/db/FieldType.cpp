/*
 * Names the FieldType values for messages and sorts them into text and numeric groups, which
 * Field's conversions and the grid's right alignment of numbers rely on.
 */
#include "platform/db/FieldType.h"

namespace db {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown: return QStringLiteral("Unknown");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::LargeInt: return QStringLiteral("LargeInt");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Numeric: return QStringLiteral("Numeric");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::Timestamp: return QStringLiteral("Timestamp");
    case FieldType::Bytes: return QStringLiteral("Bytes");
    }
    // Reached only by a value outside the listed enumerators, for example one cast from an
    // integer.
    return QStringLiteral("Unknown");
}

bool isTextType(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

// Boolean, date, time and byte types are not numeric, so the grid aligns them left.
bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Numeric:
    case FieldType::Currency: return true;
    default: return false;
    }
}

} // namespace db
