/*
 * Implements the lenient conversions of Variant over its std::variant storage, whose alternative
 * index doubles as the Tipo value. Each to* method switches on the kind and returns directly for
 * kinds that map plainly. Text is parsed with the local-format reader first and the dot-decimal
 * one second. Every case that cannot convert goes to falhaConversao, which throws EVariantError.
 * toQVariant and FromQVariant translate at the Qt SQL boundary, keeping Empty as an invalid
 * QVariant and Null as a null one.
 */
#include "Compartilhados/ORM/Variant.h"

#include "Compartilhados/ORM/Json/JsonData.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <limits>

namespace {

// A number typed with '.' as the decimal separator, as JSON and spreadsheets write it.
bool textoPontoParaDouble(const QString& text, double& out)
{
    bool ok = false;
    out = rtl::trim(text).toDouble(&ok);
    return ok && std::isfinite(out);
}

bool textoParaDouble(const QString& text, double& out)
{
    // The local format is tried first; the dot form is tried only when that fails.
    return rtl::tryStrToFloat(text, out) || textoPontoParaDouble(text, out);
}

qint64 arredondaParaInt64(double value, const Variant& origem)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw EVariantError(QStringLiteral("O valor '%1' está fora da faixa de um inteiro").arg(origem.toString()));
    return rtl::round(value);
}

} // namespace

