// The kinds of values a dataset column holds, as the program sees them.
#pragma once

#include <QString>

namespace db {

enum class FieldType {
    Unknown,
    Integer,   // up to 32 bits (int2/int4, TINYINT..INT)
    LargeInt,  // 64 bits (int8, BIGINT)
    Float,     // float4/float8, FLOAT/DOUBLE
    Numeric,   // numeric/decimal: kept as a double as the original did; asCurrency() gives it exactly to 4 decimals
    Currency,  // PostgreSQL money: shown as "R$ 1.234,50"
    Text,      // character columns with a length (varchar(n), char(n))
    Memo,      // unbounded text (text, TEXT/LONGTEXT, json)
    Boolean,
    Date,
    Time,
    Timestamp, // timestamp with or without time zone, DATETIME/TIMESTAMP
    Bytes,     // bytea, BLOB
};

// "Integer", "Text"... for messages and debugging.
QString fieldTypeName(FieldType type);
bool isTextType(FieldType type);    // Text, Memo
bool isNumericType(FieldType type); // Integer, LargeInt, Float, Numeric, Currency

} // namespace db
