// The framework's variant: one value of the kinds that travel between entities, datasets and JSON
// (empty, null, Boolean, 32/64-bit integers, double, money, date-time serial, text, bytes, JSON document).
// Conversions are the lenient ones users expect of a variant ("12" becomes 12); the strict ones live in
// Nullable. QVariant appears only at the Qt SQL boundary (toQVariant / fromQVariant).
#pragma once

#include "Compartilhados/ORM/vxCalendario.h"
#include "platform/rtl/Currency.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <variant>

class TJsonData;

class Variant {
public:
    enum class Tipo : quint8 { Empty, Null, Boolean, Integer, Int64, Double, Currency, DataHora, String, Bytes, Json };

    Variant() = default;
    Variant(bool v) : FValor(v) {}
    Variant(int v) : FValor(qint32(v)) {}
    Variant(qint64 v) : FValor(v) {}
    Variant(double v) : FValor(v) {}
    Variant(rtl::Currency v) : FValor(v) {}
    template <int K>
    Variant(TvxCalendario<K> v) : FValor(DataHoraValor{v.Valor}) {}
    Variant(const QString& v) : FValor(v) {}
    Variant(QString&& v) : FValor(std::move(v)) {}
    Variant(const char* v) : FValor(QString::fromUtf8(v)) {}
    Variant(const QByteArray& v) : FValor(v) {}
    Variant(const TJsonData& documento);
    Variant(TJsonData&& documento);

    static Variant Null();
    static Variant FromDateTime(rtl::TDateTime serial) { return Variant(TDataHora(serial)); }

    Tipo tipo() const { return Tipo(FValor.index()); }
    bool isEmpty() const { return tipo() == Tipo::Empty; }
    bool isNull() const { return tipo() == Tipo::Null; }
    bool isNullOrEmpty() const { return FValor.index() <= 1; }
    bool isInteger() const { return tipo() == Tipo::Integer || tipo() == Tipo::Int64; }
    bool isNumeric() const;
    bool isText() const { return tipo() == Tipo::String; }
    bool isJson() const { return tipo() == Tipo::Json; }

    // Lenient conversions. Empty reads as 0, False or the empty text; Null converts only to text (as the empty
    // text); a text is parsed (Brazilian decimal comma, a '.' is accepted as well). Failures raise EVariantError.
    QString toString() const;
    qint32 toInt32() const; // out of the 32-bit range: EVariantError
    qint64 toInt64() const;
    double toDouble() const;
    rtl::Currency toCurrency() const;
    bool toBoolean() const;
    rtl::TDateTime toDateTime() const;
    QByteArray toBytes() const;

    // The document held (nullptr when the variant holds no document).
    const TJsonData* json() const;
    // The value held, unconverted (valid only for the matching kind).
    const QString& stringRef() const { return std::get<QString>(FValor); }

    QVariant toQVariant() const;
    static Variant FromQVariant(const QVariant& value);

    // Same kind and equal value (documents by their JSON text).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // Name of the kind, for messages ("Integer", "String", ...).
    static QString NomeTipo(Tipo tipo);

private:
    struct NullValor {
        bool operator==(const NullValor&) const { return true; }
    };
    struct DataHoraValor {
        double serial;
        bool operator==(const DataHoraValor&) const = default;
    };
    std::variant<std::monostate, NullValor, bool, qint32, qint64, double, rtl::Currency, DataHoraValor, QString,
                 QByteArray, std::shared_ptr<const TJsonData>>
        FValor;

    [[noreturn]] void falhaConversao(const char* destino) const;
};
