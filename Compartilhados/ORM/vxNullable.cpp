/*
 * Converts variants strictly into the plain types a Nullable holds and gives each type its text
 * form. Every refused conversion throws EInvalidCast, naming the variant's type and the target,
 * and a non-null pointer throws EvxErro.
 */
#include "Compartilhados/ORM/vxNullable.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"

#include <limits>

namespace vxnullable {

namespace {

// Never returns, so each Converter leaves out unassigned when it refuses.
[[noreturn]] void falha(const Variant& v, const char* destino)
{
    throw EInvalidCast(QStringLiteral("Conversão de tipo inválida: %1 não pode ser lido como %2")
                           .arg(Variant::NomeTipo(v.tipo()), QString::fromLatin1(destino)));
}

bool ehReal(const Variant& v)
{
    return v.tipo() == Variant::Tipo::Double || v.tipo() == Variant::Tipo::Currency ||
           v.tipo() == Variant::Tipo::DataHora;
}

} // namespace

void Converter(const Variant& v, QString& out)
{
    if (v.tipo() != Variant::Tipo::String)
        falha(v, "String");
    out = v.stringRef();
}

void Converter(const Variant& v, bool& out)
{
    if (v.tipo() != Variant::Tipo::Boolean)
        falha(v, "Boolean");
    out = v.toBoolean();
}

void Converter(const Variant& v, qint32& out)
{
    if (!v.isInteger())
        falha(v, "Integer");
    const qint64 valor = v.toInt64();
    // Integer variants arrive as 64-bit, so a value outside the 32-bit range, such as 3000000000,
    // is refused rather than wrapped.
    if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
        falha(v, "Integer");
    out = qint32(valor);
}

void Converter(const Variant& v, qint64& out)
{
    if (!v.isInteger())
        falha(v, "Int64");
    out = v.toInt64();
}

void Converter(const Variant& v, double& out)
{
    // Integers, doubles, money and date-times all become a double; texts and Booleans are refused.
    if (!v.isInteger() && !ehReal(v))
        falha(v, "Double");
    out = v.toDouble();
}

void Converter(const Variant& v, rtl::Currency& out)
{
    if (!v.isInteger() && !ehReal(v))
        falha(v, "Currency");
    out = v.toCurrency();
}

QString Texto(const QString& v) { return v; }
// Booleans print as the words True and False, the form ToString shows, not as 1 or 0.
QString Texto(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString Texto(qint32 v) { return QString::number(v); }
QString Texto(qint64 v) { return QString::number(v); }
QString Texto(double v) { return rtl::floatToStr(v); }
QString Texto(rtl::Currency v) { return rtl::currToStr(v); }
QString Texto(TData v) { return rtl::dateToStr(v); }
QString Texto(THora v) { return rtl::timeToStr(v); }
QString Texto(TDataHora v) { return rtl::dateTimeToStr(v); }

void FalhaPonteiro() { throw EvxErro(QStringLiteral("Cannot assigned non-null pointer to nullable type.")); }

} // namespace vxnullable