QString MensagemDaExcecao(const std::exception& e)
{
    // Framework and conversion errors carry their own message text; any other exception falls back
    // to what(), read as UTF-8.
    if (auto erro = dynamic_cast<const EvxErro*>(&e))
        return erro->Message();
    if (auto erro = dynamic_cast<const rtl::ConvertError*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

// The document is copied once into a shared const object, so copies of the variant share it
// instead of copying it again.
Variant::Variant(const TJsonData& documento) : FValor(std::make_shared<const TJsonData>(documento)) {}
Variant::Variant(TJsonData&& documento) : FValor(std::make_shared<const TJsonData>(std::move(documento))) {}

Variant Variant::Null()
{
    Variant v;
    v.FValor = NullValor{};
    return v;
}

bool Variant::isNumeric() const
{
    switch (tipo()) {
    case Tipo::Integer:
    case Tipo::Int64:
    case Tipo::Double:
    case Tipo::Currency:
        return true;
    default:
        return false;
    }
}

QString Variant::NomeTipo(Tipo tipo)
{
    // The order of the names must follow Tipo, which itself follows the alternatives of FValor;
    // DataHora is reported as "DateTime".
    static const char* const nomes[] = {"Empty",    "Null",     "Boolean", "Integer", "Int64", "Double",
                                        "Currency", "DateTime", "String",  "Bytes",   "JSON"};
    return QString::fromLatin1(nomes[int(tipo)]);
}

void Variant::falhaConversao(const char* destino) const
{
    // Null, Bytes and Json are named by their kind, and other kinds quote their text, so a String
    // "abc" read as an integer reports 'abc' and Integer.
    const QString texto = (tipo() == Tipo::Null || tipo() == Tipo::Bytes || tipo() == Tipo::Json)
                              ? NomeTipo(tipo())
                              : QStringLiteral("'%1'").arg(toString());
    throw EVariantError(QStringLiteral("Não foi possível converter o valor %1 para %2")
                            .arg(texto, QString::fromLatin1(destino)));
}

const TJsonData* Variant::json() const
{
    if (auto p = std::get_if<std::shared_ptr<const TJsonData>>(&FValor))
        return p->get();
    return nullptr;
}

QString Variant::toString() const
{
    switch (tipo()) {
    case Tipo::Empty:
    case Tipo::Null:
        return {};
    case Tipo::Boolean:
        return std::get<bool>(FValor) ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Integer:
        return QString::number(std::get<qint32>(FValor));
    case Tipo::Int64:
        return QString::number(std::get<qint64>(FValor));
    case Tipo::Double:
        return rtl::floatToStr(std::get<double>(FValor));
    case Tipo::Currency:
        return rtl::currToStr(std::get<rtl::Currency>(FValor));
    case Tipo::DataHora:
        return rtl::dateTimeToStr(std::get<DataHoraValor>(FValor).serial);
    case Tipo::String:
        return std::get<QString>(FValor);
    case Tipo::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(FValor));
    case Tipo::Json:
        return json()->ToJson();
    }
    return {};
}

qint64 Variant::toInt64() const
{
    switch (tipo()) {
    case Tipo::Empty:
        return 0;
    case Tipo::Boolean:
        return std::get<bool>(FValor) ? -1 : 0; // a true variant is -1 as an integer
    case Tipo::Integer:
        return std::get<qint32>(FValor);
    case Tipo::Int64:
        return std::get<qint64>(FValor);
    case Tipo::Double:
        return arredondaParaInt64(std::get<double>(FValor), *this);
    case Tipo::Currency:
        // Rounds half to even to whole units first, which leaves the raw value a multiple of Scale
        // so the division is exact: 2.5 gives 2 and 3.5 gives 4.
        return std::get<rtl::Currency>(FValor).roundedHalfEven(0).raw() / rtl::Currency::Scale;
    case Tipo::DataHora:
        return arredondaParaInt64(std::get<DataHoraValor>(FValor).serial, *this);
    case Tipo::String: {
        const QString& s = std::get<QString>(FValor);
        qint64 inteiro = 0;
        // Integer text is tried before the double route so that values beyond 2^53 keep every
        // digit.
        if (rtl::tryStrToInt64(s, inteiro))
            return inteiro;
        double real = 0;
        // Text that is not a plain integer, such as text with a decimal part, is rounded through
        // the double path and gets the same range check.
        if (textoParaDouble(s, real))
            return arredondaParaInt64(real, *this);
        break;
    }
    default:
        break;
    }
    falhaConversao("Integer");
}

qint32 Variant::toInt32() const
{
    // Goes through toInt64, so text, doubles and money are converted and rounded first;
    // "3000000000" passes toInt64 but exceeds 2147483647 and throws.
    const qint64 v = toInt64();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw EVariantError(QStringLiteral("O valor %1 está fora da faixa de um inteiro de 32 bits").arg(v));
    return qint32(v);
}

double Variant::toDouble() const
{
    switch (tipo()) {
    case Tipo::Empty:
        return 0;
    case Tipo::Boolean:
        return std::get<bool>(FValor) ? -1 : 0;
    case Tipo::Integer:
        return std::get<qint32>(FValor);
    case Tipo::Int64:
        return double(std::get<qint64>(FValor));
    case Tipo::Double:
        return std::get<double>(FValor);
    case Tipo::Currency:
        return std::get<rtl::Currency>(FValor).toDouble();
    case Tipo::DataHora:
        return std::get<DataHoraValor>(FValor).serial;
    case Tipo::String: {
        double real = 0;
        if (textoParaDouble(std::get<QString>(FValor), real))
            return real;
        break;
    }
    default:
        break;
    }
    falhaConversao("Double");
}

rtl::Currency Variant::toCurrency() const
{
    switch (tipo()) {
    case Tipo::Integer:
    case Tipo::Int64:
        return rtl::Currency::fromUnits(toInt64());
    case Tipo::Currency:
        return std::get<rtl::Currency>(FValor);
    case Tipo::String: {
        rtl::Currency c;
        // Text is read straight into money, with no pass through double.
        if (rtl::tryStrToCurr(std::get<QString>(FValor), c))
            return c;
        break;
    }
    default:
        break;
    }
    try {
        return rtl::Currency::fromDouble(toDouble());
    } catch (const rtl::ConvertError&) {
        falhaConversao("Currency");
    }
}

bool Variant::toBoolean() const
{
    switch (tipo()) {
    case Tipo::Empty:
        return false;
    case Tipo::Boolean:
        return std::get<bool>(FValor);
    case Tipo::Integer:
    case Tipo::Int64:
        return toInt64() != 0;
    case Tipo::Double:
    case Tipo::Currency:
    case Tipo::DataHora:
        return toDouble() != 0;
    case Tipo::String: {
        // Text is trimmed and compared ignoring case, so " TRUE " is true; otherwise any number
        // counts, nonzero meaning true: "0" is false, "2" is true and "yes" fails.
        const QString s = rtl::trim(std::get<QString>(FValor));
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double real = 0;
        if (textoParaDouble(s, real))
            return real != 0;
        break;
    }
    default:
        break;
    }
    falhaConversao("Boolean");
}

rtl::TDateTime Variant::toDateTime() const
{
    switch (tipo()) {
    case Tipo::DataHora:
        return std::get<DataHoraValor>(FValor).serial;
    case Tipo::String: {
        rtl::TDateTime dt = 0;
        if (rtl::tryStrToDateTime(std::get<QString>(FValor), dt))
            return dt;
        break;
    }
    case Tipo::Null:
    case Tipo::Bytes:
    case Tipo::Json:
        break;
    default:
        return toDouble();
    }
    falhaConversao("DateTime");
}

QByteArray Variant::toBytes() const
{
    switch (tipo()) {
    case Tipo::Empty:
    case Tipo::Null:
        return {};
    case Tipo::Bytes:
        return std::get<QByteArray>(FValor);
    default:
        // Other kinds are encoded as the UTF-8 of their text: Integer 12 gives the two bytes "12".
        return toString().toUtf8();
    }
}

QVariant Variant::toQVariant() const
{
    switch (tipo()) {
    case Tipo::Empty:
        // Empty gives an invalid QVariant, which is distinct from the typed null below.
        return {};
    case Tipo::Null:
        return QVariant(QMetaType::fromType<QString>()); // a null the SQL drivers bind as NULL
    case Tipo::Boolean:
        return QVariant(std::get<bool>(FValor));
    case Tipo::Integer:
        return QVariant(std::get<qint32>(FValor));
    case Tipo::Int64:
        return QVariant(std::get<qint64>(FValor));
    case Tipo::Double:
        return QVariant(std::get<double>(FValor));
    // Any decimal comma that currToStr writes becomes a dot.
    case Tipo::Currency:
        // Bound as exact decimal text so the server's numeric column receives no binary rounding.
        return QVariant(rtl::currToStr(std::get<rtl::Currency>(FValor)).replace(QLatin1Char(','), QLatin1Char('.')));
    case Tipo::DataHora:
        return QVariant(rtl::toQDateTime(std::get<DataHoraValor>(FValor).serial));
    case Tipo::String:
        return QVariant(std::get<QString>(FValor));
    case Tipo::Bytes:
        return QVariant(std::get<QByteArray>(FValor));
    case Tipo::Json:
        return QVariant(json()->ToJson());
    }
    return {};
}

Variant Variant::FromQVariant(const QVariant& value)
{
    if (!value.isValid())
        return Variant();
    // Checked before the type switch so that a null column of any type gives Null rather than a
    // zero or an empty value.
    if (value.isNull())
        return Null();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Variant(value.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Variant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant(value.toDouble());
    case QMetaType::QDate:
        return FromDateTime(rtl::fromQDate(value.toDate()));
    case QMetaType::QTime:
        return FromDateTime(rtl::fromQTime(value.toTime()));
    case QMetaType::QDateTime:
        return FromDateTime(rtl::fromQDateTime(value.toDateTime()));
    case QMetaType::QByteArray:
        return Variant(value.toByteArray());
    default:
        return Variant(value.toString());
    }
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds must match exactly: Integer 1 and Int64 1, or Double 1.0 and Integer 1, compare
    // unequal.
    if (FValor.index() != other.FValor.index())
        return false;
    if (tipo() == Tipo::Json)
        return json()->ToJson() == other.json()->ToJson();
    return FValor == other.FValor;
}
