// A column of an open dataset: its definition (name, type, origin, label, visibility, position) and its
// value at the dataset's current row. Field is a cheap handle (dataset + column); it stays valid while
// the dataset keeps that column (across close/open of the same statement).
#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace db {

class Query;

// The definition part, kept by the dataset.
struct FieldDef {
    QString name;          // as the statement names the column
    FieldType type = FieldType::Unknown;
    QString originTable;   // table the column comes from, when the server tells
    QString originColumn;  // column in that table (the name when unknown)
    QString origin;        // set by the program (for example "p.descricao" for the SQL pager); empty = none
    QString displayLabel;  // grid title; the name when empty
    QString displayFormat; // FormatFloat mask for numbers, FormatDateTime mask for dates; empty = default
    bool visible = true;
    bool readOnly = false;
    int size = 0;          // maximum characters of a Text column (0 = unbounded)
    int precision = 0;     // numeric precision and scale, when the server tells
    int scale = 0;
};

class Field {
public:
    Field() = default;
    Field(Query* query, int column) : m_query(query), m_column(column) {}

    bool isValid() const { return m_query != nullptr && m_column >= 0; }
    Query* query() const { return m_query; }
    // Index of the column in the result (not its position in the field order).
    int column() const { return m_column; }

    // ---- Definition ----
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    QString origin() const; // the program's origin, else "table.column" when known, else the name
    void setOrigin(const QString& origin);
    QString displayLabel() const; // the name when no label was set
    void setDisplayLabel(const QString& label);
    bool visible() const { return def().visible; }
    void setVisible(bool visible);
    QString displayFormat() const { return def().displayFormat; }
    void setDisplayFormat(const QString& mask);
    bool readOnly() const { return def().readOnly; }
    void setReadOnly(bool readOnly);
    // Position in the field order (0-based, hidden fields counted); setPosition moves the field there.
    int position() const;
    void setPosition(int position);

    // ---- Value at the current row (the edit buffer while editing or inserting) ----
    // Reading a closed or empty dataset throws Error (Usage).
    bool isNull() const;
    QVariant value() const; // null QVariant for NULL; QDate/QTime/QDateTime(local) for dates
    // The As... conversions of the original: a null reads as 0 / "" / false / invalid date.
    qint64 asInteger() const;  // text is converted with strToInt64 (throws rtl::ConvertError)
    double asFloat() const;
    rtl::Currency asCurrency() const; // exact to 4 decimals (numeric columns go through their decimal text)
    QString asString() const;  // "12,5" for numbers (decimal comma), "dd/mm/yyyy" dates, "True"/"False"
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The grid's text: the display format when set, money as "R$ 1.234,50", else asString().
    QString displayText() const;
    // Value before the pending (posted, not applied) change of this row.
    QVariant oldValue() const;

    // ---- Changing (the dataset must be in edit or insert state, else Error (Usage)) ----
    void setValue(const QVariant& value); // converted to the field's type; a failing conversion throws Error
    void clear();                         // NULL
    void setCurrency(rtl::Currency value);

private:
    Query* m_query = nullptr;
    int m_column = -1;
};

} // namespace db
