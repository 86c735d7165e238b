// A value that may be absent, so an entity property can carry SQL null and JSON null. A Nullable that holds a
// value (0, "" or 0.0 included) is that value; it is null only when it holds none.
#pragma once

#include "Compartilhados/ORM/Variant.h"
#include "Compartilhados/ORM/vxCalendario.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/Currency.h"

#include <QString>
#include <cstddef>

namespace vxnullable {

// Strict conversion of a variant to T: integers become any number or date, floating values and money only
// floating types, money or dates, texts only texts and Booleans only Booleans. Anything else: EInvalidCast.
void Converter(const Variant& v, QString& out);
void Converter(const Variant& v, bool& out);
void Converter(const Variant& v, qint32& out);
void Converter(const Variant& v, qint64& out);
void Converter(const Variant& v, double& out);
void Converter(const Variant& v, rtl::Currency& out);
template <int K>
void Converter(const Variant& v, TvxCalendario<K>& out)
{
    double serial = 0;
    Converter(v, serial);
    out = TvxCalendario<K>(serial);
}

QString Texto(const QString& v);
QString Texto(bool v);
QString Texto(qint32 v);
QString Texto(qint64 v);
QString Texto(double v);
QString Texto(rtl::Currency v);
QString Texto(TData v);
QString Texto(THora v);
QString Texto(TDataHora v);

[[noreturn]] void FalhaPonteiro();

} // namespace vxnullable

template <typename T>
class Nullable {
public:
    using TipoValor = T;

    Nullable() = default;
    Nullable(const T& value) : FValue(value), FHasValue(true) {}
    // A Null or Empty variant gives an empty record; any other is converted strictly to T.
    explicit Nullable(const Variant& value) { AssignVariant(value); }
    // nullptr gives an empty record.
    Nullable(std::nullptr_t) {}

    static Nullable Create(const T& value) { return Nullable(value); }
    static Nullable Create(const Variant& value) { return Nullable(value); }
    // Only nil may be assigned as a pointer; any other pointer is refused.
    static Nullable FromPointer(const void* pointer)
    {
        if (pointer)
            vxnullable::FalhaPonteiro();
        return Nullable();
    }

    bool HasValue() const { return FHasValue; }
    // The value without any check: the default of T when nothing is held.
    const T& Value() const { return FValue; }
    T GetValueOrDefault() const { return FHasValue ? FValue : T(); }
    T GetValueOrDefault(const T& defaultValue) const { return FHasValue ? FValue : defaultValue; }

    bool Equals(const Nullable& other) const
    {
        if (FHasValue != other.FHasValue)
            return false;
        return !FHasValue || FValue == other.FValue;
    }
    // "Null" when empty, else the value's text ("False", "12", "2,5", "05/03/2024").
    QString ToString() const { return FHasValue ? vxnullable::Texto(FValue) : QStringLiteral("Null"); }
    Variant ToVariant() const { return FHasValue ? Variant(FValue) : Variant::Null(); }

    operator T() const { return FValue; }
    operator Variant() const { return ToVariant(); }
    bool operator==(const Nullable& other) const { return Equals(other); }
    bool operator!=(const Nullable& other) const { return !Equals(other); }
    // Comparing with a plain value: an empty record equals no value.
    bool operator==(const T& other) const { return FHasValue && FValue == other; }

    void Clear()
    {
        FHasValue = false;
        FValue = T();
    }

    // Strict conversion; on failure the record is left as it was.
    void AssignVariant(const Variant& value)
    {
        if (value.isNullOrEmpty()) {
            Clear();
            return;
        }
        T convertido{};
        vxnullable::Converter(value, convertido);
        FValue = convertido;
        FHasValue = true;
    }

private:
    T FValue{};
    bool FHasValue = false;
};

using NullableString = Nullable<QString>;
using NullableBoolean = Nullable<bool>;
using NullableInteger = Nullable<qint32>;
using NullableInt64 = Nullable<qint64>;
using NullableDouble = Nullable<double>;
using NullableCurrency = Nullable<rtl::Currency>;
using NullableDate = Nullable<TData>;
using NullableTime = Nullable<THora>;
using NullableDateTime = Nullable<TDataHora>;
