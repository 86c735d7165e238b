// The mapping of entity classes as data: each mapped class declares once its table attributes and its
// properties in declaration order, each with its attributes in the order written (see vxMeta.h for how an
// entity declares it). The operations here read that mapping for every other part of the framework: attribute
// lookup, column names per SQL dialect (Pg = true: PostgreSQL, false: MySQL), property classes, type tests and
// moving values between properties, dataset fields and variants.
#pragma once

#include "Compartilhados/ORM/Variant.h"
#include "Compartilhados/ORM/vxAtributo.h"
#include "Compartilhados/ORM/vxBlob.h"
#include "Compartilhados/ORM/vxNullable.h"

#include <QList>
#include <QSqlField>
#include <QString>
#include <memory>
#include <vector>

class TvxMetaClasse;

// Root of every class the framework reads or creates (entities, envelopes, lists).
class TvxObjeto {
public:
    virtual ~TvxObjeto() = default;
    // The mapping of the object's class; nullptr for a class without one.
    virtual const TvxMetaClasse* MetaClasse() const { return nullptr; }
};

// Kind of a property's declared type.
enum class TvxTipo : quint8 {
    Desconhecido,
    Integer,  // qint32
    Int64,    // qint64
    Boolean,  // bool
    Double,   // double
    Currency, // rtl::Currency
    Data,     // TData
    Hora,     // THora
    DataHora, // TDataHora
    String,   // QString
    Variant,  // Variant
    Blob,     // TBlob
    Nullable, // Nullable<T> of one of the nine value types above (Integer .. String)
    Objeto,   // std::unique_ptr<X>, X derived from TvxObjeto (nil allowed)
    ArrayString,
    ArrayInteger,
    ArrayInt64,
    ArrayDouble,
};

using TvxListaAtributos = QList<std::shared_ptr<TCustomAttribute>>;

template <class T>
T* PrimeiroAtributo(const TvxListaAtributos& atributos)
{
    for (const auto& a : atributos)
        if (auto p = dynamic_cast<T*>(a.get()))
            return p;
    return nullptr;
}

class TvxPropriedade {
public:
    QString Nome;
    TvxTipo Tipo = TvxTipo::Desconhecido;
    TvxTipo TipoInterno = TvxTipo::Desconhecido; // the value type of a Nullable
    QString NomeTipo;                            // "Integer", "Nullable<System.TDate>", "TBlob", ...
    TvxListaAtributos Atributos;                 // in the order written
    void* (*FEndereco)(TvxObjeto*) = nullptr;    // address of the member in an instance
    TvxObjeto* (*FObjeto)(TvxObjeto*) = nullptr; // object-typed members: the object referenced (or nullptr)

    // ---- Attribute lookup: the first attribute, in the order written, of class T or derived from it.
    template <class T>
    T* GetAttribute() const { return PrimeiroAtributo<T>(Atributos); }
    template <class T>
    bool HasAttribute() const { return GetAttribute<T>() != nullptr; }

    // ---- Names (lower-cased where they come from Campo; the property's own name as declared otherwise).
    QString ColumnNamePg() const;
    QString ColumnNameMy() const;
    QString ColumnName(bool Pg) const { return Pg ? ColumnNamePg() : ColumnNameMy(); }
    QString TableAliasPg() const;
    QString TableAliasMy() const;
    QString TableAlias(bool Pg) const { return Pg ? TableAliasPg() : TableAliasMy(); }
    // The AliasCampo alias lower-cased, when the property has Campo and AliasCampo.
    QString FieldAlias() const;
    // JsonName trimmed, else FieldAlias, else ColumnNamePg; the property name without Campo.
    QString JsonKey() const;
    // "alias.column as fieldalias", lower-cased.
    QString SelectColumn(bool Pg) const;
    QString ColumnRef(bool Pg, bool WithAlias) const;
    QString ResultColumn(bool Pg) const;

