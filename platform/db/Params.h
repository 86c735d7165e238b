// Named parameters of a statement (":name" in the SQL text). A name may occur several times in the text;
// it is one parameter with one value. Names are compared without regard to case, as the original did.
#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <vector>

namespace db {

class Param {
public:
    Param() = default;
    explicit Param(const QString& name) : m_name(name) {}

    const QString& name() const { return m_name; }
    // Null until a value is set; a null is sent as SQL NULL.
    bool isNull() const { return m_value.isNull(); }
    const QVariant& value() const { return m_value; }
    FieldType type() const { return m_type; }

    // Any QVariant of a supported type (integers, double, bool, QString, QDate, QTime, QDateTime, QByteArray,
    // rtl::Currency); the type follows the value.
    void setValue(const QVariant& value);
    void setNull(FieldType type = FieldType::Unknown);
    void setInteger(qint64 value);
    void setFloat(double value);
    void setCurrency(rtl::Currency value); // sent as an exact decimal text
    void setText(const QString& value);
    void setBoolean(bool value);
    void setDate(const QDate& value);
    void setTime(const QTime& value);
    // Sent as its own wall-clock time with its UTC offset, so a timestamp column keeps the wall clock and a
    // timestamptz column the instant, whatever the server's time zone.
    void setDateTime(const QDateTime& value);
    void setBytes(const QByteArray& value);

private:
    QString m_name;
    QVariant m_value;
    FieldType m_type = FieldType::Unknown;
};

// The parameters of one statement, in the order of their first occurrence in the text.
class Params {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    Param& at(int index) { return m_items.at(size_t(index)); }
    const Param& at(int index) const { return m_items.at(size_t(index)); }
    // Throws db::Error (Usage) "Parâmetro 'x' não encontrado" when the statement has no such parameter.
    Param& byName(const QString& name);
    const Param& byName(const QString& name) const;
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    QStringList names() const;

    // Replaces the list by these names, keeping the values of names that stay (a changed SQL text keeps
    // the values already set, as the original did).
    void redefine(const QStringList& names);
    void clearValues();

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<Param> m_items;
};

} // namespace db
