/*
 * Maps one property of an entity to its columns and values. Column names, table and field aliases
 * and the JSON key come from the property's Campo and AliasCampo attributes. Dialect tests
 * (ignored, join, key, insert, update) are read from its attributes. Values are read from and
 * written to an entity through the FEndereco address function, dispatching on Tipo; Nullable
 * properties dispatch again on TipoInterno through ComNullable. Reading from a result field
 * handles NULLs, blank text and zero dates before anything is stored. The class lookups are
 * case-insensitive linear scans that return the first match.
 */
#include "Compartilhados/ORM/vxRTTIHelper.h"

#include "Compartilhados/ORM/Json/JsonBrUtils.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

// ---- Dispatch on the Nullable's value type --------------------------------------------------------------------

template <class F>
static auto ComNullable(TvxTipo interno, void* p, F&& f)
{
    // Casts the untyped address to the Nullable of the inner type and calls f on it. An unknown
    // inner type is treated as Nullable<QString>. Because the return type is deduced, every
    // instantiation of f must return the same type.
    switch (interno) {
    case TvxTipo::Integer:
        return f(*static_cast<Nullable<qint32>*>(p));
    case TvxTipo::Int64:
        return f(*static_cast<Nullable<qint64>*>(p));
    case TvxTipo::Boolean:
        return f(*static_cast<Nullable<bool>*>(p));
    case TvxTipo::Double:
        return f(*static_cast<Nullable<double>*>(p));
    case TvxTipo::Currency:
        return f(*static_cast<Nullable<rtl::Currency>*>(p));
    case TvxTipo::Data:
        return f(*static_cast<Nullable<TData>*>(p));
    case TvxTipo::Hora:
        return f(*static_cast<Nullable<THora>*>(p));
    case TvxTipo::DataHora:
        return f(*static_cast<Nullable<TDataHora>*>(p));
    default:
        return f(*static_cast<Nullable<QString>*>(p));
    }
}

// ---- Dataset fields -------------------------------------------------------------------------------------------