    // ---- Classes in a dialect.
    bool IsIgnored(bool Pg) const;
    bool IsMapped(bool Pg) const { return !IsIgnored(Pg); }
    bool IsJoinColumn(bool Pg) const;
    bool IsAutoInc(bool Pg) const;
    bool IsPK(bool Pg) const;
    bool IsFK(bool Pg) const;
    bool IsInsertColumn(bool IgnoreAutoInc, bool Pg) const;
    bool IsUpdateColumn(bool Pg) const;
    bool IsPfx(bool Pg) const;
    int FieldMaxSize() const;
    int FieldPrecision() const;

    // ---- Type tests.
    bool IsNullable() const { return Tipo == TvxTipo::Nullable; }
    bool IsBlob() const { return Tipo == TvxTipo::Blob; }
    bool IsNullableDate() const; // TData and TDataHora
    bool IsNullableDateTime() const;
    bool IsNullableTime() const;
    // The value type of a Nullable (Desconhecido for any other property).
    TvxTipo NullableValueType() const { return IsNullable() ? TipoInterno : TvxTipo::Desconhecido; }
    // The kind that decides how a value is written: the Nullable's value type, or the property's own type.
    TvxTipo TipoDoValor() const { return IsNullable() ? TipoInterno : Tipo; }
    bool EhCalendario() const;

    // ---- Values.
    // The value as a variant: dates as date variants, an empty Nullable as Null, a blob as its base64 text;
    // Empty for objects and arrays. A nil instance gives Empty.
    Variant GetValueOrNull(const TvxObjeto* instance) const;
    // The Nullable's ToVariant; Empty for any other property.
    Variant GetNullableVariant(const TvxObjeto* instance) const;
    // Plain values: null, "", 0 and 0.0 (dates included) are empty, a Boolean never is. A Nullable is empty
    // only when it holds no value, or when it is a date or date-time holding 0 (no date).
    bool IsEmptyValue(const TvxObjeto* instance) const;
    bool IsNullOrEmpty(const TvxObjeto* instance) const { return IsNullable() && IsEmptyValue(instance); }

    void SetValueFromField(bool Pg, const QSqlField& field, TvxObjeto* instance) const;
    void SetValueFromField(bool Pg, const QSqlField& field, TvxObjeto* instance, bool isNullable, bool fotoBytea,
                           bool pfx) const;
    void SetPlainValueFromField(bool Pg, const QSqlField& field, TvxObjeto* instance, bool fotoBytea, bool pfx) const;
    void SetNullableFromField(const QSqlField& field, TvxObjeto* instance) const;
    void SetNullableFromVariant(TvxObjeto* instance, const Variant& v) const;
    // Any error is raised again as "Erro no SetValue() da propriedade [Nome]" CR LF and the error's message.
    void SetValueFromVariant(TvxObjeto* instance, const Variant& v) const;

    // Direct access to the member (V must be the member's declared type).
    template <class V>
    V& Ref(TvxObjeto* instance) const { return *static_cast<V*>(FEndereco(instance)); }
    template <class V>
    const V& Ref(const TvxObjeto* instance) const
    {
        return *static_cast<const V*>(FEndereco(const_cast<TvxObjeto*>(instance)));
    }
    // The object an object-typed property references (nullptr when nil or not an object property).
    TvxObjeto* Objeto(const TvxObjeto* instance) const;

    [[noreturn]] void FalhaSetValue(const std::exception& e) const;
};

class TvxMetaClasse {
public:
    QString Nome;    // "TCodigoBarra"
    QString Unidade; // "DTO.CodigoBarra"
    TvxListaAtributos Atributos;
    std::vector<TvxPropriedade> Propriedades; // in declaration order
    std::unique_ptr<TvxObjeto> (*Criar)() = nullptr;

    QString NomeQualificado() const { return Unidade.isEmpty() ? Nome : Unidade + QLatin1Char('.') + Nome; }

    // Attributes written on this class itself.
    template <class T>
    T* GetAttribute() const { return PrimeiroAtributo<T>(Atributos); }
    template <class T>
    bool HasAttribute() const { return GetAttribute<T>() != nullptr; }

    // The first property, in declaration order, whose FieldAlias (or, without one, ColumnNamePg) equals the
    // name ignoring case; nullptr when none does. The MySQL column name plays no part.
    const TvxPropriedade* FindPropertyByColumn(const QString& name) const;
    const TvxPropriedade* PropriedadePorNome(const QString& nome) const;
};
