// One filter condition or one assignment of an UPDATE, described by property name, and the named parameters
// (":p_0", ":p_1" ...) that a statement collects. A condition renders itself for PostgreSQL or MySQL either
// with its value written as a literal or with the value as a new parameter.
#pragma once

#include "Compartilhados/ORM/Variant.h"
#include "Compartilhados/ORM/vxCalendario.h"
#include "platform/db/FieldType.h"

#include <QList>
#include <QString>
#include <QStringList>

class TvxPropriedade;

// Kind of the value a TCampoValor carries.
enum TCVType {
    TCVTInteger,
    TCVTFloat,
    TCVTDate,
    TCVTDateTime,
    TCVTTime,
    TCVTBoolean,
    TCVTString,
    TCVTArrayString,
    TCVTArrayInteger,
    TCVTNull
};

// Operator of a condition.
enum TCVWhere {
    twIgual,
    twDiferente,
    twMenor,
    twMaior,
    twMenorIgual,
    twMaiorIgual,
    twLikeSemAcento,
    twLikeAll,
    twLikeAllSemAcento,
    twLikeAllOnlyNumber,
    twLikeEndOnlyNumber,
    twLikeEnd,
    twIn,
    twNotIn,
    twNull,
    twNotNull,
    twIgualSemZeros
};

// One named parameter of a statement: the name without the colon, the field type it is bound as, and the
// value (Null for SQL NULL).
struct TvxParam {
    QString Nome;
    db::FieldType Tipo = db::FieldType::Text;
    Variant Valor;
};
using TvxParams = QList<TvxParam>;

class TCampoValor {
public:
    // The name is kept lower-cased; every value starts zero or empty.
    TCampoValor(const QString& aNome, TCVType aTipo, TCVWhere aTipoWhere);

    const QString& Nome() const { return FNome; }
    TCVType Tipo() const { return FTipo; }
    TCVWhere TipoWhere() const { return FTipoWhere; }
    qint64 AsInteger() const { return FasInteger; }
    double AsFloat() const { return FasFloat; }
    rtl::TDateTime AsDate() const { return FasDate; }
    rtl::TDateTime AsDateTime() const { return FasDateTime; }
    rtl::TDateTime AsTime() const { return FasTime; }
    bool AsBoolean() const { return FasBoolean; }
    const QString& AsString() const { return FasString; }
    const QList<qint64>& AsArrayInteger() const { return FAsArrayInteger; }
    const QStringList& AsArrayString() const { return FAsArrayString; }

    void SetNome(const QString& v) { FNome = v; }
    void SetTipo(TCVType v) { FTipo = v; }
    void SetTipoWhere(TCVWhere v) { FTipoWhere = v; }
    void SetAsInteger(qint64 v) { FasInteger = v; }
    void SetAsFloat(double v) { FasFloat = v; }
    void SetAsDate(rtl::TDateTime v) { FasDate = v; }
    void SetAsDateTime(rtl::TDateTime v) { FasDateTime = v; }
    void SetAsTime(rtl::TDateTime v) { FasTime = v; }
    void SetAsBoolean(bool v) { FasBoolean = v; }
    void SetAsString(const QString& v) { FasString = v; }
    void SetAsArrayInteger(const QList<qint64>& v) { FAsArrayInteger = v; }
    void SetAsArrayString(const QStringList& v) { FAsArrayString = v; }

    // The condition with its value as a literal. `prpRtti` gives the column; AliasTable puts the column's
    // table alias before it.
    QString GetWhere(bool IsPG, const TvxPropriedade& prpRtti, bool AliasTable) const;
    // The condition with its value(s) appended to AParams as new parameters.
    QString GetWhere(bool IsPG, const TvxPropriedade& prpRtti, bool AliasTable, TvxParams& AParams) const;
    // "column = literal" / "column = :p_n".
    QString GetSetValues(bool IsPG, const TvxPropriedade& prpRtti, bool AliasTable) const;
    QString GetSetValues(bool IsPG, const TvxPropriedade& prpRtti, bool AliasTable, TvxParams& AParams) const;

    // The value as literal text (quoted or not), and as a parameter value with its field type.
    QString ValorTexto(bool IsPG, const TvxPropriedade& prpRtti, bool Quoted) const;
    Variant ValorVariant(bool IsPG, const TvxPropriedade& prpRtti) const;
    db::FieldType TipoParametro() const;

private:
    QString AdicionaParametro(bool IsPG, const TvxPropriedade& prpRtti, TvxParams& AParams, const QString& mask) const;
    QString ListaIn(bool IsPG, const TvxPropriedade& prpRtti, TvxParams* AParams, bool negado) const;

    QString FNome;
    TCVType FTipo;
    TCVWhere FTipoWhere;
    QString FasString;
    qint64 FasInteger = 0;
    rtl::TDateTime FasDate = 0;
    bool FasBoolean = false;
    rtl::TDateTime FasTime = 0;
    rtl::TDateTime FasDateTime = 0;
    double FasFloat = 0;
    QStringList FAsArrayString;
    QList<qint64> FAsArrayInteger;
};

using TCamposValor = QList<TCampoValor>;

// The factories set the value and its kind.
TCampoValor NovoCampoValor(const QString& aNome, const QString& aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, const char* aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, qint32 aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, qint64 aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, double aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, TData aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, TDataHora aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, bool aValor, TCVWhere aTipoWhere = twIgual);
TCampoValor NovoCampoValor(const QString& aNome, const QList<qint32>& aValor, TCVWhere aTipoWhere = twIn);
TCampoValor NovoCampoValor(const QString& aNome, const QList<qint64>& aValor, TCVWhere aTipoWhere = twIn);
TCampoValor NovoCampoValor(const QString& aNome, const QStringList& aValor, TCVWhere aTipoWhere = twIn);
TCampoValor NovoCampoValorNulo(const QString& aNome);
TCampoValor NovoCampoValorNaoNulo(const QString& aNome);