namespace {

// Integer columns are read directly as numbers; other column types reach integer properties
// through their text.
bool campoInteiro(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool campoData(const QSqlField& f)
{
    const int id = f.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime;
}

// Date, time and date-time columns count as numeric here, so they skip the blank-text test for
// Double, Currency and calendar properties.
bool campoReal(const QSqlField& f)
{
    const int id = f.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float || campoData(f);
}

Variant valorCampo(const QSqlField& f) { return f.isNull() ? Variant::Null() : Variant::FromQVariant(f.value()); }

// The field's text as the dataset shows it: dates in Brazilian form, numbers with a decimal comma, "" for null.
QString textoCampo(const QSqlField& f)
{
    // A NULL field gives "", so text properties never receive a NULL.
    if (f.isNull())
        return {};
    switch (f.metaType().id()) {
    case QMetaType::QDate:
        return rtl::dateToStr(rtl::fromQDate(f.value().toDate()));
    case QMetaType::QTime:
        return rtl::timeToStr(rtl::fromQTime(f.value().toTime()));
    case QMetaType::QByteArray:
        // Each byte becomes one Latin-1 character.
        return QString::fromLatin1(f.value().toByteArray());
    default:
        return valorCampo(f).toString();
    }
}

// Text made only of whitespace counts as blank.
bool textoEmBranco(const QString& s) { return rtl::trim(s).isEmpty(); }

} // namespace

// ---- Names ----------------------------------------------------------------------------------------------------

QString TvxPropriedade::ColumnNamePg() const
{
    // The Campo attribute's name is lower-cased, while the fallback Nome is returned as it is.
    auto c = GetAttribute<Campo>();
    return c ? c->NamePg().toLower() : Nome;
}

QString TvxPropriedade::ColumnNameMy() const
{
    auto c = GetAttribute<Campo>();
    return c ? c->NameMy().toLower() : Nome;
}

QString TvxPropriedade::TableAliasPg() const
{
    auto c = GetAttribute<Campo>();
    return c ? c->AliasPg().toLower() : QString();
}

QString TvxPropriedade::TableAliasMy() const
{
    auto c = GetAttribute<Campo>();
    return c ? c->AliasMy().toLower() : QString();
}

// An alias counts only on a property that also has Campo.
QString TvxPropriedade::FieldAlias() const
{
    if (!HasAttribute<Campo>())
        return {};
    auto a = GetAttribute<AliasCampo>();
    return a ? a->Alias().toLower() : QString();
}

// The first that applies wins: Nome without Campo, then the trimmed JsonName, then the field
// alias, then the PostgreSQL column name.
QString TvxPropriedade::JsonKey() const
{
    auto c = GetAttribute<Campo>();
    if (!c)
        return Nome;
    const QString json = rtl::trim(c->JsonName());
    if (!json.isEmpty())
        return json;
    const QString alias = FieldAlias();
    return alias.isEmpty() ? ColumnNamePg() : alias;
}

// A prefix is added only when it is asked for and a table alias exists. For example, alias "c" and
// column "Nome" give "c.nome" with the prefix and "nome" without it.
QString TvxPropriedade::ColumnRef(bool Pg, bool WithAlias) const
{
    const QString alias = TableAlias(Pg);
    const QString coluna = ColumnName(Pg);
    if (WithAlias && !alias.isEmpty())
        return (alias + QLatin1Char('.') + coluna).toLower();
    return coluna.toLower();
}

// For example, alias "c", column "nome" and field alias "nome_cli" give "c.nome as nome_cli".
QString TvxPropriedade::SelectColumn(bool Pg) const
{
    QString s = ColumnRef(Pg, true);
    const QString alias = FieldAlias();
    if (!alias.isEmpty())
        s += QLatin1String(" as ") + alias;
    return s.toLower();
}

// The name the column carries in a result row. When a field alias exists, SelectColumn renamed the
// column to that alias, so the alias is used.
QString TvxPropriedade::ResultColumn(bool Pg) const
{
    const QString alias = FieldAlias();
    return (alias.isEmpty() ? ColumnName(Pg) : alias).toLower();
}

// ---- Classes --------------------------------------------------------------------------------------------------

bool TvxPropriedade::IsIgnored(bool Pg) const { return Pg ? HasAttribute<IgnorePg>() : HasAttribute<IgnoreMy>(); }
bool TvxPropriedade::IsJoinColumn(bool Pg) const
{
    return Pg ? HasAttribute<CampoJoinPg>() : HasAttribute<CampoJoinMy>();
}
bool TvxPropriedade::IsAutoInc(bool Pg) const { return Pg ? HasAttribute<AutoIncPG>() : HasAttribute<AutoIncMy>(); }
bool TvxPropriedade::IsFK(bool Pg) const { return Pg ? HasAttribute<FKPg>() : HasAttribute<FKMy>(); }
bool TvxPropriedade::IsPfx(bool Pg) const { return Pg ? HasAttribute<PfxPg>() : HasAttribute<PfxMy>(); }

// A property marked as a key is still not a key when it is ignored or a join column in that
// dialect.
bool TvxPropriedade::IsPK(bool Pg) const
{
    return !IsIgnored(Pg) && !IsJoinColumn(Pg) && (Pg ? HasAttribute<PKPg>() : HasAttribute<PKMy>());
}

// Auto-increment columns are left out only when IgnoreAutoInc is set; ignored and join columns are
// always left out.
bool TvxPropriedade::IsInsertColumn(bool IgnoreAutoInc, bool Pg) const
{
    return !IsIgnored(Pg) && !IsJoinColumn(Pg) && !(IgnoreAutoInc && IsAutoInc(Pg));
}

bool TvxPropriedade::IsUpdateColumn(bool Pg) const
{
    // The key attribute alone keeps a property out of updates, whatever its other flags.
    const bool chave = Pg ? HasAttribute<PKPg>() : HasAttribute<PKMy>();
    return !chave && !IsIgnored(Pg) && !IsJoinColumn(Pg);
}

// Gives 0 without a FormatField attribute or without Campo; FieldPrecision follows the same rule.
int TvxPropriedade::FieldMaxSize() const
{
    auto f = GetAttribute<FormatField>();
    return (f && HasAttribute<Campo>()) ? f->MaxSize() : 0;
}

int TvxPropriedade::FieldPrecision() const
{
    auto f = GetAttribute<FormatField>();
    return (f && HasAttribute<Campo>()) ? f->Precision() : 0;
}

// ---- Type tests -----------------------------------------------------------------------------------------------

bool TvxPropriedade::IsNullableDate() const
{
    // Counts both Nullable Data and Nullable DataHora as dates.
    return IsNullable() && (TipoInterno == TvxTipo::Data || TipoInterno == TvxTipo::DataHora);
}
bool TvxPropriedade::IsNullableDateTime() const { return IsNullable() && TipoInterno == TvxTipo::DataHora; }
bool TvxPropriedade::IsNullableTime() const { return IsNullable() && TipoInterno == TvxTipo::Hora; }

// True for the three calendar kinds, as TipoDoValor reports them.
bool TvxPropriedade::EhCalendario() const
{
    const TvxTipo t = TipoDoValor();
    return t == TvxTipo::Data || t == TvxTipo::Hora || t == TvxTipo::DataHora;
}

// ---- Values ---------------------------------------------------------------------------------------------------

TvxObjeto* TvxPropriedade::Objeto(const TvxObjeto* instance) const
{
    // Gives null when there is no instance or no accessor.
    return (instance && FObjeto) ? FObjeto(const_cast<TvxObjeto*>(instance)) : nullptr;
}

Variant TvxPropriedade::GetValueOrNull(const TvxObjeto* instance) const
{
    // Gives an empty Variant when there is no instance or address function, and the default case
    // does the same for any type not handled here.
    if (!instance || !FEndereco)
        return {};
    void* p = FEndereco(const_cast<TvxObjeto*>(instance));
    switch (Tipo) {
    case TvxTipo::Integer:
        return Variant(*static_cast<const qint32*>(p));
    case TvxTipo::Int64:
        return Variant(*static_cast<const qint64*>(p));
    case TvxTipo::Boolean:
        return Variant(*static_cast<const bool*>(p));
    case TvxTipo::Double:
        return Variant(*static_cast<const double*>(p));
    case TvxTipo::Currency:
        return Variant(*static_cast<const rtl::Currency*>(p));
    case TvxTipo::Data:
    case TvxTipo::Hora:
    case TvxTipo::DataHora:
        // The three calendar types share their layout: one date-time serial.
        return Variant::FromDateTime(*static_cast<const rtl::TDateTime*>(p));
    case TvxTipo::String:
        return Variant(*static_cast<const QString*>(p));
    case TvxTipo::Variant:
        return *static_cast<const Variant*>(p);
    case TvxTipo::Blob:
        return Variant(static_cast<const TBlob*>(p)->ToString());
    case TvxTipo::Nullable:
        // A Nullable gives its own ToVariant result.
        return ComNullable(TipoInterno, p, [](const auto& n) { return n.ToVariant(); });
    default:
        return {};
    }
}

Variant TvxPropriedade::GetNullableVariant(const TvxObjeto* instance) const
{
    // A plain property always gives an empty Variant here.
    return IsNullable() ? GetValueOrNull(instance) : Variant();
}

// A null or empty Variant is empty. A held Nullable value is empty only when it is a date with
// serial 0. A plain value is empty when it is "", an integer 0, or 0.0 for Double, Currency and
// date-time. Booleans never count as empty, so false does not.
bool TvxPropriedade::IsEmptyValue(const TvxObjeto* instance) const
{
    const Variant v = GetValueOrNull(instance);
    if (v.isNullOrEmpty())
        return true;
    if (IsNullable()) {
        // A held value is that value; only "no date" (0) counts as empty among held values.
        return (TipoInterno == TvxTipo::Data || TipoInterno == TvxTipo::DataHora) && v.toDouble() == 0;
    }
    switch (v.tipo()) {
    case Variant::Tipo::String:
        return v.stringRef().isEmpty();
    case Variant::Tipo::Integer:
    case Variant::Tipo::Int64:
        return v.toInt64() == 0;
    case Variant::Tipo::Double:
    case Variant::Tipo::Currency:
    case Variant::Tipo::DataHora:
        return v.toDouble() == 0.0;
    default:
        return false;
    }
}

void TvxPropriedade::SetValueFromField(bool Pg, const QSqlField& field, TvxObjeto* instance) const
{
    // Reads the flags for each call; the row loops use the other overload with flags computed in
    // advance.
    SetValueFromField(Pg, field, instance, IsNullable(), HasAttribute<FotoBytea>(), IsPfx(Pg));
}

void TvxPropriedade::SetValueFromField(bool Pg, const QSqlField& field, TvxObjeto* instance, bool isNullable,
                                       bool fotoBytea, bool pfx) const
{
    if (isNullable)
        SetNullableFromField(field, instance);
    else
        SetPlainValueFromField(Pg, field, instance, fotoBytea, pfx);
}

// The dialect argument is unnamed and unused here.
void TvxPropriedade::SetPlainValueFromField(bool, const QSqlField& field, TvxObjeto* instance, bool fotoBytea,
                                            bool pfx) const
{
    if (!instance || !FEndereco)
        return;
    void* p = FEndereco(instance);
    const bool textual = Tipo == TvxTipo::String || Tipo == TvxTipo::Variant || Tipo == TvxTipo::Desconhecido;
    // For a textual property marked FotoBytea, the blob column is stored as base64 text.
    if (fotoBytea && textual) {
        *static_cast<QString*>(p) = BlobFieldParaBase64(field);
        return;
    }
    // Pfx: the column's text is encoded to Latin-1 and decoded back before it is stored; NULL
    // gives an empty string.
    if (pfx && textual) {
        *static_cast<QString*>(p) =
            field.isNull() ? QString() : QString::fromLatin1(field.value().toString().toLatin1());
        return;
    }
    switch (Tipo) {
    case TvxTipo::Integer:
    case TvxTipo::Int64: {
        // NULL leaves the stored integer unchanged rather than setting it to 0.
        if (field.isNull())
            return;
        qint64 valor = 0;
        // Text is converted with a default of 0: "42" gives 42 and "abc" gives 0. Blank text
        // returns early and keeps the old value.
        if (campoInteiro(field)) {
            valor = valorCampo(field).toInt64();
        } else {
            const QString texto = textoCampo(field);
            if (textoEmBranco(texto))
                return;
            valor = rtl::strToInt64Def(texto, 0);
        }
        // Int32 properties are narrowed through Variant::toInt32.
        if (Tipo == TvxTipo::Int64)
            *static_cast<qint64*>(p) = valor;
        else
            *static_cast<qint32*>(p) = Variant(valor).toInt32();
        return;
    }
    case TvxTipo::Boolean: {
        // False for "", "0" and "false" in any case; anything else is true. For example, a
        // PostgreSQL boolean read as "false" gives false, and "1" gives true.
        const QString t = textoCampo(field);
        *static_cast<bool*>(p) =
            !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
        return;
    }
    case TvxTipo::Double:
    case TvxTipo::Currency:
    case TvxTipo::Data:
    case TvxTipo::Hora:
    case TvxTipo::DataHora: {
        if (field.isNull())
            return;
        // A blank text column leaves the old value; numeric and date columns go straight to
        // conversion.
        if (!campoReal(field) && textoEmBranco(textoCampo(field)))
            return;
        const Variant v = valorCampo(field);
        if (Tipo == TvxTipo::Currency)
            *static_cast<rtl::Currency*>(p) = v.toCurrency();
        else if (Tipo == TvxTipo::Double)
            *static_cast<double*>(p) = v.toDouble();
        else
            *static_cast<rtl::TDateTime*>(p) = v.toDateTime();
        return;
    }
    case TvxTipo::String:
        *static_cast<QString*>(p) = textoCampo(field);
        return;
    case TvxTipo::Variant:
        *static_cast<Variant*>(p) = Variant(textoCampo(field));
        return;
    default:
        return;
    }
}

void TvxPropriedade::SetNullableFromField(const QSqlField& field, TvxObjeto* instance) const
{
    // A value that is NULL or empty stores an empty Nullable of the inner type.
    if (!instance || !IsNullable())
        return;
    const Variant v = valorCampo(field);
    const bool temValor = !v.isNullOrEmpty();
    void* p = FEndereco(instance);
    switch (TipoInterno) {
    case TvxTipo::Integer:
        *static_cast<Nullable<qint32>*>(p) = temValor ? Nullable<qint32>(v.toInt32()) : Nullable<qint32>();
        return;
    case TvxTipo::Int64:
        *static_cast<Nullable<qint64>*>(p) = temValor ? Nullable<qint64>(v.toInt64()) : Nullable<qint64>();
        return;
    case TvxTipo::Currency:
        *static_cast<Nullable<rtl::Currency>*>(p) =
            temValor ? Nullable<rtl::Currency>(v.toCurrency()) : Nullable<rtl::Currency>();
        return;
    case TvxTipo::Double:
        *static_cast<Nullable<double>*>(p) = temValor ? Nullable<double>(v.toDouble()) : Nullable<double>();
        return;
    case TvxTipo::String:
        *static_cast<Nullable<QString>*>(p) = temValor ? Nullable<QString>(textoCampo(field)) : Nullable<QString>();
        return;
    case TvxTipo::Boolean:
        *static_cast<Nullable<bool>*>(p) = Nullable<bool>(v);
        return;
    default: {
        // Calendar types: a date column gives its value, a text column is read as a JSON date; 0 is no date.
        rtl::TDateTime serial = 0;
        // Date-type columns give their serial; any other column is parsed as JSON date text.
        if (temValor)
            serial = campoData(field) ? v.toDateTime() : ParseJsonDate(v.toString());
        ComNullable(TipoInterno, p, [&](auto& n) {
            using N = std::decay_t<decltype(n)>;
            using T = typename N::TipoValor;
            if constexpr (std::is_same_v<T, TData> || std::is_same_v<T, TDataHora> || std::is_same_v<T, THora>) {
                // Serial 0 leaves Data and DataHora empty, but a Hora keeps 0 as midnight. The if
                // constexpr lets the non-calendar Nullable instances compile with no assignment.
                if (temValor && (serial != 0 || std::is_same_v<T, THora>))
                    n = N(T(serial));
                else
                    n = N();
            }
        });
        return;
    }
    }
}

// Mirrors SetNullableFromField with two differences: Nullable<QString> takes the Variant as it is,
// and only a DataHora Variant is used as a serial, while any other is parsed as JSON date text.
void TvxPropriedade::SetNullableFromVariant(TvxObjeto* instance, const Variant& v) const
{
    if (!instance || !IsNullable())
        return;
    const bool temValor = !v.isNullOrEmpty();
    void* p = FEndereco(instance);
    switch (TipoInterno) {
    case TvxTipo::Integer:
        *static_cast<Nullable<qint32>*>(p) = temValor ? Nullable<qint32>(v.toInt32()) : Nullable<qint32>();
        return;
    case TvxTipo::Int64:
        *static_cast<Nullable<qint64>*>(p) = temValor ? Nullable<qint64>(v.toInt64()) : Nullable<qint64>();
        return;
    case TvxTipo::Currency:
        *static_cast<Nullable<rtl::Currency>*>(p) =
            temValor ? Nullable<rtl::Currency>(v.toCurrency()) : Nullable<rtl::Currency>();
        return;
    case TvxTipo::Double:
        *static_cast<Nullable<double>*>(p) = temValor ? Nullable<double>(v.toDouble()) : Nullable<double>();
        return;
    case TvxTipo::String:
        *static_cast<Nullable<QString>*>(p) = Nullable<QString>(v);
        return;
    case TvxTipo::Boolean:
        *static_cast<Nullable<bool>*>(p) = Nullable<bool>(v);
        return;
    default: {
        rtl::TDateTime serial = 0;
        if (temValor)
            serial = v.tipo() == Variant::Tipo::DataHora ? v.toDateTime() : ParseJsonDate(v.toString());
        ComNullable(TipoInterno, p, [&](auto& n) {
            using N = std::decay_t<decltype(n)>;
            using T = typename N::TipoValor;
            if constexpr (std::is_same_v<T, TData> || std::is_same_v<T, TDataHora> || std::is_same_v<T, THora>) {
                if (temValor && (serial != 0 || std::is_same_v<T, THora>))
                    n = N(T(serial));
                else
                    n = N();
            }
        });
        return;
    }
    }
}

void TvxPropriedade::FalhaSetValue(const std::exception& e) const
{
    // Any standard exception from a write is thrown again as EvxErro, carrying the property name
    // and the original message.
    throw EvxErro(QStringLiteral("Erro no SetValue() da propriedade [%1]\r\n%2").arg(Nome, MensagemDaExcecao(e)));
}

void TvxPropriedade::SetValueFromVariant(TvxObjeto* instance, const Variant& v) const
{
    if (!instance || !FEndereco)
        return;
    try {
        void* p = FEndereco(instance);
        switch (Tipo) {
        case TvxTipo::Integer:
            // A value whose text is empty leaves the integer unchanged.
            if (!v.toString().isEmpty())
                *static_cast<qint32*>(p) = v.toInt32();
            return;
        case TvxTipo::Int64:
            if (!v.toString().isEmpty())
                *static_cast<qint64*>(p) = v.toInt64();
            return;
        case TvxTipo::String:
            *static_cast<QString*>(p) = v.toString();
            return;
        case TvxTipo::Boolean:
            *static_cast<bool*>(p) = v.toBoolean();
            return;
        case TvxTipo::Double:
        case TvxTipo::Currency:
        case TvxTipo::Data:
        case TvxTipo::Hora:
        case TvxTipo::DataHora: {
            // An empty value sets 0 for Double, Currency and dates. A non-empty date takes the
            // serial of a DataHora Variant or parses the text as a JSON date.
            const bool vazio = v.isNullOrEmpty() || v.toString().isEmpty();
            if (Tipo == TvxTipo::Currency)
                *static_cast<rtl::Currency*>(p) = vazio ? rtl::Currency() : v.toCurrency();
            else if (Tipo == TvxTipo::Double)
                *static_cast<double*>(p) = vazio ? 0.0 : v.toDouble();
            else
                *static_cast<rtl::TDateTime*>(p) =
                    vazio ? 0.0 : (v.tipo() == Variant::Tipo::DataHora ? v.toDateTime() : ParseJsonDate(v.toString()));
            return;
        }
        case TvxTipo::Variant:
            *static_cast<Variant*>(p) = v;
            return;
        case TvxTipo::Blob:
            // The blob is filled from the Variant's text.
            static_cast<TBlob*>(p)->ToStringBytes(v.toString());
            return;
        case TvxTipo::Nullable:
            // Nullable properties take the inner-type rules of SetNullableFromVariant.
            SetNullableFromVariant(instance, v);
            return;
        default:
            return;
        }
    } catch (const std::exception& e) {
        FalhaSetValue(e);
    }
}

// ---- Class ----------------------------------------------------------------------------------------------------

const TvxPropriedade* TvxMetaClasse::FindPropertyByColumn(const QString& name) const
{
    // Matches the alias when one exists, otherwise the PostgreSQL column name (the MySQL name is
    // never tried), ignoring case; the first match wins.
    for (const auto& p : Propriedades) {
        const QString alias = p.FieldAlias();
        const QString chave = alias.isEmpty() ? p.ColumnNamePg() : alias;
        if (chave.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const TvxPropriedade* TvxMetaClasse::PropriedadePorNome(const QString& nome) const
{
    // Matches the property Nome ignoring case; the first match wins.
    for (const auto& p : Propriedades)
        if (p.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}
